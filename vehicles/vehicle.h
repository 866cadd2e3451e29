// Vehicle: the combat vehicle every tank, PvE enemy, boss and arena tank is built on.
//
// It sits on the vehicle's root object and holds what the rest of the game asks of a
// vehicle: its stats, current health and the health bar above it, its throttle and
// signed speed, its weapon definition and weapon state, the booster it carries, the
// layers its shots hit, the parts that change with health (objects switched on or off,
// exhaust fumes tinted toward a near-death colour), the driver's hats and the parts
// that fly apart when it is destroyed.
//
// Three kinds of caller drive it: the battle (stats, health bar, hit masks, SetHealth
// every frame, destruction), an input source or the arena AI (SetMovement, Shoot,
// UseBooster), and the garage, which shows vehicles with no battle at all. Every path
// that needs the battle asks battle_link and has its answer for "no battle".
//
// The code is split by concern: vehicle.cpp (creation, enabling, driving, hats, masks,
// controllers), vehicle_health.cpp (health reaction, bar, fumes, switching off),
// vehicle_weapons.cpp (Shoot, projectiles, bursts, battery, reload upkeep),
// vehicle_weapon_visuals.cpp (muzzles, barrel spin and kicks, stopping),
// vehicle_cast_weapons.cpp (flame, machine gun, lightning), vehicle_debris.cpp
// (debris release) and vehicle_schema.cpp (the template properties).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vehicles/projectiles/bullet.h"
#include "core/catalogue/bullet_definition.h"
#include "core/catalogue/catalogue_records.h"
#include "core/catalogue/variables.h"
#include "core/player/player_data_manager.h"
#include "core/types/shared_types.h"
#include "engine/audio/audio_source.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/joint2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/gradient.h"
#include "engine/render/lines.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "vehicles/scrap.h"

class Electricity;        // the lightning bolt's point list
class ForceField;         // a raised force field
class PlayOnCollision;    // impact sound of a part
struct Enemy;             // the battle's record of a PvE enemy
class Chain;

// How a vehicle goes, as its template says ("locomotion"): on wheels and tracks, on legs
// or through the air. A new vehicle of an existing kind needs only data.
enum class Locomotion : int { Rolling, Walking, Flying };

template <>
struct EnumText<Locomotion> {
  static constexpr std::pair<Locomotion, std::string_view> entries[] = {
      {Locomotion::Rolling, "Rolling"}, {Locomotion::Walking, "Walking"}, {Locomotion::Flying, "Flying"}};
};

class Vehicle : public engine::Component {
 public:
  // ---- Nested records ----
  // The machine gun's states: warm-up, firing, cool-down.
  enum class SmallBulletState { Starting = 0, Shooting = 1, Cooldown = 2 };
  // Template data: gameObject is set active = active once the health fraction is at or
  // below health. A negative health keeps the entry out of SetHealth and of the
  // switching-off at destruction.
  struct SetActiveAtHealth {
    bool active = false;
    float health = 0;
    engine::Handle<engine::GameObject> gameObject;
  };
  // A health-loss trigger: fires its action once when the fraction reaches health.
  struct TriggerAtHealth {
    bool triggered = false;
    float health = 0;
    std::function<void()> action;
    TriggerAtHealth() = default;
    TriggerAtHealth(std::function<void()> a, float h) : health(h), action(std::move(a)) {}
    void Trigger() {
      triggered = true;
      if (action) action();
    }
  };
  // The colour state of one fume system, built when the vehicle is enabled; SetFumeColor
  // writes only the colours of colorKeys and reuses both arrays every frame.
  struct FumeState {
    engine::Gradient gradient;
    std::vector<std::pair<float, engine::Color>> colorKeys;
    std::vector<std::pair<float, float>> alphaKeys;
    bool hasGradient = false;
  };

  Vehicle();
  ~Vehicle() override;

  // ---- Template fields, in declaration order ----
  std::string deathSound = "death";
  engine::Handle<engine::Transform> cameraFollowTransform;
  std::vector<SetActiveAtHealth> setActiveAtHealth;
  std::vector<engine::Handle<engine::ParticleSystem>> setActiveWhileMoving;
  float activeWhileMovingLifetimeMin = 0;
  float activeWhileMovingLifetimeMax = 0;
  float activeWhileMovingSmoothTime = 1;
  std::vector<engine::Handle<engine::ParticleSystem>> fumes;
  float fumeMultiplier = 1;
  std::vector<engine::Handle<engine::SpriteRenderer>> cannons;
  float cannonOffset = 0;
  engine::Handle<engine::Transform> turretMarker;
  engine::Handle<engine::Transform> turret;
  std::vector<engine::Handle<engine::Transform>> bulletShootTransforms;
  engine::Handle<engine::Transform> rotateBarrel;
  float barrelRotateRate = 720;
  bool randomizeMuzzles = false;
  float muzzleTime = 0.1f;
  std::vector<engine::Handle<engine::SpriteRenderer>> bulletMuzzles;
  std::vector<engine::Handle<engine::LineRenderer>> bulletLines;
  std::vector<engine::Handle<engine::ParticleSystem>> bulletSparks;
  std::vector<engine::Handle<engine::ParticleSystem>> bulletGroundSparks;
  std::vector<engine::Handle<engine::ParticleSystem>> shootParticles;
  engine::Handle<engine::ParticleSystem> lightningSparkles;
  engine::Handle<engine::Transform> lightningLiquidTank;
  float lightningLiquidTankMoveFrom = 0;
  float lightningLiquidTankMoveTo = 0;
  engine::Handle<engine::Rigidbody2D> recoilRigidbody;
  engine::Handle<Electricity> electricity;
  float shootShakeMultiplier = 1;
  int currentShootTransform = 0;                 // run-time
  std::vector<engine::Vec3> cannonPositions;     // run-time
  engine::Vec3 cannonPos;                        // run-time (tank body kick)
  engine::RoutineHandle cannonRoutine;           // run-time (tank body kick)
  engine::Handle<engine::Transform> torso;
  engine::Handle<engine::Transform> driverRagdoll;
  std::vector<engine::Handle<engine::Transform>> hats;
  std::vector<engine::Handle<engine::Transform>> ragdollHats;
  engine::Handle<engine::Transform> healthBarBase;
  engine::Handle<engine::Transform> healthBar;
  engine::Handle<engine::AudioSource> audioSourceAimSound;
  engine::Handle<engine::AudioSource> audioSourceShoot;
  engine::Handle<engine::AudioSource> audioSourceEngine;
  engine::Handle<engine::Transform> flamethrower;
  std::vector<engine::Handle<engine::ParticleSystem>> flamerParticles;
  std::vector<float> flamerEmissionRates;
  std::vector<engine::Handle<engine::ParticleSystem>> dustParticles;
  float dustRaycastDistance = 1;
  engine::Handle<engine::Transform> circleSawContainer;
  float forceFieldScale = 1;
  engine::Vec3 forceFieldOffset;
  std::vector<int> lightsPerBatch;
  std::vector<engine::Handle<engine::SpriteRenderer>> reloadLights;
  std::vector<engine::Handle<engine::Rigidbody2D>> rigidbodies;
  engine::Handle<engine::Rigidbody2D> ragdollRigidbody;
  std::vector<engine::Handle<Scrap>> scraps;
  std::vector<engine::Handle<engine::Joint2D>> topJoints;
  std::vector<engine::Handle<engine::WheelJoint2D>> wheelJoints;
  std::vector<engine::Handle<PlayOnCollision>> playOnCollisions;
  std::vector<engine::Handle<engine::Collider2D>> collider2Ds;
  std::vector<engine::Handle<engine::SpriteRenderer>> spriteRenderers;
  std::vector<engine::Handle<engine::SpriteRenderer>> ragdollRenderers;
  std::vector<engine::Handle<engine::SpriteRenderer>> wheels;
  engine::Handle<engine::ParticleSystem> explosionParticles;
  engine::Handle<engine::ParticleSystem> blackSmoke;
  std::vector<engine::Handle<Chain>> chains;
  Locomotion locomotion = Locomotion::Rolling;
  // Its own projectiles fly on its side's bullet layer ("AllyBullet" on the player's side,
  // "EnemyBullet" on the other) instead of "Bullet" (the missile battery's vehicle).
  bool sideBulletLayer = false;

  // ---- Run-time state, in declaration order ----
  std::vector<engine::Handle<engine::CircleCollider2D>> wheelColliders;
  std::vector<FumeState> fumeStates;
  engine::Color healthBarTo = engine::Color::White();
  engine::Color healthBarFrom = engine::Color::White();
  float healthBarT = 0;
  std::vector<TriggerAtHealth> triggerAtHealth;
  float ReloadTime = 0;
  float ShootTimeTotal = 0;
  float Speed = 0;
  float Movement = 0;
  float CurrentHealth = 0;
  BulletDefinition BulletDef;
  bool BlinkHealth = false;
  bool HealthColors = false;
  engine::Handle<Vehicle> LastDamageDealer;
  std::shared_ptr<::Enemy> Enemy;  // none for the player, arena tanks and garage vehicles
  int BulletTypeIndex = 0;
  int BulletLayer = 0;
  bool MuzzlesOn = false;
  bool WantingToShoot = false;
  float BarrelRateScale = 0;
  engine::Handle<engine::Rigidbody2D> hat;
  engine::Handle<engine::Transform> ragdollHat;
  ::Booster Booster;
  engine::Handle<ForceField> ActiveForceField;
  engine::RoutineHandle FlameRoutine, BulletRoutine, LightningRoutine, MuzzleRoutine, CannonRoutine, BarrelRoutine;
  engine::RoutineHandle LogicRoutine;
  engine::Handle<engine::AudioSource> ShootSound;
  uint32_t hitMask = 0;
  uint32_t alliedLayerMask = 0;
  uint32_t enemyLayerMask = 0;
  engine::Handle<engine::SpriteRenderer> sr;
  engine::Handle<engine::UiImage> image;
  float cannonRoutineTime = 0;
  float batteryRoutineTime = 0;

  // ---- Stats and health ----
  const TankProgression::Stats& Stats() const { return stats_; }
  // Stores the record and sets CurrentHealth to its health.
  void SetStats(const TankProgression::Stats& stats);
  // CurrentHealth / Stats.health, not clamped.
  float CurrentHealthPercentage() const;

  // ---- Virtual slots, in slot order ----
  virtual void SetSpeed(float speed, float movement);
  virtual void SetDustColors(const std::vector<engine::Color>& colors);
  virtual void DisableAliveStuff();
  virtual void AddRecoil(engine::Vec2 recoil);
  virtual void DoCannonMove(float time);
  virtual void TurnShootParticlesOn();
  virtual void TurnShootParticlesOff();
  virtual void StartShooting();
  virtual void StopShooting();
  virtual void PreDestroy();

  // ---- Driving, hats, masks, bars ----
  // The driving step: call once per frame with a throttle in -1..1.
  void SetMovement(float movement);
  void SetHat(HatType type);
  // Recomputes the three masks (and, with sideBulletLayer, the projectile layer) from the
  // vehicle's layer.
  void UpdateHitMask();
  void SetHealthBar(engine::Transform* healthBar, engine::Transform* healthBarBase, bool coloredHealth);
  // Reacts to the current health: bar colour band, switched objects, triggers, fumes.
  void SetHealth();
  // Registers t unless its fraction is at or above the current one (then it is dropped).
  void AddHealthLossTrigger(TriggerAtHealth t);
  void ClearHealthTriggers() { triggerAtHealth = {}; }
  void SetFumeColor(engine::Color from, engine::Color to, float t);
  // Releases the debris pieces; newParent has no effect.
  void DetachScraps(engine::Transform* newParent, float forceFactor, ScrapMode scrapMode);

  // Binds an input source: its move, shoot and booster events reach this vehicle, and it
  // is told the booster selected for the garage's tank. A source already bound to this
  // vehicle is not bound again (a second binding would double every move and shot).
  template <typename Controller>
  void RegisterController(Controller& controller);

  // ---- Weapons ----
  // The single entry of every weapon; returns the fired projectile object (cannon and
  // grenade shots) or nullptr.
  engine::GameObject* Shoot(bool val);
  engine::GameObject* ShootCannon();
  engine::GameObject* ShootCannon(float addAngle);  // degrees about the play plane's normal
  // The shoot point of the next shot; the machine gun's advances with each call.
  engine::Transform* GetCurrentShootTransform();
  // round-half-even(lerp(0, n, ReloadTime / maxTime)) over the n shoot points.
  int GetCurrentShootTransformIndex(bool clamped) const;
  void StopShootSound();
  void TurnMuzzlesOff();
  // The per-frame reload and heat upkeep (the frame update runs it).
  void WeaponUpkeep(float frameTime);
  // The cast weapons' own operations (flame, machine gun, lightning).
  void StopLightning();
  void SetFlamerActive(bool val);
  // Empties the lightning bolt's point list, when the vehicle has one.
  void ClearElectricity();
  // Sparks at `to` and a fading tracer line from `from` (time has no effect).
  void SpawnBullet(engine::Vec3 from, engine::Vec3 to, float time, bool hitGround);
  // One physics step of the flame after `firingTime` seconds of burning, and of the
  // lightning beam with its chain.
  void FlameStep(float firingTime, float dt);
  void LightningStep(float dt);

  // ---- Boosters ----
  // Starts the vehicle's booster; the routine is run by the caller's object.
  engine::Routine UseBooster();
  void SetTankBooster(const ::Booster& b);

  // The side factor of every weapon: -1 for a vehicle driven by a PvE enemy record.
  float SideFactor() const { return Enemy ? -1.0f : 1.0f; }
  // Set once the vehicle has been switched off as dead: it never fires again.
  bool IsAliveStuffDisabled() const { return aliveStuffDisabled_; }

  static void Register();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  // The creation and enable steps, shared with subclasses that run them from their own.
  void CreationStep();
  void EnableStep();

  // Routines of the weapons and visuals.
  engine::Routine BurstRoutine();
  engine::Routine BatteryRoutine();
  engine::Routine BarrelSpinRoutine();
  engine::Routine MuzzleFlashRoutine();
  engine::Routine BarrelKickRoutine();
  engine::Routine FlameWeaponRoutine();
  engine::Routine MachineGunRoutine();
  engine::Routine LightningWeaponRoutine();
  engine::Routine TracerRoutine(engine::Handle<engine::LineRenderer> line, engine::Vec3 from, engine::Vec3 to);
  void MachineGunShot(bool shotSoundLoops);
  engine::Routine HealthBarRoutine();
  engine::Routine MovingParticlesRoutine();
  engine::Routine DetachScrapsRoutine(float forceFactor, ScrapMode scrapMode);

 private:
  TankProgression::Stats stats_;
  bool aliveStuffDisabled_ = false;
  struct BoundController {
    engine::ObjectId id;
    int move = 0, shoot = 0, booster = 0;  // handler tokens on its three events
  };
  std::vector<BoundController> controllers_;
};

template <typename Controller>
void Vehicle::RegisterController(Controller& controller) {
  // A source bound before has its old handlers taken off first, so it is bound once
  // however often it registers (also after it dropped its handlers itself).
  engine::ObjectId id = controller.id();
  for (auto it = controllers_.begin(); it != controllers_.end(); ++it)
    if (it->id == id) {
      controller.OnMove.Remove(it->move);
      controller.OnShoot.Remove(it->shoot);
      controller.OnUseBooster.Remove(it->booster);
      controllers_.erase(it);
      break;
    }
  engine::Handle<Vehicle> self(this);
  BoundController bound;
  bound.id = id;
  bound.move = controller.OnMove.Add([self](float movement) {
    if (Vehicle* v = self.Get()) v->SetMovement(movement);
  });
  bound.shoot = controller.OnShoot.Add([self](bool val) -> engine::GameObject* {
    Vehicle* v = self.Get();
    return v ? v->Shoot(val) : nullptr;
  });
  bound.booster = controller.OnUseBooster.Add([self]() -> engine::Routine {
    Vehicle* v = self.Get();
    if (!v) return {};
    return v->UseBooster();
  });
  controllers_.push_back(bound);
  const Variables& vars = Variables::instance();
  if (const Tank* tank = vars.GetTank(PlayerDataManager::GetSelectedTank()))
    controller.SetBooster(PlayerDataManager::GetSelectedBooster(*tank));
}
