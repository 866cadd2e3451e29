/*
 * Flies a missile by a routine that starts with each OnEnable and writes the body's velocity once
 * per physics step. The flight is kept as a forward speed, a sideways weave and a heading theta;
 * seeking changes theta alone, and the two speeds are rotated by it to give the velocity.
 */
#include "vehicles/guided_missile_behaviour.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/templates.h"
#include "vehicles/vehicle.h"

void GuidedMissileBehaviour::SetBulletDefinition(const BulletDefinition& def) {
  definition_ = def;
  hasDefinition_ = true;
}

void GuidedMissileBehaviour::OnEnable() {
  rb = GetComponent<engine::Rigidbody2D>();
  StartRoutine(SeekRoutine());
}

engine::Routine GuidedMissileBehaviour::SeekRoutine() {
  steering_ = false;
  for (;;) {
    bool launched = gameObject().activeInHierarchy() && rb && rb->velocity() != engine::Vec2{} && hasDefinition_;
    if (launched) break;
    co_await engine::NextFrame{};
  }
  const BulletDefinition& d = definition_;
  const float seekSqr = d.seekRadius * d.seekRadius;
  const float fF = d.frequencyOverTimeFactor.Random() + 1;
  const float aF = d.amplitudeOverTimeFactor.Random() + 1;
  engine::Vec2 right = transform().right();
  engine::Vec2 v = right * rb->velocity().Magnitude();
  // The angle is taken from the horizontal on the side the missile flies to. A nose at 170 degrees
  // gives a negative v.x and a theta of -10, which rotates back to 170.
  float theta = engine::Vec2::SignedAngle({v.x >= 0 ? 1.0f : -1.0f, 0}, right);
  // A zero frequency would divide by zero in the phase: such a missile does not weave.
  const bool weaves = d.frequency != 0;
  float o = 0;
  if (weaves) {
    // The phase makes the first sine +1 or, with the half period added, -1, so the weave starts at
    // full swing to either side.
    o = engine::Mathf::PI / (2 * d.frequency);
    if (engine::Random::Gameplay().Value() < 0.5f) o += engine::Mathf::PI / d.frequency;
  } else {
    static bool said = false;
    if (!said) {
      said = true;
      engine::Log::Warning("guided missile: a frequency of 0 gives no weave");
    }
  }
  co_await engine::WaitForSecondsRealtime{engine::Random::Gameplay().Range(0.0f, 0.01f)};
  steering_ = true;
  for (float t = 0; t < kFlightTime; t += engine::Time::fixedDeltaTime()) {
    if (!rb) co_return;
    v.y = weaves ? std::sin((t + o) * (d.frequency + fF * t)) * (d.amplitude + aF * t) : 0.0f;
    // The factor multiplies the speed already grown, so it compounds; it is 1 at t = 0 and about
    // 1.075 at t = 1.
    v.x = engine::Mathf::Clamp(v.x * (1 + 0.25f * std::log10(t + 1)), -d.maxSpeed, d.maxSpeed);
    lastForward_ = v.x;
    if (Vehicle* target = seekTarget.Get()) {
      engine::Vec2 to = engine::Vec2(target->transform().position()) - engine::Vec2(transform().position());
      if (to.SqrMagnitude() < seekSqr) {
        float turn = engine::Vec2::SignedAngle(rb->velocity(), to);
        // The turn adds to theta and stays: with a limit of 3, a target 40 degrees off turns the
        // heading by 3 this step.
        theta += engine::Mathf::Clamp(turn, -d.maxSeekAngle, d.maxSeekAngle);
      }
    }
    float c = std::cos(theta * engine::Mathf::Deg2Rad), s = std::sin(theta * engine::Mathf::Deg2Rad);
    engine::Vec2 vel{v.x * c - v.y * s, v.x * s + v.y * c};
    rb->SetVelocity(vel);
    // The absolute value measures pitch from the horizontal both ways: (-3, 3) gives 45 degrees.
    float vx = vel.x == 0 ? 1.0f : std::fabs(vel.x);
    float angle = std::atan(vel.y / vx) * 57.29578f;
    rb->SetRotation(angle);
    engine::Vec3 e = transform().localEulerAngles();
    transform().SetLocalEulerAngles({e.x, e.y, angle});
    co_await engine::WaitForFixedUpdate{};
  }
  steering_ = false;
}

void GuidedMissileBehaviour::Register() {
  engine::ComponentRegistry::Register<GuidedMissileBehaviour>("GuidedMissileBehaviour");
}
