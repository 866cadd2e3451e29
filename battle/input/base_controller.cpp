#include "battle/input/base_controller.h"

#include <algorithm>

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
  receivers_.clear();
}

bool BaseController::Subscribe(engine::ObjectId receiver, Move::Handler move, Shoot::Handler shoot,
                               UseBooster::Handler booster) {
  if (IsSubscribed(receiver)) return false;
  receivers_.push_back(receiver);
  if (move) OnMove.Add(std::move(move));
  if (shoot) OnShoot.Add(std::move(shoot));
  if (booster) OnUseBooster.Add(std::move(booster));
  return true;
}

bool BaseController::IsSubscribed(engine::ObjectId receiver) const {
  return std::find(receivers_.begin(), receivers_.end(), receiver) != receivers_.end();
}

void BaseController::SetBooster(const Booster*) {}
