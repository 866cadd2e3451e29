#include "menus/garage/garage_menu.h"

#include "battle/controller/tank_game.h"
#include "core/audio/audio_map.h"
#include "core/catalogue/variables.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "menus/loading/loading_screen.h"
#include "menus/popups/rating_popups.h"
#include "services/sdk/pelmar_ad_client.h"
#include "services/sdk/pelmar_analytics.h"
#include "core/types/game_mode_text.h"

void GarageMenu::Awake() { instance = this; }

void GarageMenu::Start() {
  engine::Handle<GarageMenu> self(this);
  if (playButton) playButton->AddListener([self] {
    if (self) self->Play();
  });
  PlayerDataManager::IsFirstTimeUser = false;
}

void GarageMenu::OnEnable() {
  enabledFrame_ = engine::Time::frameCount();
  // The arena-type modes play a random level, never the last one.
  int levels = static_cast<int>(Variables::instance().levels.size());
  PlayerDataManager::SelectedArenaLevel = levels > 1 ? engine::Random::Gameplay().Range(0, levels - 1) : 0;
  engine::Handle<GarageMenu> self(this);
  MenuController::Delay(GaragePrompts::kDelay, [self] {
    if (GarageMenu* garage = self.Get(); garage && garage->isActiveAndEnabled())
      GaragePrompts::Run(garage->popupShownOnPreviousOpen);
  });
}

void GarageMenu::Update() {
  if (engine::Input::GetKeyDown(engine::Key::Return) && engine::Time::frameCount() > enabledFrame_ &&
      MenuController::TopMenu() == this && !LoadingScreen::IsLoading &&
      playButton && playButton->IsInteractable() && playButton->gameObject().activeInHierarchy())
    playButton->Press();
}

void GarageMenu::Play() {
  if (engine::AudioSource* ignition =
          AudioMap::PlayClipAt("tankIgnition", {}, AudioMap::instance().uiMixerGroup))
    if (MenuController* menus = MenuController::instance.Get())
      ignition->transform().SetParent(&menus->transform(), false);
  GameMode mode = PlayerDataManager::SelectedGameMode;
  PelmarAdClient::Instance()->eventLog("Stage", GameModeToString(mode), "enter", "");
  TankGame::Running = true;
  if (mode == GameMode::Classic || mode == GameMode::Adventure) PelmarAnalyticsManager::StartLevelTimeCounter();
  LoadingScreen::ReloadGame([] {
    MenuController::HideMenu<GarageMenu>();
    TankGame::Running = true;
  });
}

void GarageMenu::Register() {
  MenuBase<GarageMenu>::Register("GarageMenu").Field("playButton", &GarageMenu::playButton);
}
