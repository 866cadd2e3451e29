// Firing a vehicle's booster (Vehicle::UseBooster) and mounting the passive one
// (Vehicle::SetTankBooster).
//
// UseBooster is one routine that branches on the booster's type and spawns what that
// booster is: a row of airstrike missiles, a repair crate dropped from above, a shockwave
// ring around the vehicle, a mine on the ground under it, a force field around it or a
// salvo of napalm shells. The circle saw fires nothing: SetTankBooster mounts it when the
// booster is assigned and it cuts by itself. The routine runs on the caller's object (the
// input source, or the battle for the arena AI) and holds the vehicle by a weak handle,
// so a vehicle destroyed between two missiles ends the salvo.
#include <string>

#include "vehicles/projectiles/bullet_container.h"
#include "core/audio/audio_map.h"
#include "core/menu/menu_controller.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"
#include "engine/scene/templates.h"
#include "services/analytics/tank_analytics.h"
#include "vehicles/battle_link.h"
#include "vehicles/boosters/booster_placement.h"
#include "vehicles/boosters/circle_saw.h"
#include "vehicles/boosters/mine.h"
#include "vehicles/boosters/napalm_bullet_behaviour.h"
#include "vehicles/boosters/shockwave.h"
#include "vehicles/behaviours/health_pack.h"
#include "vehicles/force_field.h"
#include "vehicles/vehicle.h"

namespace {

constexpr float kAirstrikeInterval = 0.25f;
constexpr float kAirstrikeSpacing = 2;
constexpr float kNapalmInterval = 0.1f;
constexpr float kNapalmSpacing = 2.5f;
constexpr float kNapalmSoundDelay = 2;
constexpr float kNapalmSoundFadeStart = 4;
constexpr float kCrateHeight = 10;
constexpr float kMineRevealDelay = 2;
constexpr float kOpponentRingDepth = -0.5f;

// The layer a fired booster projectile flies on: the player's side keeps its own shots'
// layer, the other side flies on "EnemyBullet", the layer that meets the player's tank.
int ProjectileLayer(const Vehicle& v, float side) {
  static const int enemyBullet = engine::Layers::NameToLayer("EnemyBullet");
  return side > 0 ? v.BulletLayer : enemyBullet;
}

// Creates one falling projectile of a row (airstrike missile or napalm shell) at `at`,
// hands it to the battle's projectile upkeep and gives it its push. Returns the object,
// or nullptr when the template cannot be built.
engine::GameObject* DropProjectile(Vehicle& v, const std::string& name, engine::Vec3 at, float side,
                                   const BulletDefinition& definition, float impulse, bool ownGravity) {
  engine::GameObject* g = engine::Templates::Instantiate(name, battle_link::BattleTransform(), at, 90);
  if (!g) return nullptr;
  g->SetLayerRecursively(ProjectileLayer(v, side));
  Bullet record;
  record.transform = &g->transform();
  record.owner = &v.transform();
  record.damage = v.Booster.GetValue();
  record.startX = at.x;
  record.cacheIndex = -1;
  record.explodeDelayed = false;
  record.hitMask = static_cast<int>(v.hitMask);
  record.definition = definition;
  std::shared_ptr<Bullet> shared = battle_link::AddBullet(record);
  if (auto* body = g->GetComponent<engine::Rigidbody2D>()) {
    if (ownGravity) body->SetGravityScale(1);
    engine::Vec2 right = v.transform().right();
    body->AddForce(right * impulse, engine::ForceMode2D::Impulse);
  }
  if (auto* container = g->GetComponent<BulletContainer>()) container->Bullet = shared;
  return g;
}

engine::Routine Airstrike(engine::Handle<Vehicle> self) {
  Vehicle* v = self.Get();
  const float side = booster_placement::SideFactor(v->gameObject().layer());
  const engine::Vec3 base = booster_placement::BasePoint(v->transform().position(), v->transform().right(), side);
  const std::string name = battle_link::BoosterTemplate(BoosterGameplayType::Airstrike);
  BulletDefinition definition;
  definition.damageRange = 10;
  definition.hitForce = 100;
  definition.bulletGravityScale = 1;
  const int count = battle_link::variables().airstrikeMissileCount;
  for (int i = 0; i < count; ++i) {
    v = self.Get();
    if (!v) co_return;
    DropProjectile(*v, name, booster_placement::RowPoint(base, i, kAirstrikeSpacing, side), side, definition, 1,
                   true);
    co_await engine::WaitForSeconds{kAirstrikeInterval};
  }
}

engine::Routine Napalm(engine::Handle<Vehicle> self) {
  Vehicle* v = self.Get();
  const float side = booster_placement::SideFactor(v->gameObject().layer());
  const engine::Vec3 base = booster_placement::BasePoint(v->transform().position(), v->transform().right(), side);
  const Variables& vars = battle_link::variables();
  BulletDefinition definition;
  definition.damageRange = 10;
  definition.bulletGravityScale = 1;
  for (int i = 0; i < vars.napalmMissileCount; ++i) {
    v = self.Get();
    if (!v) co_return;
    engine::GameObject* shell = DropProjectile(*v, vars.napalmMissilePrefab,
                                               booster_placement::RowPoint(base, i, kNapalmSpacing, side), side,
                                               definition, 2, false);
    if (auto* napalm = shell ? shell->GetComponent<NapalmBulletBehaviour>() : nullptr) {
      napalm->Booster = v->Booster;
      napalm->sortOrderStart = 10 * i + 1;
      napalm->hitMask = static_cast<int>(v->hitMask);
    }
    co_await engine::WaitForSeconds{kNapalmInterval};
  }
  co_await engine::WaitForSeconds{kNapalmSoundDelay};
  if (engine::AudioSource* source = battle_link::CameraAudioSource())
    if (const AudioMap::AudioClipWithVolume* clip = AudioMap::instance().Item("tankBurning"))
      AudioMap::PlayAndFadeOut(*clip, *source, kNapalmSoundFadeStart);
}

void RepairKit(Vehicle& v) {
  const std::string name = battle_link::BoosterTemplate(BoosterGameplayType::RepairKit);
  engine::GameObject* crate = engine::Templates::Instantiate(
      name, battle_link::BattleTransform(), v.transform().position() + engine::Vec3{0, kCrateHeight, 0}, 0);
  if (auto* pack = crate ? crate->GetComponent<HealthPack>() : nullptr) pack->percentage = v.Booster.GetValue();
}

void ShockwaveRing(Vehicle& v) {
  const std::string name = battle_link::BoosterTemplate(BoosterGameplayType::Shockwave);
  engine::GameObject* ring = engine::Templates::Instantiate(name, &v.transform());
  if (!ring) return;
  if (!battle_link::IsPlayerTank(v)) {
    engine::Vec3 p = ring->transform().position();
    ring->transform().SetPosition({p.x, p.y, kOpponentRingDepth});
    ring->SetLayer(engine::Layers::NameToLayer("ShockwaveRight"));
  }
  if (auto* wave = ring->GetComponent<Shockwave>()) {
    wave->progress = v.Booster.GetValue();
    wave->SetOwner(&v);
  }
}

void LayMine(Vehicle& v) {
  const float x = v.transform().position().x;
  const engine::Vec2 p0{x, battle_link::GroundHeight(x)};
  const engine::Vec2 left{x - 1, battle_link::GroundHeight(x - 1)};
  const engine::Vec2 right{x + 1, battle_link::GroundHeight(x + 1)};
  const float tilt = booster_placement::ChordTilt(left, right);
  const std::string name = battle_link::BoosterTemplate(BoosterGameplayType::Mine);
  engine::GameObject* g = engine::Templates::Instantiate(name, battle_link::BattleTransform(),
                                                         {p0.x, p0.y, v.transform().position().z}, tilt);
  Mine* mine = g ? g->GetComponentInChildren<Mine>(true) : nullptr;
  if (!mine) return;
  const bool allyMine = battle_link::IsPlayerTank(v) || battle_link::IsArenaAlly(v);
  engine::Handle<Mine> handle(mine);
  MenuController::Delay(kMineRevealDelay, [handle, allyMine] {
    if (Mine* m = handle.Get())
      if (engine::SpriteRenderer* sprite = m->mainSprite.Get()) sprite->SetEnabled(allyMine && !m->Detonated());
  });
  mine->IgnoreLayer(v.gameObject());
  mine->SetOwner(&v);
  mine->Booster = v.Booster;
}

void RaiseForceField(Vehicle& v) {
  const std::string name = battle_link::BoosterTemplate(BoosterGameplayType::ForceField);
  if (!engine::Templates::Exists(name)) return;
  engine::GameObject* g =
      engine::Templates::Instantiate(name, &v.transform(), engine::Templates::RootPosition(name), 0);
  ForceField* field = g ? g->GetComponent<ForceField>() : nullptr;
  if (!field) return;
  v.ActiveForceField = field;
  field->attachedVehicle = &v;
  field->Booster = v.Booster;
}

engine::Routine UseBoosterRoutine(engine::Handle<Vehicle> self) {
  Vehicle* v = self.Get();
  if (!v) co_return;
  if (battle_link::IsPlayerTank(*v)) TankAnalytics::BoosterUsed(v->Booster.id);
  switch (v->Booster.type) {
    case BoosterGameplayType::Airstrike:
      co_await Airstrike(self);
      break;
    case BoosterGameplayType::RepairKit:
      RepairKit(*v);
      break;
    case BoosterGameplayType::Shockwave:
      ShockwaveRing(*v);
      break;
    case BoosterGameplayType::Mine:
      LayMine(*v);
      break;
    case BoosterGameplayType::ForceField:
      RaiseForceField(*v);
      break;
    case BoosterGameplayType::Napalm:
      co_await Napalm(self);
      break;
    default:  // None and the passive circle saw fire nothing
      break;
  }
}

}  // namespace

engine::Routine Vehicle::UseBooster() { return UseBoosterRoutine(engine::Handle<Vehicle>(this)); }

void Vehicle::SetTankBooster(const ::Booster& b) {
  Booster = b;
  CircleSaw* saw = GetComponentInChildren<CircleSaw>(true);
  if (b.type != BoosterGameplayType::CircleSaw) {
    if (saw) saw->gameObject().SetActive(false);
    return;
  }
  if (!saw) {
    engine::Transform* mount = circleSawContainer.Get();
    if (!mount) {
      engine::Log::Warning("vehicle " + gameObject().name() + ": no circle saw mount; the saw is not fitted");
      return;
    }
    engine::GameObject* g = engine::Templates::Instantiate(battle_link::variables().circleSawPrefab, mount);
    saw = g ? g->GetComponentInChildren<CircleSaw>(true) : nullptr;
    if (!saw) return;
  }
  saw->Booster = b;
  saw->gameObject().SetActive(true);
}
