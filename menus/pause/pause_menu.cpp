#include "menus/pause/pause_menu.h"

#include "battle/controller/tank_game.h"
#include "core/audio/audio_manager.h"
#include "core/menu/menu_controller.h"
#include "engine/core/time.h"

void PauseMenu::Start() {
  engine::Handle<PauseMenu> self(this);
  if (resumeButton) resumeButton->AddListener([self] {
    if (PauseMenu* p = self.Get()) p->Resume();
  });
  if (resignButton) resignButton->AddListener([self] {
    if (PauseMenu* p = self.Get()) p->Resign();
  });
}

void PauseMenu::OnEnable() {
  AudioManager::SetGameAudioTo(kSilentDb);
  engine::Time::SetTimeScale(0);
}

void PauseMenu::Update() {
  if (engine::Time::timeScale() != 0) engine::Time::SetTimeScale(0);
}

void PauseMenu::OnDisable() {
  AudioManager::SetGameAudioTo(0);
  engine::Time::SetTimeScale(1);
}

void PauseMenu::Resume() { MenuController::HideMenu<PauseMenu>(); }

void PauseMenu::Resign() {
  MenuController::HideMenu<PauseMenu>();
  TankGame::AbortToMenu();
}

void PauseMenu::Register() {
  MenuBase<PauseMenu>::Register("PauseMenu")
      .Field("resumeButton", &PauseMenu::resumeButton)
      .Field("resignButton", &PauseMenu::resignButton);
}
