// The aim test of the PvE enemies and the arena AI: would a shot of this kind, fired
// from here along this direction, hit something, and how far from the target along x?
// The answer is the signed horizontal miss (positive: beyond the target toward +x) or
// the largest finite float when the shot hits nothing.
#include <cmath>
#include <limits>

#include "battle/controller/tank_game.h"
#include "core/player/player_data_manager.h"
#include "engine/core/time.h"
#include "engine/physics/physics2d.h"
#include "vehicles/vehicle.h"

namespace {

constexpr float kNoHit = std::numeric_limits<float>::max();
constexpr float kBeamLength = 20;
constexpr float kBeamSecondTry = -5;  // degrees: the second ray turns clockwise
constexpr float kSpreadReach = 12;
constexpr int kPveSteps = 100;
constexpr int kArenaSteps = 50;

}  // namespace

float TankGame::PredictTrajectory(const BulletDefinition& def, engine::Vec3 start, engine::Vec3 direction, int mask,
                                  Vehicle* target) {
  if (!target) target = PlayerVehicle();
  if (!target) return kNoHit;
  const uint32_t layers = static_cast<uint32_t>(mask);
  const engine::Vec3 aim = target->transform().position();
  const engine::Vec2 from{start.x, start.y};
  const engine::Vec2 dir{direction.x, direction.y};
  switch (def.type) {
    case BulletType::Flame: {
      engine::RaycastHit2D hit = engine::Physics2D::Raycast(from, dir, def.damageRange, layers);
      return hit ? hit.point.x - aim.x : kNoHit;
    }
    case BulletType::Small:
    case BulletType::Lightning: {
      engine::Vec2 d{aim.x - start.x, aim.y - start.y};
      return std::fabs(d.x) <= kSpreadReach && engine::Vec2::Angle(d, dir) < def.angleRandomization ? d.x : kNoHit;
    }
    case BulletType::Laser:
    case BulletType::Battery: {
      engine::RaycastHit2D hit = engine::Physics2D::Raycast(from, dir, kBeamLength, layers);
      if (!hit) hit = engine::Physics2D::Raycast(from, dir.Rotated(kBeamSecondTry), kBeamLength, layers);
      return hit ? hit.point.x - aim.x : kNoHit;
    }
    case BulletType::Cannon:
    case BulletType::Grenade:
    case BulletType::Missile: {
      const bool arena = PlayerDataManager::IsSelectedGameModePvP();
      const float dt = engine::Time::fixedDeltaTime();
      const float ay = def.bulletGravityScale * variables().gravity();
      engine::Vec2 p = from;
      if (arena) p.x += target->Speed < 0 ? -1.0f : 1.0f;
      engine::Vec2 v = dir * def.speed;
      const int steps = arena ? kArenaSteps : kPveSteps;
      for (int i = 0; i < steps; ++i) {
        p = p + v * dt + engine::Vec2{0, ay * dt * dt / 2};
        v.y += ay * dt;
        engine::RaycastHit2D hit = engine::Physics2D::Raycast(p, {1, 0}, 0, layers);
        if (hit) return hit.point.x - aim.x;
      }
      return kNoHit;
    }
  }
  return kNoHit;
}
