// The damage rule of a projectile (fall-off over the blast and over the distance from
// the muzzle, self-damage, the kill credit), the damage-range ring's animation, the
// driver's hat knocked off by a strong hit, and the registry of burning vehicles that
// limits the fire sound.
#include <algorithm>
#include <cmath>

#include "battle/controller/tank_game.h"
#include "battle/waves/enemy.h"
#include "core/audio/audio_map.h"
#include "core/player/player_data_manager.h"
#include "engine/core/layers.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"
#include "vehicles/vehicle.h"

namespace {
// The comparison in CheckHatRagdoll is strict, so a hit of exactly 10 leaves the hat on.
constexpr float kHatDamage = 10;
}  // namespace

// Returns the damage without taking it from any health; the caller does that. Its one side effect
// is the kill credit on the victim.
float TankGame::DoDamage(const Bullet& bullet, engine::Transform* tank, bool fullHit) {
  if (!tank) return 0;
  const Variables& vars = variables();
  float a = 0;
  // The first unit of distance costs nothing, and a full hit or a vanished projectile counts as
  // distance 0. With a range of 4 and the tank 3 units away, a is 2 and the curve is read at 0.5.
  if (!fullHit)
    if (engine::Transform* projectile = bullet.transform.Get())
      a = std::max(0.0f, engine::Vec3::Distance(projectile->position(), tank->position()) - 1);
  const float range = bullet.definition.damageRange;
  float damage = bullet.damage;
  // The clamp lets the curve weaken a hit but not strengthen it; a range of 0 skips the fall-off
  // and so the division.
  if (range != 0) damage *= std::clamp(vars.damageRangeCurve.Evaluate(a / range), 0.0f, 1.0f);
  damage = vars.GetDamageAdjustedWithPosition(bullet.startX, tank->position().x, damage);
  engine::Transform* owner = bullet.owner.Get();
  Vehicle* victim = tank->gameObject().GetComponent<Vehicle>();
  if (owner && owner == tank) {
    if (Vehicle* player = PlayerVehicle(); player && tank == &player->transform()) damage *= vars.selfDamageScale;
    else if (victim && victim->Enemy) damage *= victim->Enemy->settings.selfDamageScale;
  }
  // Credit is noted whatever the amount of damage; when the owner is gone, the previous dealer
  // stays.
  if (victim && owner) victim->LastDamageDealer = owner->gameObject().GetComponent<Vehicle>();
  return std::isfinite(damage) ? damage : 0.0f;
}

// Takes the definition by value, because the routine runs over many frames and the projectile may
// end before it does.
engine::Routine TankGame::DoDamageRangeAnimation(engine::Handle<engine::GameObject> ring, BulletDefinition def) {
  const Variables& vars = variables();
  const float total = vars.damageRangeSpriteTime;
  engine::Handle<engine::SpriteRenderer> sprite;
  if (engine::GameObject* g = ring.Get())
    for (auto* s : g->GetComponentsInChildren<engine::SpriteRenderer>(false))
      if (s->isActiveAndEnabled()) {
        sprite = s;
        break;
      }
  float t = 0;
  while (t < total) {
    float k = t / total;
    if (engine::SpriteRenderer* s = sprite.Get()) {
      float g = vars.damageRangeSpriteGrowCurve.Evaluate(k) * def.damageRange;
      s->transform().SetLocalScale({g, g, 1});
      s->color = engine::Color{1, 1, 1, vars.damageRangeSpriteAlphaCurve.Evaluate(k)};
    }
    co_await engine::WaitForEndOfFrame{};
    t += engine::Time::deltaTime();
  }
  if (engine::GameObject* g = ring.Get()) engine::Destroy(g);
}

void TankGame::CheckHatRagdoll(Vehicle* owner, float damage) {
  // Written as a negated comparison so that NaN also leaves here.
  if (!owner || !(damage > kHatDamage) || !owner->hat) return;
  const Variables& vars = variables();
  int level = PlayerDataManager::IsSelectedGameModePvP() ? PlayerDataManager::SelectedArenaLevel : SelectedLevel;
  if (level < 0 || level >= static_cast<int>(vars.levels.size())) return;
  if (vars.levels[static_cast<size_t>(level)].hat == HatType::Space) return;
  engine::Rigidbody2D* hat = owner->hat.Get();
  hat->SetSimulated(true);
  hat->AddForce({-1, 1}, engine::ForceMode2D::Impulse);
  hat->AddTorque(0.1f, engine::ForceMode2D::Impulse);
  hat->transform().SetParent(nullptr);
  hat->gameObject().SetLayer(engine::Layers::NameToLayer("Scrap"));
  // Emptying the handle makes the knock-off happen once: the next strong hit returns at the first
  // check.
  owner->hat = nullptr;
  if (engine::Transform* drawn = owner->ragdollHat.Get()) drawn->gameObject().SetActive(false);
}

void TankGame::SetTankOnFire(Vehicle* v, bool onFire) {
  if (!v) return;
  // Must come before the size check below, or vehicles already removed would keep occupying the
  // two places.
  std::erase_if(tanksOnFire, [](const engine::Handle<Vehicle>& h) { return !h; });  // removed vehicles
  engine::Handle<Vehicle> handle(v);
  auto listed = std::find(tanksOnFire.begin(), tanksOnFire.end(), handle);
  if (onFire) {
    // A third burning vehicle is neither listed nor heard; it can get a place only through a later
    // call, once one of the two has gone out or been removed.
    if (tanksOnFire.size() >= 2 || listed != tanksOnFire.end()) return;
    tanksOnFire.push_back(handle);
    AudioMap::PlayClipAt("onFire", v->transform().position(), AudioMap::instance().effectsMixerGroup);
  } else if (listed != tanksOnFire.end()) {
    tanksOnFire.erase(listed);
  }
}
