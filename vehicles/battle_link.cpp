// The vehicle's side of the battle link. The battle controller of this build offers no
// projectile pools or factory, camera shake or debris count to vehicles, so each call
// takes its no-battle path; the projectile calls say so once in the log.
#include "vehicles/battle_link.h"

#include "engine/core/log.h"
#include "vehicles/vehicle.h"

namespace battle_link {
namespace {

void NoteOnce(bool& said, const char* what) {
  if (said) return;
  said = true;
  engine::Log::Info(what);
}

}  // namespace

bool InBattle() { return false; }

const Variables& variables() { return Variables::instance(); }

std::optional<BulletObject> GetBullet(Vehicle&) { return std::nullopt; }

std::optional<BulletObject> NewBullet(const BulletDefinition&, engine::Transform*) {
  static bool said = false;
  NoteOnce(said, "vehicle: no projectile factory is available; shots fire without a projectile");
  return std::nullopt;
}

void AddBullet(const Bullet&) {}

void Delay(float, std::function<void()>) {}

void AddCameraShake(engine::Vec2) {}

void AddScrap(int) {}

float EnemySpeedWhileAttacking(const Vehicle&) { return 0; }

}  // namespace battle_link
