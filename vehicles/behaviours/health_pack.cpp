/*
 * Handles a repair crate from the first touch to its removal. The collision heals the tank, frees
 * the wrench from the crate, queues the wrench's swings and fade on a timeline and starts the
 * routine that carries it above the tank. The hidden crate has to outlive the wrench, because it
 * is the object that runs this routine.
 */
#include "vehicles/behaviours/health_pack.h"

#include "engine/core/layers.h"
#include "engine/core/time.h"
#include "engine/physics/collider2d.h"
#include "engine/render/renderer.h"
#include "engine/scene/templates.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"
#include "vehicles/battle_link.h"
#include "vehicles/tank_container.h"

namespace {

constexpr float kSwing = -45;
constexpr float kSwingTime = 0.5f;

void RotateWrench(const engine::Handle<engine::GameObject>& wrench, float degrees) {
  if (engine::GameObject* w = wrench.Get())
    engine::Tweens::Rotate(w->transform(), degrees, kSwingTime).SetEase(engine::Ease::InOutExpo).SetTarget(w);
}

}  // namespace

void HealthPack::OnCollisionEnter2D(const engine::Collision2D& collision) {
  static const uint32_t tanks = engine::Layers::GetMask({"PlayerTank", "PlayerTankRight"});
  engine::GameObject* other = collision.gameObject();
  if (picked_ || !other || !(tanks & (1u << other->layer()))) return;
  // Set before anything else happens, so a second contact can't heal again or start another
  // timeline.
  picked_ = true;
  target = other->GetComponentInParent<TankContainer>();
  battle_link::GivePlayerHealth(target.Get(), percentage);

  if (engine::GameObject* w = wrench.Get()) {
    // Moved out of the crate's hierarchy, so the wrench no longer depends on its old parent.
    w->transform().SetParent(battle_link::BattleTransform());
    w->transform().SetRotation(0);
    engine::Vec3 s = w->transform().localScale();
    engine::Tweens::Scale(w->transform(), {s.x * 2, s.y * 2, s.z}, 1).SetEase(engine::Ease::InOutExpo).SetTarget(w);
  }
  // The delayed steps capture handles, not this component, and look the objects up again when they
  // run, as either may be gone by then.
  engine::Handle<engine::GameObject> w = wrench;
  engine::Handle<engine::GameObject> crate(&gameObject());
  // Each turn takes 0.5 s and the next starts 0.5 s later, so the wrench reaches -45, 0, -45 and 0
  // degrees at 1, 1.5, 2 and 2.5 s.
  battle_link::Delay(0.5f, [w] { RotateWrench(w, kSwing); });
  battle_link::Delay(1.0f, [w] { RotateWrench(w, 0); });
  battle_link::Delay(1.5f, [w] { RotateWrench(w, kSwing); });
  battle_link::Delay(2.0f, [w, crate] {
    RotateWrench(w, 0);
    if (engine::GameObject* g = w.Get()) {
      for (auto* sprite : g->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        engine::Handle<engine::SpriteRenderer> s(sprite);
        engine::Tweens::To([s] { return s ? s->color : engine::Color::White(); },
                           [s](engine::Color c) {
                             if (s) s->color = c;
                           },
                           engine::Color{1, 1, 1, 0}, 0.5f)
            .SetTarget(g);
      }
      engine::Destroy(g, 3);
    }
    // Counted from the 2 s step, the wrench goes at 5 s and the crate at 5.5 s.
    if (engine::GameObject* c = crate.Get()) engine::Destroy(c, 3.5f);
  });
  if (auto* collider = GetComponent<engine::Collider2D>()) collider->SetEnabled(false);
  if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(false);
  StartRoutine(Move());
}

engine::Routine HealthPack::Move() {
  float t = 0;
  for (;;) {
    TankContainer* tank = target.Get();
    engine::GameObject* w = wrench.Get();
    // Both handles are resolved again after each frame's wait, since the tank or the wrench can
    // disappear in between.
    if (!tank || !w) co_return;
    float rise = t < 1 ? engine::Easing::Apply(engine::Ease::InOutExpo, 0, 3, t) : 3.0f;
    w->transform().SetPosition(tank->transform().position() + engine::Vec3{0, rise, 0});
    co_await engine::NextFrame{};
    t += engine::Time::deltaTime();
  }
}

void HealthPack::Register() {
  engine::ComponentRegistry::Register<HealthPack>("HealthPack")
      .Field("percentage", &HealthPack::percentage)
      .Field("wrench", &HealthPack::wrench);
}
