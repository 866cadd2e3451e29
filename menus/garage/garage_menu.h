// The garage as the road into a battle: the screen every play button opens, with the
// Play button that starts the battle through the loading screen. Each opening draws the
// level of the arena-type modes. It has no showcase, upgrade, skin or booster panels.
#pragma once

#include <cstdint>

#include "core/menu/menu_base.h"
#include "engine/scene/game_object.h"

namespace engine {
class Button;
}

class GarageMenu : public MenuBase<GarageMenu> {
 public:
  engine::Handle<engine::Button> playButton;
  // The prompt chain showed a prompt at the last opening (lives with the screen).
  bool popupShownOnPreviousOpen = false;

  // Starts the battle of the selected mode: the ignition sound, the publisher's stage
  // event, TankGame::Running, and the load whose finish hides the garage.
  void Play();

  static void Register();

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  // Enter presses Play while the garage is the top screen (not the Enter that opened it).
  void Update() override;

 private:
  uint64_t enabledFrame_ = 0;
};
