// The destruction of a vehicle, whatever its side: the kill is paid, the vehicle is
// silenced and disarmed, its body breaks into a physics wreck thrown by the blast, its
// driver flies off, sounds and effects play, its debris is released in a detail mode
// that depends on how much debris already lies around, and an enemy wreck is queued
// for its fade. The vehicle object itself stays.
#include <cmath>

#include "battle/controller/tank_game.h"
#include "core/audio/audio_map.h"
#include "engine/audio/audio_source.h"
#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "vehicles/behaviours/contact_behaviours.h"
#include "vehicles/chain.h"
#include "vehicles/tank_container.h"

namespace {
constexpr int kMaxEnemiesForSmoke = 5;
}  // namespace

void TankGame::DestroyVehicle(Vehicle* vehicle, float forceFactor, bool fadeAway) {
  if (!vehicle) return;
  const Variables& vars = variables();
  if (!std::isfinite(forceFactor)) forceFactor = 0;
  const std::string& effects = AudioMap::instance().effectsMixerGroup;
  engine::RandomStream& random = engine::Random::Gameplay();

  AddScore(vehicle);
  vehicle->PreDestroy();
  if (vehicle->BulletRoutine) vehicle->StopRoutine(vehicle->BulletRoutine);
  if (vehicle->FlameRoutine) vehicle->StopRoutine(vehicle->FlameRoutine);
  if (engine::AudioSource* aim = vehicle->audioSourceAimSound.Get()) aim->Stop();
  vehicle->DisableAliveStuff();
  if (engine::Transform* torso = vehicle->torso.Get()) torso->gameObject().SetActive(false);

  // The driver is thrown out; the camera follows the player's.
  if (engine::Transform* ragdoll = vehicle->driverRagdoll.Get()) {
    TankContainer* player = playerTankContainer.Get();
    if (player && &player->transform() == &vehicle->transform()) {
      cameraFollowTransform = ragdoll;
      PlayOnCollision* thud = ragdoll->gameObject().AddComponent<PlayOnCollision>();
      thud->audioName = "bodyThud";
    }
    ragdoll->SetParent(&transform());
    ragdoll->gameObject().SetActive(true);
    if (engine::Rigidbody2D* body = vehicle->ragdollRigidbody.Get()) {
      float r = static_cast<float>(random.Range(-50, 50));
      body->AddForce(engine::Vec2{r, 100} * forceFactor, engine::ForceMode2D::Impulse);
    }
  }

  // The body breaks, and its parts are thrown.
  for (auto& joint : vehicle->topJoints)
    if (engine::Joint2D* j = joint.Get()) engine::Destroy(j);
  for (auto& joint : vehicle->wheelJoints)
    if (engine::WheelJoint2D* j = joint.Get()) engine::Destroy(j);
  for (auto& handle : vehicle->rigidbodies) {
    engine::Rigidbody2D* body = handle.Get();
    if (!body || !body->simulated()) continue;
    float a = random.Value(), b = random.Value(), c = random.Value(), e = random.Value();
    engine::Vec2 force{(a - 0.7f) * vars.tankDeathForce.x, (b + 0.5f) * 0.5f * vars.tankDeathForce.y};
    engine::Vec3 at = body->transform().position();
    float angle = 2 * engine::Mathf::PI * e;
    engine::Vec2 point =
        engine::Vec2{at.x, at.y} + engine::Vec2{std::cos(angle), std::sin(angle)} * (c * vars.tankDeathForceOffset);
    body->AddForceAtPosition(force * forceFactor, point, engine::ForceMode2D::Force);
  }
  for (auto& sound : vehicle->playOnCollisions)
    if (PlayOnCollision* s = sound.Get()) s->SetEnabled(true);
  const int scrapLayer = engine::Layers::NameToLayer("Scrap");
  for (auto& collider : vehicle->collider2Ds)
    if (engine::Collider2D* c = collider.Get()) c->gameObject().SetLayer(scrapLayer);
  for (auto& renderer : vehicle->spriteRenderers)
    if (engine::SpriteRenderer* r = renderer.Get()) r->SetSortingLayerName("Scrap");
  if (engine::Transform* bar = vehicle->healthBarBase.Get()) bar->gameObject().SetActive(false);

  // Smoke, fire and sound.
  if (engine::ParticleSystem* smoke = vehicle->blackSmoke.Get();
      smoke && static_cast<int>(enemies.size()) <= kMaxEnemiesForSmoke)
    smoke->Play();
  engine::Vec3 at = vehicle->transform().position();
  AudioMap::PlayClipAt("tankDestroyed", at, effects);
  AudioMap::PlayClipAt("tankExplodes", at, effects);
  if (engine::ParticleSystem* blast = vehicle->explosionParticles.Get()) blast->Play();
  engine::Handle<Vehicle> handle(vehicle);
  Delay(0.3f, [handle, effects] {
    if (Vehicle* v = handle.Get()) AudioMap::PlayClipAt(v->deathSound, v->transform().position(), effects);
  });
  if (engine::AudioSource* source = vehicle->GetComponentInChildren<engine::AudioSource>())
    if (const AudioMap::ClipList* burning = AudioMap::instance().List("tankBurning"); burning && !burning->empty())
      AudioMap::PlayClip(burning->front(), *source);
  for (auto& chain : vehicle->chains)
    if (Chain* c = chain.Get()) engine::Destroy(&c->gameObject());

  // Debris, in less detail the more of it lies around.
  ScrapMode mode = Scrap::ModeForLiveCount(currentScrapCount, IsLowEndDevice);
  vehicle->DetachScraps(&vehicle->transform(), forceFactor, mode);

  // A mounted circle saw goes with the wreck.
  if (engine::Transform* saws = vehicle->circleSawContainer.Get(); saws && !vars.circleSawPrefab.empty())
    if (engine::Transform* saw = saws->Find(vars.circleSawPrefab)) engine::Destroy(&saw->gameObject());

  if (fadeAway) destroyedVehicles.push_back(handle);
}
