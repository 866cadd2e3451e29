/*
 * Runs a shield from its growth to its removal. Start sizes health and push from the booster value
 * and the vehicle, then hands the growing-in to the Appear routine, while Update keeps the shield
 * on the vehicle. Trigger contacts push vehicles and pass projectile damage to Absorb, which
 * lowers the health; Update acts on spent health by destroying the object.
 */
#include "vehicles/force_field.h"

#include <algorithm>

#include "vehicles/projectiles/bullet_container.h"
#include "core/audio/audio_map.h"
#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"
#include "engine/tween/easing.h"
#include "vehicles/battle_link.h"
#include "vehicles/template_links.h"
#include "vehicles/vehicle.h"

namespace {

constexpr float kGrowTime = 0.5f;
constexpr float kFadeInStart = 0.3f;
constexpr float kFadeInTime = 0.2f;

bool OnPlayerSide(const Vehicle& v) {
  static const int player = engine::Layers::NameToLayer("PlayerTank");
  return v.gameObject().layer() == player;
}

}  // namespace

// EaseOutExpo stays high for long: half health still shows about 0.97, a tenth about 0.5. The
// negated test returns 0 for NaN as well as for zero or less.
float ForceField::Opacity(float health, float fullHealth) {
  if (!(fullHealth > 0)) return 0;
  return engine::Easing::EaseOutExpo(0, 1, engine::Mathf::Clamp01(health / fullHealth));
}

void ForceField::Start() {
  Vehicle* v = attachedVehicle.Get();
  gameObject().SetLayer(engine::Layers::NameToLayer(v && OnPlayerSide(*v) ? "ForceField" : "ForceFieldRight"));
  if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->color = engine::Color::Clear();
  vehiclesDamaged.clear();
  const float value = Booster.GetValue();
  pushForce = engine::Mathf::Lerp(minPushForce, maxPushForce, value);
  // With the default range and a booster value of 0.5 the fraction is 0.15, so a vehicle of 1000
  // health gives a shield of 150. Without a vehicle the health is 0 and Update removes the shield.
  fullHealth = health = engine::Mathf::Lerp(minHealth, maxHealth, value) * (v ? v->Stats().health : 0.0f);
  StartRoutine(Appear());
}

engine::Routine ForceField::Appear() {
  Vehicle* v = attachedVehicle.Get();
  engine::Vec3 target{1, 1, 1};
  if (v) {
    engine::Vec3 at = v->transform().position();
    transform().SetPosition({at.x, at.y, transform().position().z});
    target = {v->forceFieldScale, v->forceFieldScale, 1};
  }
  transform().SetLocalScale({0, 0, 0});
  AudioMap::PlayClipAt("forceFieldAppear", transform().position(), AudioMap::instance().effectsMixerGroup);
  float t = 0;
  while (t < kGrowTime) {
    auto* sprite = GetComponent<engine::SpriteRenderer>();
    if (!sprite) co_return;
    // The factor 2 is 1 / kGrowTime, so it must change with that constant for the scale to end at
    // full size.
    transform().SetLocalScale(engine::Vec3::Lerp({0, 0, 0}, target, engine::Easing::EaseInOutCirc(0, 1, 2 * t)));
    if (t > kFadeInStart)
      sprite->color = engine::Color::Lerp({1, 1, 1, 0}, engine::Color::White(),
                                          engine::Easing::EaseInOutCirc(0, 1, (t - kFadeInStart) / kFadeInTime));
    co_await engine::NextFrame{};
    t += engine::Time::deltaTime();
  }
  // The loop ends on the first frame at or past 0.5 s without drawing it, so the exact end size
  // and colour are set here.
  transform().SetLocalScale(target);
  if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->color = engine::Color::White();
}

void ForceField::Update() {
  if (Vehicle* v = attachedVehicle.Get()) {
    const float s = OnPlayerSide(*v) ? 1.0f : -1.0f;
    engine::Vec3 at = v->transform().position() +
                      engine::Vec3{s * v->forceFieldOffset.x, v->forceFieldOffset.y, v->forceFieldOffset.z};
    transform().SetPosition({at.x, at.y, transform().position().z});
  }
  // Absorb leaves removal to this check, so several hits in one frame can take the health below
  // zero before the object goes.
  if (health <= 0) engine::Destroy(&gameObject());
  vehiclesDamaged.clear();
}

void ForceField::OnTriggerEnter2D(engine::Collider2D& other) {
  engine::GameObject& object = other.gameObject();
  Vehicle* attached = attachedVehicle.Get();
  if (Vehicle* w = object.GetComponentInParent<Vehicle>(); w && w != attached) {
    engine::Handle<Vehicle> handle(w);
    // A vehicle with several colliders can enter more than once in a frame; the list keeps that to
    // one push until Update empties it.
    if (std::find(vehiclesDamaged.begin(), vehiclesDamaged.end(), handle) == vehiclesDamaged.end()) {
      vehiclesDamaged.push_back(handle);
      engine::Rigidbody2D* body = w->rigidbodies.empty() ? nullptr : w->rigidbodies.front().Get();
      if (body) {
        // Along the plane's part of the 3D direction from the shield's centre: vehicles
        // and shield stand at different depths, so it is a little shorter than one.
        engine::Vec3 d = w->transform().position() - transform().position();
        // An offset of (3, 0, 4) has length 5, so a push of 150 gives 90 along x. A vehicle
        // exactly at the centre gets no push.
        float length = d.Magnitude();
        engine::Vec3 n = length > 0 ? d * (1 / length) : engine::Vec3{};
        body->AddForce(engine::Vec2{n.x, n.y} * pushForce, engine::ForceMode2D::Impulse);
      }
    }
  }
  BulletContainer* container = object.GetComponentInParent<BulletContainer>();
  const std::shared_ptr<::Bullet> bullet = container ? container->Bullet : nullptr;
  // A projectile is taken once: a second contact of one that already ended (absorbed,
  // exploded or pooled) changes nothing.
  if (!bullet || bullet->ended) return;
  // Leaves before Absorb and before ended is set, so the vehicle's own shot flies on unchanged.
  if (attached && bullet->owner.Get() == &attached->transform()) return;
  engine::Vec3 at = object.transform().position();
  if (engine::Transform* projectile = bullet->transform.Get()) at = projectile->position();
  Absorb(at.x, at.y, bullet->damage);
  bullet->explodeDelayed = false;
  battle_link::DestroyBullet(bullet, 0);
  bullet->ended = true;  // also without a battle to end it
  AudioMap::PlayClipAt("forceFieldAbsorbBig", transform().position(), AudioMap::instance().effectsMixerGroup);
}

void ForceField::Absorb(float x, float y, float damage) {
  health -= damage;
  if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->color = {1, 1, 1, Opacity(health, fullHealth)};
  for (const auto& handle : particles) {
    engine::ParticleSystem* p = handle.Get();
    if (!p) continue;
    // The particles keep their own depth and move only in the plane.
    p->transform().SetPosition({x, y, p->transform().position().z});
    p->Emit(engine::Random::Presentation().Range(10, 20));
  }
}

void ForceField::Register() {
  using namespace vehicle_templates;
  auto t = engine::ComponentRegistry::Register<ForceField>("ForceField");
  LinkList(t, "particles", &ForceField::particles);
  t.Field("minHealth", &ForceField::minHealth)
      .Field("maxHealth", &ForceField::maxHealth)
      .Field("minPushForce", &ForceField::minPushForce)
      .Field("maxPushForce", &ForceField::maxPushForce);
}
