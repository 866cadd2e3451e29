#include "menus/main/main_menu.h"

#include "core/audio/music_manager.h"
#include "core/catalogue/variables.h"
#include "core/currency/animated_currency_controller.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "menus/popups/whats_new_popup.h"
#include "engine/input/input.h"
#include "engine/render/sprites.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "menus/garage/garage_menu.h"
#include "menus/main/chest_buttons.h"
#include "menus/loading/loading_screen.h"
#include "menus/settings/settings_menu.h"
#include "rewards/calendar/reward_calendar_popup.h"
#include "rewards/chests/chest_popup.h"
#include "services/backend/backend_manager.h"
#include "services/notifications/notification_manager.h"
#include "services/sdk/mar_receive.h"
#include "services/sdk/pelmar_ad_manager.h"
#include "services/sdk/sdk.h"

void MainMenu::Awake() {
  instance = this;
  if (adventureButton) adventureButton->AddListener(&MainMenu::PlayAdventure);
  if (pvpChest && pvpChest->button) pvpChest->button->AddListener([] { OpenProgressChest(ChestProgressionType::Pvp); });
  if (adventureChest && adventureChest->button)
    adventureChest->button->AddListener([] { OpenProgressChest(ChestProgressionType::Adventure); });
  if (videoChest && videoChest->button) videoChest->button->AddListener(&MainMenu::OpenVideoChest);
}

void MainMenu::OpenProgressChest(ChestProgressionType type) {
  if (!PlayerDataManager::IsReadyToOpenChest(type)) return;
  Rarity rarity = PlayerDataManager::GetNextChestRarity(type);
  PlayerDataManager::ChestOpened(type);
  MenuController::ShowMenu<ChestPopup>();
  ChestPopup::OpenChest(rarity, nullptr, true);
  if (MainMenu* menu = instance.Get()) menu->UpdatePlayMenu(true);
}

void MainMenu::OpenVideoChest() {
  MainMenu* menu = instance.Get();
  if (!menu || !menu->videoChest || !menu->videoChest->openable) return;
  SDK* sdk = SDK::Instance();
  if (!sdk) return;
  sdk->Video(AReward::ADStructure(
      [](bool success, int) {
        if (!success) return;
        MenuController::ShowMenu<ChestPopup>();
        ChestPopup::OpenChest(Rarity::Lite, nullptr, false);
        if (PelmarAdManager* ads = PelmarAdManager::Instance()) ads->OpenVideoChest();
        if (MainMenu* m = instance.Get()) m->UpdatePlayMenu(true);
      },
      AReward::ADtype::Vides, 0));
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
      .Field("pvpChest", &MainMenu::pvpChest)
      .Field("adventureChest", &MainMenu::adventureChest)
      .Field("videoChest", &MainMenu::videoChest);
}

void MainMenu::Start() {
  SettingsMenu::InitAudio();
  MusicManager::CrossFadeToMenu(3, true);
}

void MainMenu::OnEnable() {
  quitToken_ = MenuController::backButtonFallbackAction.Add(&MainMenu::ShowQuitDialog);
  PlayerDataManager::SaveToCloudOnNextInterval = true;
  if (PlayerDataManager::GamesThisSession > 0 && !NotificationManager::NotificationRegistrationAsked())
    NotificationManager::TryFullInit();
  if (BackendManager::eventStartTime != DateTime::MinValue() && BackendManager::eventEndTime != DateTime::MinValue())
    NotificationManager::ScheduleEventReminders(BackendManager::eventStartTime, BackendManager::eventEndTime);
}

void MainMenu::OnDisable() {
  MenuController::backButtonFallbackAction.Remove(quitToken_);
  quitToken_ = 0;
}

void MainMenu::OnEnter() {
  RewardCalendarPopup::ShowWhenDue();
  if (!PlayerDataManager::IsTimeForDailyBonus()) WhatsNewPopup::ShowWhatsNew();
}

void MainMenu::OnLeave() { AnimatedCurrencyController::CancelAllAnimations(); }

void MainMenu::UpdatePlayMenu(bool updateChests) {
  if (updateChests) {
    for (ProgressChestButton* chest : {pvpChest.Get(), adventureChest.Get()}) {
      if (!chest) continue;
      ChestProgressionType type = chest->type;
      const Variables::ChestStruct* next = PlayerDataManager::GetNextChest(type);
      if (engine::UiImage* image = chest->button ? chest->button->GetComponent<engine::UiImage>() : nullptr)
        if (next && engine::Sprites::Exists(next->sprite)) image->SetSprite(next->sprite);
      int points = PlayerDataManager::GetChestProgress(type);
      int needed = Variables::instance().GetChestPointsNeeded(type);
      if (chest->progressText) chest->progressText->Init(points, needed);
      chest->SetProgress(needed > 0 ? static_cast<float>(points) / static_cast<float>(needed) : 0);
    }
  }
  if (VideoChestButton* video = videoChest.Get()) {
    PelmarAdManager* ads = PelmarAdManager::Instance();
    MarReceive* bridge = MarReceive::GetInstance();
    video->gameObject().SetActive(ads && ads->GetVideoChestCountLeft() > 0 && bridge && bridge->getVideoFlag());
  }
}
