// The battle camera's follow: a spring toward the followed point (led forward by the
// catalogue's camera offset when it is the player), a push (recoil) and a shake, both
// decaying toward zero. Applied once per call, so its speed follows the rate it is called
// at (physics steps for a dynamic player body, frames for a kinematic one).
//
// Framing: while the camera follows the player, it stays low enough that the ground at
// the right of the view, where enemies arrive, lies above the lowest kLaneClearance of
// the view's height, which the fire button and the reload gauge cover at every screen
// shape. After the player's death it follows the thrown driver, but no farther than
// keeps the wreck and the ground in view.
#include <algorithm>

#include "battle/controller/tank_game.h"
#include "battle/level/theme.h"
#include "core/player/player_data_manager.h"
#include "engine/core/noise.h"
#include "engine/render/camera.h"
#include "engine/core/time.h"
#include "vehicles/tank_container.h"

namespace {

constexpr float kLaneClearance = 0.36f;  // of the view's height, from its bottom
constexpr float kLaneFrom = 0.55f;       // the lane: this share of the half width to the right edge
constexpr int kLaneSamples = 9;
constexpr float kWreckReach = 0.5f;      // of the half sizes: how far the view strays from the wreck
constexpr float kPlayerReach = 0.6f;     // of the half height: the player's tank stays this far inside

// The ground's height in world units at a world x.
float GroundY(TankGame& game, float worldX) {
  const Theme* theme = game.theme.Get();
  float meshY = theme && theme->groundMesh ? theme->groundMesh->transform().position().y : 0;
  return game.GetGroundHeight(worldX - game.transform().position().x, true) + meshY;
}

// Where the camera heads for a followed point: the enemies' lane kept clear of the fire
// button while it follows the player, the wreck and the ground kept in view after the
// player's death.
engine::Vec2 FramedTarget(TankGame& game, engine::Vec2 target, float followedY, bool followsPlayer) {
  const Variables& vars = game.variables();
  float aspect = engine::Screen::width() > 0
                     ? static_cast<float>(engine::Screen::height()) / static_cast<float>(engine::Screen::width())
                     : 9.0f / 16.0f;
  const float halfWidth = vars.screenWidth, halfHeight = vars.screenWidth * aspect;
  TankContainer* player = game.playerTankContainer.Get();
  if (player && !game.PlayerAlive()) {
    engine::Vec3 wreck = player->transform().position();
    target.x = std::clamp(target.x, wreck.x - kWreckReach * halfWidth, wreck.x + kWreckReach * halfWidth);
    float ground = std::max(GroundY(game, target.x), wreck.y);
    target.y = std::min(target.y, ground + kWreckReach * halfHeight);
    return target;
  }
  if (!followsPlayer) return target;
  float lane = GroundY(game, target.x + halfWidth);
  for (int i = 0; i < kLaneSamples - 1; ++i)
    lane = std::min(lane, GroundY(game, target.x + halfWidth * (kLaneFrom + (1 - kLaneFrom) * i / (kLaneSamples - 1))));
  target.y = std::min(target.y, lane + halfHeight * (1 - 2 * kLaneClearance));
  target.y = std::max(target.y, followedY - kPlayerReach * halfHeight);  // a tank thrown high stays in view
  return target;
}

}  // namespace

void TankGame::UpdateCamera() {
  if (arenaIntroCamera) return;
  if (PlayerDataManager::IsSelectedGameModePvP() && !arenaIntroDone) return;
  engine::Transform* container = cameraContainer.Get();
  if (!container) return;
  const Variables& vars = variables();
  engine::Transform* follow = cameraFollowTransform.Get();
  engine::Vec2 p;
  if (follow) {
    engine::Vec2 lead;
    bool followsPlayer = false;
    if (TankContainer* player = playerTankContainer.Get())
      if (follow == &player->transform() || follow == player->cameraFollowTransform.Get()) {
        lead = {vars.cameraOffset, 2};
        followsPlayer = true;
      }
    engine::Vec3 at = container->position(), followed = follow->position();
    engine::Vec2 target = FramedTarget(*this, {followed.x + lead.x, followed.y + lead.y}, followed.y, followsPlayer);
    p = {engine::Mathf::Lerp(at.x, target.x, vars.cameraSpring), engine::Mathf::Lerp(at.y, target.y, vars.cameraSpring)};
  }
  p += cameraOffset;
  float t = static_cast<float>(engine::Time::time()) * vars.cameraShakeFrequency;
  p.x += cameraShake.x * (engine::PerlinNoise(t, 0) - 0.5f);
  p.y += cameraShake.y * (engine::PerlinNoise(0, t) - 0.5f);
  if (follow) container->SetPosition({p.x, p.y, container->position().z});
  else container->SetPosition(container->position() + engine::Vec3{p.x, p.y, 0});
  cameraShake = engine::Vec2::Lerp(cameraShake, {}, vars.cameraShakeDampening);
  cameraOffset = engine::Vec2::Lerp(cameraOffset, {}, vars.cameraShakeDampening);
}
