/*
 * Bursts a napalm shell at its first collision. It spawns the explosion effect and sound at the
 * shell's position, then scatters burning blobs upward. Each blob gets its damage, burn times and
 * hit layers from the shell before it is initialised, then an impulse and its own sorting order.
 */
#include "vehicles/boosters/napalm_bullet_behaviour.h"

#include <cmath>

#include "core/audio/audio_map.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particles.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"
#include "vehicles/battle_link.h"
#include "vehicles/behaviours/decorations.h"
#include "vehicles/boosters/napalm_fire_behaviour.h"

namespace {

constexpr float kEffectLife = 10;
constexpr float kSpreadX = 0.8f;
constexpr float kLift = 0.15f;

}  // namespace

void NapalmBulletBehaviour::OnCollisionEnter2D(const engine::Collision2D&) {
  if (exploded) return;
  // Set before the burst, so further contacts can't spawn a second set of blobs.
  exploded = true;
  Explode();
}

void NapalmBulletBehaviour::Explode() {
  const Variables& vars = battle_link::variables();
  engine::Transform* battle = battle_link::BattleTransform();
  const engine::Vec3 at = transform().position();
  if (!explosionParticlePrefab.empty())
    if (engine::GameObject* effect = engine::Templates::Instantiate(explosionParticlePrefab, battle, at, 0)) {
      for (auto* system : effect->GetComponentsInChildren<engine::ParticleSystem>()) system->Play();
      engine::Destroy(effect, kEffectLife);
    }
  AudioMap::PlayClipAt("napalmExplosion", at, AudioMap::instance().effectsMixerGroup);
  if (firePrefab.empty()) return;
  engine::RandomStream& random = engine::Random::Gameplay();
  for (int j = 0; j < kBlobs; ++j) {
    engine::Vec2 u = random.InsideUnitCircle();
    // The absolute value and the lift keep every blob above the impact point: a random (-0.5,
    // -0.6) becomes (-0.4, 0.75).
    engine::Vec3 offset{u.x * kSpreadX, std::fabs(u.y) + kLift, 0};
    engine::GameObject* blob = engine::Templates::Instantiate(firePrefab, battle, at + offset, 0);
    if (!blob) continue;
    if (auto* fire = blob->GetComponentInChildren<NapalmFireBehaviour>()) {
      fire->damage = Booster.GetValue();
      fire->maxDuration = vars.napalmFireMaxDuration * random.Range(0.9f, 1.1f);
      fire->durationAttached = vars.napalmBurnTankDuration * random.Range(0.9f, 1.1f);
      // Adds the shell's layers to those the blob already has, without replacing them.
      fire->hitMask |= hitMask;
      // Init must come after the assignments above, so that it runs with this shell's values in
      // place.
      fire->Init();
    }
    // The spawn offset also serves as the push, so blobs that start farther out fly faster: with a
    // force of 10, (-0.4, 0.75) becomes (-4, 7.5).
    if (auto* body = blob->GetComponent<engine::Rigidbody2D>())
      body->AddForce(engine::Vec2{offset.x, offset.y} * vars.napalmExplosionForce, engine::ForceMode2D::Impulse);
    // Consecutive orders give the blobs a fixed drawing order among themselves; SetSortingLayer
    // passes the value to the renderer in its update.
    for (auto* sorting : blob->GetComponentsInChildren<SetSortingLayer>(true)) sorting->sortingOrder = sortOrderStart + j;
  }
}

void NapalmBulletBehaviour::Register() {
  engine::ComponentRegistry::Register<NapalmBulletBehaviour>("NapalmBulletBehaviour")
      .Field("explosionParticlePrefab", &NapalmBulletBehaviour::explosionParticlePrefab, engine::RefKind::Template)
      .Field("firePrefab", &NapalmBulletBehaviour::firePrefab, engine::RefKind::Template);
}
