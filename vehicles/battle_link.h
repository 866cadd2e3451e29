// What a vehicle asks of the running battle, gathered in one place. The battle is
// optional: the garage shows vehicles with no battle loaded, so every operation here has
// its answer for "no battle" (nothing happens, or the catalogue stands in for the
// battle's copy of it). Nothing else in vehicles/ reaches for the battle controller.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vehicles/projectiles/bullet.h"
#include "core/catalogue/variables.h"
#include "engine/core/math.h"

class TankContainer;
class Vehicle;
namespace engine {
class AudioSource;
class Transform;
}

namespace battle_link {

// True while a battle controller exists.
bool InBattle();
// The battle's catalogue, or the catalogue itself without a battle.
const Variables& variables();
// A pooled projectile set for the vehicle's weapon; none without a battle.
std::optional<BulletObject> GetBullet(Vehicle& vehicle);
// A new, unpooled projectile set built from the definition under parent (the garage's
// shots); none when the definition's kind is not a projectile or it cannot be built.
std::optional<BulletObject> NewBullet(const BulletDefinition& definition, engine::Transform* parent);
// Hands a live projectile to the battle's projectile upkeep and returns the record the
// battle keeps (to be shared with the projectile's BulletContainer); without a battle a
// record of its own.
std::shared_ptr<Bullet> AddBullet(const Bullet& bullet);
// Runs the action after t seconds of scaled time on the battle object; nothing without
// a battle.
void Delay(float t, std::function<void()> action);
// Adds to the battle camera's shake; nothing without a battle.
void AddCameraShake(engine::Vec2 shake);
// Adds +1 or -1 to the battle's live debris count; nothing without a battle.
void AddScrap(int count);
// Ends a live projectile through the battle (hidden at once, pooled after time
// seconds); nothing without a battle.
void DestroyBullet(const std::shared_ptr<Bullet>& bullet, float time);
// A coin picked up at a place: it flies to the HUD and is credited to the battle and the
// profile; nothing without a battle.
void CollectCoin(engine::Transform& from);
// Heals the tank by a fraction of its maximum health over one second, with the heal
// sound and sparkle; nothing without a battle or a tank.
void GivePlayerHealth(TankContainer* tank, float percentage);
// The battle object that loose battle objects are parented to; none without a battle.
engine::Transform* BattleTransform();
// The ground height at x in the battle object's frame (the battle's one terrain query);
// 0 without a battle.
float GroundHeight(float x, bool approximate);
// The player's vehicle; none without a battle or before the player spawned.
Vehicle* PlayerVehicle();
// The vehicle is the battle's current boss.
bool IsBoss(const Vehicle& vehicle);
// The battle's blockers: the back one's x and, in the arena modes, the front one's x
// (+infinity otherwise); both infinite without a battle.
float BackBlockerX();
float FrontBlockerX();
// The push of a PvE enemy's debris: its settings' speedWhileAttacking; 0 for none.
float EnemySpeedWhileAttacking(const Vehicle& vehicle);

// ---- What the boosters ask of the battle ----
// The vehicle is the battle's player tank; false without a battle.
bool IsPlayerTank(const Vehicle& vehicle);
// The vehicle is one of the player's allies of a two-against-two match.
bool IsArenaAlly(const Vehicle& vehicle);
// The battle's approximate ground height at world x; 0 without a battle.
float GroundHeight(float x);
// Marks or unmarks a burning vehicle (the battle limits the fire sound); nothing without a
// battle or a vehicle.
void SetTankOnFire(Vehicle* vehicle, bool onFire);
// The battle's object template for a fired booster of the type: the airstrike missile,
// the repair crate, the shockwave ring, the mine or the force field; "" for other types
// or without a battle.
std::string BoosterTemplate(BoosterGameplayType type);
// The audio source of the battle's first in-game camera; none without one.
engine::AudioSource* CameraAudioSource();

}  // namespace battle_link
