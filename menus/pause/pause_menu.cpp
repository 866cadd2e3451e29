/*
 * Ties the battle's freeze and silence to the menu's object being enabled: enabling mutes the game
 * and stops time, each update stops time again, and disabling sets both to fixed values, not to
 * what they were before. Both ways out hide the menu and leave that restoring to OnDisable.
 */
#include "menus/pause/pause_menu.h"

#include "battle/controller/tank_game.h"
#include "battle/hud/game_menu.h"
#include "core/audio/audio_manager.h"
#include "core/audio/music_manager.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "engine/core/time.h"
#include "engine/render/sprites.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "menus/loading/loading_screen.h"
#include "menus/main/main_menu.h"
#include "services/analytics/tank_analytics.h"

void PauseMenu::WireButtons() {
  // OnEnable comes here every time, and a second listener on the sound button would toggle twice
  // per click and cancel itself out.
  if (wired_) return;
  wired_ = true;
  engine::Handle<PauseMenu> self(this);
  if (resumeButton) resumeButton->AddListener([self] {
    if (PauseMenu* p = self.Get()) p->Resume();
  });
  if (pauseSoundToggleButton) pauseSoundToggleButton->AddListener([] { AudioManager::ToggleSound(); });
  if (pauseBackToMainButton) pauseBackToMainButton->AddListener([self] {
    if (PauseMenu* p = self.Get()) p->BackToMainMenu();
  });
}

void PauseMenu::OnEnable() {
  WireButtons();
  AudioManager::SetGameAudioTo(kSilentDb);
  engine::Time::SetTimeScale(0);
  ShowSoundState();
}

void PauseMenu::Update() {
  engine::Time::SetTimeScale(0);
  ShowSoundState();
}

void PauseMenu::OnDisable() {
  AudioManager::SetGameAudioTo(0);
  engine::Time::SetTimeScale(1);
}

void PauseMenu::ShowSoundState() {
  engine::UiImage* image = pauseSoundToggleImage.Get();
  if (!image) return;
  const std::string& name = AudioManager::IsSoundOn() ? soundOnImage : soundOffImage;
  // This runs every frame, so the sprite is fetched only when its name differs; an empty name
  // leaves the picture as it is.
  if (!name.empty() && (!image->sprite() || image->sprite()->name != name)) image->SetSprite(engine::Sprites::Get(name));
}

void PauseMenu::Resume() { MenuController::HideNewestMenu(); }

void PauseMenu::BackToMainMenu() {
  PlayerDataManager::SelectedGameMode = GameMode::Adventure;
  TankGame::Running = false;
  // The menu has to go before the reload: while it is shown, Update keeps setting the time scale
  // to 0.
  MenuController::HideMenu<PauseMenu>();
  MenuController::HideMenu<GameMenu>();
  if (PlayerDataManager::IsFirstTimeUser) TankAnalytics::FirstLevelResigned();
  // The callback captures nothing, so it does not depend on this menu still existing when the
  // reload finishes.
  LoadingScreen::ReloadGame([] {
    MenuController::ShowMenu<MainMenu>();
    MusicManager::CrossFadeToMenu(kMusicCrossFadeSeconds, true);
  });
}

void PauseMenu::Register() {
  MenuBase<PauseMenu>::Register("PauseMenu")
      .Field("pauseBackToMainButton", &PauseMenu::pauseBackToMainButton)
      .Field("resumeButton", &PauseMenu::resumeButton)
      .Field("pauseSoundToggleButton", &PauseMenu::pauseSoundToggleButton)
      .Field("pauseSoundToggleImage", &PauseMenu::pauseSoundToggleImage)
      .Field("soundOnImage", &PauseMenu::soundOnImage, engine::RefKind::Sprite)
      .Field("soundOffImage", &PauseMenu::soundOffImage, engine::RefKind::Sprite);
}
