/*
 * Steps through an enemy's shot table and reads the current entry's durations, with one
 * bounds-checked lookup behind all three getters.
 */
#include "battle/waves/enemy.h"

void Enemy::NextShot() {
  int n = static_cast<int>(settings.shots.size());
  // Three shots cycle 0, 1, 2, 0; an empty table must skip the modulo by zero.
  currentShot = n > 0 ? (currentShot + 1) % n : 0;
}

const Variables::EnemyTank::Shot* Enemy::CurrentShot() const {
  if (currentShot < 0 || currentShot >= static_cast<int>(settings.shots.size())) return nullptr;
  return &settings.shots[static_cast<size_t>(currentShot)];
}

float Enemy::GetAimDuration() const { return CurrentShot() ? CurrentShot()->aimDuration : 0; }
float Enemy::GetShootDuration() const { return CurrentShot() ? CurrentShot()->shootDuration : 0; }
float Enemy::GetMoveDuration() const { return CurrentShot() ? CurrentShot()->moveDuration : 0; }
