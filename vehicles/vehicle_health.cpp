// Vehicle: the health reaction, the health bar, the fume tint, the moving particles and
// the switching-off of a dead vehicle.
#include <cmath>

#include "engine/core/time.h"
#include "vehicles/battle_link.h"
#include "vehicles/vehicle.h"

namespace {

constexpr engine::Color kGreen{0, 1, 0, 1};
constexpr engine::Color kRed{1, 0, 0, 1};
constexpr engine::Color kYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
constexpr float kBlinkBelow = 0.33f;
constexpr float kBarSmoothTime = 0.15f;

}  // namespace

// Splits health into two halves and leaves a colour pair with a position between them for
// HealthBarRoutine. With maximum 100, health 75 gives healthBarT 0.5 between yellow and green;
// health 50 takes the lower half with healthBarT 1, which is plain yellow, so the two halves meet
// without a jump. Without HealthColors both ends stay white.
void Vehicle::SetHealth() {
  const float maxHealth = stats_.health;
  healthBarFrom = healthBarTo = engine::Color::White();
  if (HealthColors) {
    healthBarFrom = kYellow;
    healthBarTo = kRed;
  }
  float half = maxHealth * 0.5f;
  healthBarT = CurrentHealth / half;
  if (CurrentHealth > half) {
    healthBarT = (CurrentHealth - half) / half;
    if (HealthColors) {
      healthBarFrom = kGreen;
      healthBarTo = kYellow;
    }
  }
  float f = CurrentHealth / maxHealth;
  // A negative threshold keeps an entry out, however low health falls.
  for (auto& entry : setActiveAtHealth)
    if (entry.gameObject && entry.health >= 0 && f <= entry.health) entry.gameObject->SetActive(entry.active);
  // By index: a trigger's action may add further triggers.
  for (size_t i = 0; i < triggerAtHealth.size(); ++i) {
    if (triggerAtHealth[i].triggered || f > triggerAtHealth[i].health) continue;
    // Marked before the action runs, so an action that lowers health and comes back here cannot
    // fire the same trigger again.
    triggerAtHealth[i].triggered = true;
    // A copy, because the action may add triggers, and the growing vector would then move the
    // function while it is running.
    auto action = triggerAtHealth[i].action;
    if (action) action();
  }
  SetFumeColor(battle_link::variables().nearDeathFumesColor, engine::Color::White(), engine::Mathf::Clamp01(f));
}

// Takes a trigger only while its threshold still lies below the present health fraction: at 40 of
// 100, a trigger at 0.3 is kept, while those at 0.4 and 0.5 are dropped.
void Vehicle::AddHealthLossTrigger(TriggerAtHealth t) {
  if (t.health < CurrentHealth / stats_.health) triggerAtHealth.push_back(std::move(t));
}

void Vehicle::SetFumeColor(engine::Color from, engine::Color to, float t) {
  engine::Color c = engine::Color::Lerp(from, to, engine::Mathf::Clamp01(t));
  for (size_t i = 0; i < fumes.size() && i < fumeStates.size(); ++i) {
    FumeState& state = fumeStates[i];
    if (!fumes[i] || !state.hasGradient) continue;
    // Each colour key gets the same tint and the alpha keys stay as they were, so the fumes change
    // colour but keep their fade.
    for (auto& key : state.colorKeys) key.second = c;
    state.gradient.AssignKeys(state.colorKeys, state.alphaKeys);
    fumes[i]->colorOverLifetime.AssignKeys(state.colorKeys, state.alphaKeys);
  }
}

engine::Routine Vehicle::HealthBarRoutine() {
  float phase = 0;
  float velocity = 0;
  for (;;) {
    co_await engine::NextFrame{};
    if (!healthBar || !healthBarBase) continue;
    float dt = engine::Time::deltaTime();
    float pong = 0;
    if (BlinkHealth && CurrentHealth / stats_.health < kBlinkBelow) {
      // The phase grows by 3 a second and PingPong needs 2 for a full swing, so one blink to white
      // and back lasts two thirds of a second.
      phase += 3 * dt;
      pong = engine::Mathf::PingPong(phase, 1);
    }
    // healthBarT counts up towards healthBarFrom, hence the reversed order of the two ends.
    engine::Color colour = engine::Color::Lerp(healthBarTo, healthBarFrom, healthBarT);
    colour = engine::Color::Lerp(colour, engine::Color::White(), pong);
    if (sr) sr->color = colour;
    if (image) image->color = colour;
    float target = engine::Mathf::Clamp01(CurrentHealth / std::max(1.0f, stats_.health));
    if (sr) {
      engine::Transform& bar = healthBar->gameObject().transform();
      engine::Vec3 scale = bar.localScale();
      bar.SetLocalScale({engine::Mathf::SmoothDamp(scale.x, target, velocity, kBarSmoothTime, dt), 1, 1});
    } else if (image) {
      image->SetFillAmount(engine::Mathf::SmoothDamp(image->fillAmount(), target, velocity, kBarSmoothTime, dt));
    }
  }
}

engine::Routine Vehicle::MovingParticlesRoutine() {
  if (setActiveWhileMoving.empty()) co_return;
  float cur = 0;
  float vel = 0;
  for (;;) {
    float target = Movement != 0 ? activeWhileMovingLifetimeMax : activeWhileMovingLifetimeMin;
    cur = engine::Mathf::SmoothDamp(cur, target, vel, activeWhileMovingSmoothTime, engine::Time::deltaTime());
    for (auto& p : setActiveWhileMoving)
      if (p) p->startLifetime = engine::FloatRange(cur);
    co_await engine::NextFrame{};
  }
}

void Vehicle::DisableAliveStuff() {
  // From here on Shoot starts nothing, so no weapon routine comes back after StopShooting below.
  aliveStuffDisabled_ = true;
  for (auto& entry : setActiveAtHealth)
    if (entry.gameObject && entry.health >= 0) entry.gameObject->SetActive(entry.active);
  for (auto& m : bulletMuzzles)
    if (m) m->SetEnabled(false);
  for (auto& p : flamerParticles)
    if (p) p->Stop();
  StopShooting();
  for (auto& p : setActiveWhileMoving)
    if (p) p->gameObject().SetActive(false);
}
