// TouchScreenController: the on-screen battle controls as an input source. Every frame
// it reads its four held-state buttons: the direction buttons give the move axis (+1
// for left, which wins when both are held, -1 for right, else 0), the fire button is
// held or released, and a press of the booster button uses the booster and hides the
// button until the next vehicle is registered. The booster button shows only for a
// booster with cards whose activation is active.
#pragma once

#include "battle/input/base_controller.h"
#include "battle/input/touch_button.h"
#include "engine/ui/graphic.h"

class TouchScreenController : public BaseController {
 public:
  engine::Handle<TouchButton> buttonLeft;
  engine::Handle<TouchButton> buttonRight;
  engine::Handle<TouchButton> buttonShoot;
  engine::Handle<TouchButton> buttonBooster;
  engine::Handle<engine::UiImage> boosterButtonIcon;
  engine::Handle<engine::GameObject> boosterButton;

  // Hides the booster button, then shows it again, growing in over 1 s, for a usable
  // booster.
  void SetBooster(const Booster* booster) override;
  using BaseController::SetBooster;
  // The move axis the buttons give now.
  float MoveAxis() const;

  static void Register();

 protected:
  void Update() override;
};
