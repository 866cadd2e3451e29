#include "menus/main/main_menu.h"

#include <optional>

#include "core/audio/music_manager.h"
#include "core/catalogue/variables.h"
#include "core/currency/animated_currency_controller.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "menus/popups/whats_new_popup.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "menus/garage/garage_menu.h"
#include "menus/loading/loading_screen.h"
#include "menus/settings/settings_menu.h"
#include "rewards/chests/chest_popup.h"

void MainMenu::Awake() {
  instance = this;
  if (adventureButton) adventureButton->AddListener(&MainMenu::PlayAdventure);
  if (progressChestButton) progressChestButton->AddListener(&MainMenu::OpenProgressChest);
}

namespace {

// The first full chest bar, adventure before the arena modes.
std::optional<ChestProgressionType> FullChestBar() {
  for (auto type : {ChestProgressionType::Adventure, ChestProgressionType::Pvp})
    if (PlayerDataManager::IsReadyToOpenChest(type)) return type;
  return std::nullopt;
}

}  // namespace

void MainMenu::OpenProgressChest() {
  auto type = FullChestBar();
  if (!type) return;
  Rarity rarity = PlayerDataManager::GetNextChestRarity(*type);
  PlayerDataManager::ChestOpened(*type);  // saved with the chest's credit
  MenuController::ShowMenu<ChestPopup>();
  ChestPopup::OpenChest(rarity, nullptr, true);
}

void MainMenu::PlayAdventure() {
  PlayerDataManager::SelectedGameMode = GameMode::Adventure;
  MenuController::HideMenu<MainMenu>();
  MenuController::ShowMenu<GarageMenu>();
}

void MainMenu::Update() {
  if (engine::Input::GetKeyDown(engine::Key::Return) && MenuController::TopMenu() == this && !LoadingScreen::IsLoading &&
      adventureButton && adventureButton->IsInteractable() && adventureButton->gameObject().activeInHierarchy())
    adventureButton->Press();
}

void MainMenu::Register() {
  MenuBase<MainMenu>::Register("MainMenu")
      .Field("adventureButton", &MainMenu::adventureButton)
      .Field("progressChestButton", &MainMenu::progressChestButton)
      .Field("progressChestImage", &MainMenu::progressChestImage);
}

void MainMenu::Start() {
  SettingsMenu::ApplyStoredSound();
  MusicManager::CrossFadeToMenu(3, true);
}

void MainMenu::OnEnable() {
  quitToken_ = MenuController::backButtonFallbackAction.Add(&MainMenu::ShowQuitDialog);
  PlayerDataManager::SaveToCloudOnNextInterval = true;
}

void MainMenu::OnDisable() {
  MenuController::backButtonFallbackAction.Remove(quitToken_);
  quitToken_ = 0;
}

void MainMenu::OnEnter() {
  if (!PlayerDataManager::IsTimeForDailyBonus()) WhatsNewPopup::ShowWhatsNew();
}

void MainMenu::OnLeave() { AnimatedCurrencyController::CancelAllAnimations(); }

void MainMenu::UpdatePlayMenu(bool updateChests) {
  if (!updateChests || !progressChestButton) return;
  auto type = FullChestBar();
  progressChestButton->gameObject().SetActive(type.has_value());
  if (type && progressChestImage) {
    const Variables::ChestStruct* chest = PlayerDataManager::GetNextChest(*type);
    if (chest && !chest->sprite.empty()) progressChestImage->SetSprite(chest->sprite);
  }
}
