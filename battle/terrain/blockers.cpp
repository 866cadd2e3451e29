// The two blockers that close the playing field, and the guards that keep wheels out of
// the ground and inside the blockers. Positions are compared in the battle object's
// frame: a wheel's or a blocker's world x less the battle object's world x.
#include <cmath>

#include "battle/controller/tank_game.h"
#include "battle/level/theme.h"
#include "core/player/player_data_manager.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "vehicles/tank_container.h"

namespace {

constexpr float kStepAngle = 20;        // degrees: a slope the back blocker steps onto
constexpr float kSinkTolerance = 0.33f;  // a wheel may sink this far before it is lifted

// World radius of a wheel collider.
float WheelRadius(const engine::CircleCollider2D& wheel) {
  engine::Vec2 s = wheel.transform().lossyScale();
  return wheel.radius() * std::max(std::fabs(s.x), std::fabs(s.y));
}

}  // namespace

void TankGame::UpdateMovement() {
  engine::Transform* back = backBlockerContainer.Get();
  TankContainer* player = playerTankContainer.Get();
  float g = 0;
  if (Theme* t = theme.Get(); t && t->groundMesh) g = t->groundMesh->transform().localPosition().y;
  auto ground = [&](float x) { return g + GetGroundHeight(x, true); };
  bool pvp = PlayerDataManager::IsSelectedGameModePvP();
  float playerX = player ? player->transform().localPosition().x : 0;
  if (back) {
    float b = back->localPosition().x;
    if (!pvp && player) b = std::max(playerX - 50, b);
    engine::Vec3 at{b, ground(b), 0};
    back->SetLocalPosition(at);
    if (!pvp && player) {
      // Steps onto slopes: the farthest of nine half-unit steps ahead whose direction
      // rises or falls by more than 20 degrees, never closer than 35 units to the player.
      for (int k = 1; k <= 9; ++k) {
        float e = b + 0.5f * static_cast<float>(k);
        if (e > playerX - 35) break;
        engine::Vec2 step{e - b, ground(e) - at.y};
        float angle = std::fabs(std::atan2(step.y, step.x)) * engine::Mathf::Rad2Deg;
        if (angle > kStepAngle) back->SetLocalPosition({e, ground(e), 0});
      }
    }
  }
  if (pvp)
    if (engine::Transform* front = frontBlockerContainer.Get()) {
      engine::Vec3 p = front->localPosition();
      front->SetLocalPosition({p.x, ground(p.x), p.z});
    }
}

void TankGame::CheckWheels(Vehicle* v) {
  if (!v) return;
  float g = 0;
  if (Theme* t = theme.Get(); t && t->groundMesh) g = t->groundMesh->transform().position().y - kSinkTolerance;
  float battleX = transform().position().x;
  for (const auto& handle : v->wheelColliders) {
    engine::CircleCollider2D* wheel = handle.Get();
    if (!wheel) continue;
    engine::Vec3 p = wheel->transform().position();
    float h = GetGroundHeight(p.x - battleX, true);
    if (p.y >= g + h) continue;
    if (engine::Rigidbody2D* body = wheel->attachedRigidbody())
      body->SetPosition({body->position().x, g + h + WheelRadius(*wheel) + 0.1f});
  }
}

void TankGame::CheckBlockerWheels(Vehicle* v) {
  if (!v) return;
  float battleX = transform().position().x;
  engine::Transform* back = backBlockerContainer.Get();
  engine::Transform* front = frontBlockerContainer.Get();
  bool pvp = PlayerDataManager::IsSelectedGameModePvP();
  for (const auto& handle : v->wheelColliders) {
    engine::CircleCollider2D* wheel = handle.Get();
    if (!wheel) continue;
    engine::Rigidbody2D* body = wheel->attachedRigidbody();
    if (!body) continue;
    float r = wheel->transform().position().x - battleX;
    float margin = WheelRadius(*wheel) + 0.1f;
    if (back && back->position().x - battleX > r) {
      body->SetPosition({back->position().x + margin, body->position().y});
    } else if (pvp && front && r > front->position().x - battleX) {
      body->SetPosition({front->position().x - margin, body->position().y});
    }
  }
}
