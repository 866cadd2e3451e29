// The battle camera's follow: a spring toward the followed point (led forward by the
// catalogue's camera offset when it is the player), a push (recoil) and a shake, both
// decaying toward zero. Applied once per call, so its speed follows the rate it is called
// at (physics steps for a dynamic player body, frames for a kinematic one).
#include "battle/controller/tank_game.h"
#include "core/player/player_data_manager.h"
#include "engine/core/noise.h"
#include "engine/core/time.h"
#include "vehicles/tank_container.h"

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
    if (TankContainer* player = playerTankContainer.Get())
      if (follow == &player->transform() || follow == player->cameraFollowTransform.Get()) lead = {vars.cameraOffset, 2};
    engine::Vec3 at = container->position(), target = follow->position();
    p = {engine::Mathf::Lerp(at.x, target.x + lead.x, vars.cameraSpring),
         engine::Mathf::Lerp(at.y, target.y + lead.y, vars.cameraSpring)};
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
