// The fade of an enemy or boss wreck: after enemyScrapDuration its parts (one shared
// material, so one colour change fades them all) turn transparent over
// enemyScrapFadeOutTime; then its smoke is left to die out on its own and the wreck
// with its driver is removed.
#include <algorithm>
#include <memory>

#include "battle/controller/tank_game.h"
#include "engine/core/time.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "vehicles/vehicle.h"

engine::Routine TankGame::FadeVehicleOut(engine::Handle<Vehicle> vehicle) {
  const Variables& vars = variables();
  Vehicle* v = vehicle.Get();
  if (!v) co_return;
  std::shared_ptr<engine::Material> material;
  for (auto& renderer : v->spriteRenderers)
    if (engine::SpriteRenderer* r = renderer.Get()) {
      material = std::make_shared<engine::Material>(*r->sharedMaterial());
      break;
    }
  if (!material) material = std::make_shared<engine::Material>();
  for (auto& renderer : v->spriteRenderers)
    if (engine::SpriteRenderer* r = renderer.Get()) r->SetSharedMaterial(material);
  for (auto& renderer : v->ragdollRenderers)
    if (engine::SpriteRenderer* r = renderer.Get()) r->SetSharedMaterial(material);

  co_await engine::WaitForSeconds{vars.enemyScrapDuration};
  if (!vehicle) co_return;
  if (engine::ParticleSystem* smoke = vehicle->blackSmoke.Get()) smoke->Stop();
  const float fade = vars.enemyScrapFadeOutTime;
  for (float t = 0; t < fade; t += engine::Time::deltaTime()) {
    material->color = engine::Color::Lerp(engine::Color::White(), Variables::Transparent, t / fade);
    co_await engine::NextFrame{};
  }
  v = vehicle.Get();
  if (!v) co_return;
  if (engine::ParticleSystem* smoke = v->blackSmoke.Get()) {
    engine::Transform& t = smoke->transform();
    t.SetParent(&transform());
    t.SetLocalScale({1, 1, 1});
    // The smoke dies out by itself: it goes once its last puffs could have faded.
    engine::Destroy(&smoke->gameObject(), std::max(0.0f, smoke->duration - fade));
  }
  if (engine::Transform* ragdoll = v->driverRagdoll.Get()) engine::Destroy(&ragdoll->gameObject());
  engine::Destroy(&v->gameObject());
}
