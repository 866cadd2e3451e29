/*
 * Flies the helicopter toward targets set from outside. SetSpeed stores the wanted speed and
 * throttle, FlightRoutine runs FlightStep after each fixed-update wait while the body exists, and
 * a step moves the body with the current values before easing them toward the targets.
 * DisableAliveStuff removes the body, which ends the routine.
 */
#include "vehicles/helicopter.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "vehicles/battle_link.h"
#include "vehicles/template_links.h"

namespace {

constexpr float kRotorStep = 0.025f;        // seconds between two main-rotor scale steps
constexpr float kRearRotorRate = 30 * 2.5f;  // degrees per second
constexpr float kRearRotorSwing = 25, kRearRotorBase = 45;
constexpr float kGroundClearance = 2;

}  // namespace

void Helicopter::Start() {
  Vehicle::Start();
  StartRoutine(FlightRoutine());
}

void Helicopter::SetSpeed(float speed, float movement) {
  // The direction lies in the movement alone, with its sign turned: SetSpeed(-3, 1) gives 3 and
  // -1, a drift toward -x.
  targetSpeed = std::fabs(speed);
  targetMovement = -movement;
}

void Helicopter::DisableAliveStuff() {
  Vehicle::DisableAliveStuff();
  if (auto* rb = gameObject().GetComponent<engine::Rigidbody2D>()) engine::Destroy(rb);
  // Cleared at once so the routine stops; FlightStep looks for a body again only while the alive
  // parts are not disabled.
  body_ = nullptr;
}

engine::Routine Helicopter::FlightRoutine() {
  body_ = gameObject().GetComponent<engine::Rigidbody2D>();
  heightVelocity_ = angleVelocity_ = speedVelocity_ = movementVelocity_ = 0;
  currentExtra = {};
  bobTime_ = engine::Random::Gameplay().Range(0.0f, 2 * engine::Mathf::PI);
  rotorTime_ = 0;
  nextScale_ = 0.25f;
  previousScale_ = 1;
  rearRotorAngle_ = 0;
  while (body_) {
    co_await engine::WaitForFixedUpdate{};
    // The body may have been removed during the wait.
    if (!body_) break;
    FlightStep(engine::Time::fixedDeltaTime());
  }
}

float Helicopter::HoverHeight(float playerY, float unitsAbovePlayer, float groundY, float bobTime,
                              float oscillationTime, float oscillation) {
  // The bob is added after the maximum. With the player at 1, 5 units above and ground at 5, the
  // level is max(6, 7) = 7, swinging from 6.5 to 7.5 at an amplitude of 0.5.
  return std::max(playerY + unitsAbovePlayer, groundY + kGroundClearance) +
         std::cos(oscillationTime * bobTime * 2 * engine::Mathf::PI) * oscillation;
}

void Helicopter::FlightStep(float dt) {
  if (!body_ && !IsAliveStuffDisabled()) body_ = gameObject().GetComponent<engine::Rigidbody2D>();
  engine::Rigidbody2D* rb = body_.Get();
  if (!rb) return;
  extraMove_ = engine::Vec2::SmoothDamp(extraMove_, {0, 0}, currentExtra, 1, dt, 1000);
  engine::Vec2 pos = rb->position() + (extraMove_ + engine::Vec2{currentSpeed * currentMovement, 0}) * dt;
  float y = pos.y;
  if (Vehicle* player = battle_link::PlayerVehicle()) {
    engine::Transform* battle = battle_link::BattleTransform();
    float localX = rb->position().x - (battle ? battle->position().x : 0);
    float h = HoverHeight(player->transform().position().y, unitsAbovePlayer, battle_link::GroundHeight(localX, true),
                          bobTime_, heightOscillationTime, heightOscillation);
    // This replaces pos.y, so the push's vertical part is added again; without a player pos.y
    // stands and the push alone changes the height.
    y = engine::Mathf::SmoothDamp(rb->position().y, h, heightVelocity_, 1, dt) + dt * extraMove_.y;
  }
  rb->MovePosition({pos.x, y});
  const bool level = std::fabs(currentMovement) < 1e-3f;
  const float tilt = level ? 0 : (currentMovement < 0 ? maxAngle : minAngle);
  rb->MoveRotation(engine::Mathf::SmoothDampAngle(rb->rotation(), tilt, angleVelocity_, level ? 1.0f : 0.5f, dt));
  currentSpeed = engine::Mathf::SmoothDamp(currentSpeed, targetSpeed, speedVelocity_, 1.5f, dt);
  currentMovement = engine::Mathf::SmoothDamp(currentMovement, targetMovement, movementVelocity_, 1.5f, dt);
  if (engine::SpriteRenderer* rear = rearRotor.Get()) {
    rearRotorAngle_ += dt * kRearRotorRate;
    // The running value is folded into 0..25, so the rotor swings between 45 and 70 degrees, one
    // sweep in a third of a second.
    rear->transform().SetLocalEulerAngles({0, 0, engine::Mathf::PingPong(rearRotorAngle_, kRearRotorSwing) + kRearRotorBase});
  }
  if (engine::SpriteRenderer* main = mainRotor.Get()) {
    // Three values rotate through x: from a scale of 1 the steps give 0.25, 1, 1 and then 0.25
    // again. Subtracting the step keeps the leftover time for the next one.
    if (rotorTime_ > kRotorStep) {
      rotorTime_ -= kRotorStep;
      engine::Vec3 s = main->transform().localScale();
      float before = s.x;
      s.x = nextScale_;
      nextScale_ = previousScale_;
      previousScale_ = before;
      main->transform().SetLocalScale(s);
    }
    rotorTime_ += dt;
  }
  bobTime_ += dt;
}

void Helicopter::OwnFields(engine::ComponentType<Helicopter>& t) {
  using vehicle_templates::Link;
  using vehicle_templates::Value;
  Value(t, "minAngle", &Helicopter::minAngle);
  Value(t, "maxAngle", &Helicopter::maxAngle);
  Value(t, "heightOscillationTime", &Helicopter::heightOscillationTime);
  Value(t, "heightOscillation", &Helicopter::heightOscillation);
  Value(t, "unitsAbovePlayer", &Helicopter::unitsAbovePlayer);
  Link(t, "mainRotor", &Helicopter::mainRotor);
  Link(t, "rearRotor", &Helicopter::rearRotor);
}
