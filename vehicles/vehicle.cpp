// Vehicle: creation and enabling, the driving integrator, hats, hit masks and health
// bars. The other concerns live in the vehicle_*.cpp files named in the header.
#include "vehicles/vehicle.h"

#include <cmath>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "vehicles/battle_link.h"
#include "vehicles/tank_container.h"

Vehicle::Vehicle() = default;
Vehicle::~Vehicle() = default;

void Vehicle::SetStats(const TankProgression::Stats& stats) {
  stats_ = stats;
  // The health fraction divides by the maximum: one that is not positive (the content
  // check reports such tuning) stands at 1, so no fraction is infinite or undefined.
  if (!(stats_.health > 0)) {
    engine::Log::Error(engine::Str("vehicle '", gameObject().name(), "': maximum health ", stats.health,
                                   " is not above 0; 1 is used"));
    stats_.health = 1;
  }
  CurrentHealth = stats_.health;
}

float Vehicle::CurrentHealthPercentage() const { return CurrentHealth / stats_.health; }

// ---- Creation and enabling ----

void Vehicle::Awake() { CreationStep(); }

void Vehicle::CreationStep() {
  triggerAtHealth = {};
  wheelColliders.assign(wheels.size(), {});
  for (size_t i = 0; i < wheels.size(); ++i)
    if (wheels[i]) wheelColliders[i] = wheels[i]->GetComponent<engine::CircleCollider2D>();
  if (healthBar) {
    sr = healthBar->gameObject().GetComponent<engine::SpriteRenderer>();
    image = healthBar->gameObject().GetComponent<engine::UiImage>();
  }
}

void Vehicle::OnEnable() { EnableStep(); }

void Vehicle::EnableStep() {
  cannonPositions.clear();
  for (auto& c : cannons) cannonPositions.push_back(c ? c->transform().localPosition() : engine::Vec3{});
  fumeStates.assign(fumes.size(), {});
  for (size_t i = 0; i < fumes.size(); ++i) {
    if (!fumes[i]) continue;
    FumeState& f = fumeStates[i];
    f.gradient = fumes[i]->colorOverLifetime;
    f.colorKeys = f.gradient.colorKeys();
    f.alphaKeys = f.gradient.alphaKeys();
    // A system without colour keys is given one, so it can be tinted too.
    if (f.colorKeys.empty()) f.colorKeys.push_back({0, engine::Color::White()});
    if (f.alphaKeys.empty()) f.alphaKeys.push_back({0, 1});
    f.hasGradient = true;
  }
  for (auto& line : bulletLines)
    if (line) line->SetEnabled(false);
  HealthColors = true;
  StartRoutine(HealthBarRoutine());
  StartRoutine(MovingParticlesRoutine());
  SetMovement(0);
  BulletLayer = engine::Layers::NameToLayer("Bullet");
  UpdateHitMask();
}

void Vehicle::OnDisable() {
  // Disabling stops every routine on the vehicle; the weapon handles then read as none,
  // so Shoot can start its routine again when the vehicle is enabled once more.
}

void Vehicle::Start() {
  // The flame systems' particles carry no collision of their own in this engine: the
  // flame's damage comes from its casts, which use hitMask directly.
}

void Vehicle::Update() { WeaponUpkeep(engine::Time::deltaTime()); }

// ---- Driving ----

void Vehicle::SetMovement(float movement) {
  float dt = engine::Time::deltaTime();
  Movement = movement;
  float s = Speed >= 0 ? 1.0f : -1.0f;
  if (movement != 0) {
    Speed = engine::Mathf::Clamp(Speed + stats_.acceleration * movement * dt, -stats_.maxSpeed, stats_.maxSpeed);
  } else if (Speed != 0) {
    if (Speed > 0) Speed = std::max(Speed - stats_.brake * dt, 0.0f);
    else Speed = std::min(Speed + stats_.brake * dt, 0.0f);
    float now = Speed >= 0 ? 1.0f : -1.0f;
    if (now != s) Speed = 0;
  }
  SetSpeed(Speed, movement);
}

// ---- Hats ----

void Vehicle::SetHat(HatType type) {
  auto pick = [](std::vector<engine::Handle<engine::Transform>>& list, int index, auto&& remember) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i]) list[i]->gameObject().SetActive(static_cast<int>(i) == index);
    if (index >= 0 && index < static_cast<int>(list.size())) remember(list[index].Get());
  };
  int index = static_cast<int>(type);
  pick(hats, index, [this](engine::Transform* t) {
    hat = t ? t->gameObject().GetComponent<engine::Rigidbody2D>() : nullptr;
  });
  pick(ragdollHats, index, [this](engine::Transform* t) { ragdollHat = t; });
}

// ---- Hit masks ----

void Vehicle::UpdateHitMask() {
  hitMask = alliedLayerMask = enemyLayerMask = 0;
  if (gameObject().layer() == engine::Layers::NameToLayer("PlayerTank")) {
    if (sideBulletLayer) BulletLayer = engine::Layers::NameToLayer("AllyBullet");
    alliedLayerMask = engine::Layers::GetMask({"PlayerTank", "ForceField"});
    enemyLayerMask = hitMask =
        engine::Layers::GetMask({"PlayerTankRight", "ForceFieldRight", "EnemyTankPassable", "Flying"});
  } else {
    if (sideBulletLayer) BulletLayer = engine::Layers::NameToLayer("EnemyBullet");
    alliedLayerMask = engine::Layers::GetMask({"PlayerTankRight", "ForceFieldRight", "EnemyTankPassable"});
    enemyLayerMask = hitMask = engine::Layers::GetMask({"PlayerTank", "ForceField"});
  }
}

// ---- Health bars ----

void Vehicle::SetHealthBar(engine::Transform* bar, engine::Transform* base, bool coloredHealth) {
  healthBar = bar;
  healthBarBase = base;
  if (bar) bar->gameObject().SetActive(true);
  if (base) base->gameObject().SetActive(true);
  HealthColors = coloredHealth;
  if (bar) {
    sr = bar->gameObject().GetComponent<engine::SpriteRenderer>();
    image = bar->gameObject().GetComponent<engine::UiImage>();
  }
}

// ---- Slots with no base behaviour ----

void Vehicle::SetSpeed(float, float) {}
void Vehicle::SetDustColors(const std::vector<engine::Color>&) {}
void Vehicle::AddRecoil(engine::Vec2) {}
void Vehicle::DoCannonMove(float) {}
void Vehicle::PreDestroy() {}

void Vehicle::TurnShootParticlesOn() {
  for (auto& p : shootParticles)
    if (p) p->Play();
}

void Vehicle::TurnShootParticlesOff() {
  for (auto& p : shootParticles)
    if (p) p->Stop();
}
