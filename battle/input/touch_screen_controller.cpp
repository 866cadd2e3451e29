/*
 * Polls the buttons once per frame and forwards their state in the order move, booster, shoot.
 * Move and shoot are sent every frame, changed or not, so letting go reaches the vehicle as 0 or
 * false.
 */
#include "battle/input/touch_screen_controller.h"

#include "core/catalogue/catalogue_records.h"
#include "engine/scene/templates.h"
#include "engine/tween/tween.h"

float TouchScreenController::MoveAxis() const {
  if (buttonLeft && buttonLeft->IsDown()) return 1;
  if (buttonRight && buttonRight->IsDown()) return -1;
  return 0;
}

void TouchScreenController::Update() {
  DoMove(MoveAxis());
  if (buttonBooster && buttonBooster->IsDown()) {
    DoBooster();
    // Deactivating the button object also releases a TouchButton disabled with it, so a press held
    // over several frames does not use the booster again.
    SetBooster(nullptr);
  }
  DoShoot(buttonShoot && buttonShoot->IsDown());
}

void TouchScreenController::SetBooster(const Booster* booster) {
  engine::GameObject* button = boosterButton.Get();
  if (!button) return;
  // Hidden before the checks, so each early return below leaves it hidden.
  button->SetActive(false);
  if (!booster || booster->Count <= 0 || booster->activationType != BoosterGameplayActivation::Active) return;
  button->SetActive(true);
  if (engine::UiImage* icon = boosterButtonIcon.Get(); icon && !booster->inGameIcon.empty()) {
    icon->SetSprite(booster->inGameIcon);
    icon->SetNativeSize();
  }
  engine::Transform& t = button->transform();
  // Stops a grow-in left from an earlier call, which would otherwise compete with the new one over
  // the scale.
  engine::Tweens::Kill(button);
  t.SetLocalScale({0, 0, 0});
  engine::Tweens::Scale(t, {1, 1, 1}, 1.0f).SetEase(engine::Ease::OutBounce);
}

void TouchScreenController::Register() {
  engine::ComponentRegistry::Register<TouchScreenController>("TouchScreenController")
      .Field("buttonLeft", &TouchScreenController::buttonLeft)
      .Field("buttonRight", &TouchScreenController::buttonRight)
      .Field("buttonShoot", &TouchScreenController::buttonShoot)
      .Field("buttonBooster", &TouchScreenController::buttonBooster)
      .Field("boosterButtonIcon", &TouchScreenController::boosterButtonIcon)
      .Field("boosterButton", &TouchScreenController::boosterButton);
}
