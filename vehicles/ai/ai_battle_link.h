// What the arena AI asks of the running battle, gathered in one place so the AI's rules
// read without the battle controller's details. Without a battle every query has its
// neutral answer (ground at 0, no hit, nothing happens).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/catalogue/bullet_definition.h"
#include "engine/core/math.h"
#include "vehicles/ai/ai_controller.h"

class Vehicle;

namespace ai_link {

// The battle's approximate ground height at x.
float GroundHeight(float x);
// Where the back and the front blocker stand now ((0, 0) for a missing one).
engine::Vec2 BackBlocker();
engine::Vec2 FrontBlocker();
// The battle's AI sample points: minima, maxima and the slope extremes (x, y).
struct SamplePoints {
  std::vector<engine::Vec2> minima, maxima, minimaDerivatives, maximaDerivatives;
};
SamplePoints FetchSamplePoints();
// Whether a shot of the definition from start along direction meets a collider of the
// layer mask: the shoot point lies in such a collider, or the battle's aim test gives
// anything but its no-hit value.
bool PredictHit(const BulletDefinition& def, engine::Vec3 start, engine::Vec3 direction, uint32_t mask,
                Vehicle* target);
// Runs the action after t seconds of game time on the battle object; nothing without one.
void Delay(float t, std::function<void()> action);
// A managed tank's death (its health reached 0).
void ArenaPlayerDied(const std::shared_ptr<AIController::TankData>& tank);
// The collision toggle of an opponent, and its booster.
void SetArenaPlayerCollision(Vehicle* tank, bool value);
void DoBooster(Vehicle* vehicle);

}  // namespace ai_link
