/*
 * Passes the player's intent on to the subscribers and does nothing without them; the routine a
 * booster returns runs on this component, not on the vehicle.
 */
#include "battle/input/base_controller.h"

void BaseController::DoMove(float v) {
  if (!OnMove.Empty()) OnMove.Invoke(v);
}

void BaseController::DoShoot(bool v) {
  if (!OnShoot.Empty()) OnShoot.Invoke(v);
}

void BaseController::DoBooster() {
  if (OnUseBooster.Empty()) return;
  engine::Routine routine = OnUseBooster.Invoke();
  if (routine.valid()) StartRoutine(std::move(routine));
}

void BaseController::Unregister() {
  OnMove.Clear();
  OnShoot.Clear();
  OnUseBooster.Clear();
}

void BaseController::SetBooster(const Booster*) {}
