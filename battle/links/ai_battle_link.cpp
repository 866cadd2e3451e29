// The battle's answer to the arena AI's battle link (vehicles/ai/ai_battle_link.h, the
// interface the AI owns), through the battle controller when a battle scene is loaded.
#include "vehicles/ai/ai_battle_link.h"

#include <limits>

#include "battle/controller/tank_game.h"
#include "engine/physics/physics2d.h"

namespace ai_link {

namespace {
engine::Vec2 At(const engine::Handle<engine::Transform>& t) {
  if (!t) return {};
  engine::Vec3 p = t->position();
  return {p.x, p.y};
}
}  // namespace

float GroundHeight(float x) {
  TankGame* game = TankGame::instance.Get();
  return game ? game->GetGroundHeight(x, true) : 0.0f;
}

engine::Vec2 BackBlocker() {
  TankGame* game = TankGame::instance.Get();
  return game ? At(game->backBlockerContainer) : engine::Vec2{};
}

engine::Vec2 FrontBlocker() {
  TankGame* game = TankGame::instance.Get();
  return game ? At(game->frontBlockerContainer) : engine::Vec2{};
}

SamplePoints FetchSamplePoints() {
  SamplePoints out;
  TankGame* game = TankGame::instance.Get();
  if (!game) return out;
  out.minima = game->aiSamplePointMinima;
  out.maxima = game->aiSamplePointMaxima;
  for (const engine::Vec3& p : game->aiSamplePointMinimaDerivatives) out.minimaDerivatives.push_back({p.x, p.y});
  for (const engine::Vec3& p : game->aiSamplePointMaximaDerivatives) out.maximaDerivatives.push_back({p.x, p.y});
  return out;
}

bool PredictHit(const BulletDefinition& def, engine::Vec3 start, engine::Vec3 direction, uint32_t mask,
                Vehicle* target) {
  TankGame* game = TankGame::instance.Get();
  if (!game || !target) return false;
  // A shoot point already inside a tank of the other side hits it (a ray starting in a
  // collider does not report that collider).
  if (engine::Physics2D::OverlapPoint({start.x, start.y}, mask)) return true;
  return game->PredictTrajectory(def, start, direction, static_cast<int>(mask), target) !=
         std::numeric_limits<float>::max();
}

void Delay(float t, std::function<void()> action) {
  if (TankGame* game = TankGame::instance.Get()) game->Delay(t, std::move(action));
}

void ArenaPlayerDied(const std::shared_ptr<AIController::TankData>& tank) {
  if (TankGame* game = TankGame::instance.Get()) game->ArenaPlayerDied(tank);
}

void SetArenaPlayerCollision(Vehicle* tank, bool value) {
  if (TankGame* game = TankGame::instance.Get()) game->SetArenaPlayerCollision(tank, value);
}

void DoBooster(Vehicle* vehicle) {
  if (vehicle) TankGame::DoBooster(vehicle);
}

}  // namespace ai_link
