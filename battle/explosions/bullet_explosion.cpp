// The explosion of a projectile: its sound and impact effect, the push and shake of the
// battle camera, impulses on the vehicles caught in the blast, the damage-range ring,
// the end of the projectile and the damage, to the vehicle struck directly or else to
// every vehicle of the other side in the blast.
#include <cmath>
#include <unordered_set>

#include "battle/controller/tank_game.h"
#include "core/audio/audio_map.h"
#include "core/player/player_data_manager.h"
#include "engine/core/layers.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/lines.h"
#include "engine/render/particles.h"
#include "engine/scene/templates.h"
#include "vehicles/force_field.h"
#include "vehicles/tank_container.h"

namespace {

// A finite damage, or 0: nothing that is not a number reaches a health value.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// Shows a pooled impact effect at p and switches it off again after its particles'
// main duration.
void PlayImpact(TankGame& game, const engine::Handle<engine::GameObject>& effect, engine::Vec3 p) {
  engine::GameObject* g = effect.Get();
  if (!g) return;
  g->transform().SetPosition({p.x, p.y, g->transform().position().z});
  g->SetActive(true);
  float duration = 0;
  if (auto* system = g->GetComponentInChildren<engine::ParticleSystem>()) {
    system->Play();
    duration = system->duration;
  }
  engine::Handle<engine::GameObject> handle = effect;
  game.Delay(duration, [handle] {
    if (engine::GameObject* e = handle.Get()) e->SetActive(false);
  });
}

}  // namespace

void TankGame::BulletExplosion(bool hitGround, bool spawnParticles, bool drawBlastWaveParticles, bool fullHit,
                               const std::shared_ptr<Bullet>& bullet, Vehicle* targetVehicle) {
  if (!bullet) return;
  engine::Transform* projectile = bullet->transform.Get();
  if (!projectile) {
    DestroyBullet(bullet, 0);
    return;
  }
  const Variables& vars = variables();
  const BulletDefinition& def = bullet->definition;
  const engine::Vec3 p = projectile->position();
  const engine::Vec2 p2{p.x, p.y};
  const std::string& effects = AudioMap::instance().effectsMixerGroup;

  // 1, 2: sound and impact effect.
  AudioMap::PlayClipAt(hitGround ? "tankShellHitsGround" : "tankHit", p, effects);
  if ((hitGround || spawnParticles) && bullet->bulletObject)
    PlayImpact(*this, hitGround ? bullet->bulletObject->groundHitExplosion : bullet->bulletObject->tankHitExplosion, p);

  // 3: the camera's push and shake, fading with the distance to the player.
  Vehicle* player = PlayerVehicle();
  if (player) {
    engine::Vec3 toPlayer3 = player->transform().position() - p;
    engine::Vec2 toPlayer{toPlayer3.x, toPlayer3.y};
    float range = vars.cameraShakeExplosionRange;
    float u = Finite(vars.cameraShakeExplosionCurve.Evaluate(range > 0 ? toPlayer.Magnitude() / range : 0));
    cameraOffset += toPlayer.Normalized() * (vars.cameraRecoil * u);
    cameraShake += engine::Vec2{1, 1} * (vars.cameraShakeExplosion * u);
  }

  // 4, 5: the blast pushes every vehicle of the other side (and the shooter) once.
  engine::Transform* owner = bullet->owner.Get();
  uint32_t mask = engine::Layers::GetMask({"Scrap", "TankDriver"}) | static_cast<uint32_t>(bullet->hitMask);
  if (owner) mask |= 1u << owner->gameObject().layer();
  if (player && owner == &player->transform()) mask |= engine::Layers::GetMask({"EnemyTankMain", "Flying"});
  std::vector<engine::Handle<Vehicle>> victims;
  std::unordered_set<const Vehicle*> seen;
  const float range = def.damageRange;
  const bool arena = PlayerDataManager::IsSelectedGameModePvP();
  for (const engine::RaycastHit2D& hit : engine::Physics2D::CircleCastAll(p2, range / 2, {1, 0}, 0, mask)) {
    engine::Collider2D* collider = hit.collider.Get();
    if (!collider) continue;
    Vehicle* v = collider->gameObject().GetComponentInParent<Vehicle>();
    if (!v || v == targetVehicle || !owner) continue;
    if (v->gameObject().layer() == owner->gameObject().layer() && &v->transform() != owner) continue;
    if (!seen.insert(v).second) continue;
    victims.emplace_back(v);
    engine::Vec3 r3 = collider->transform().position() - p;
    engine::Vec2 r{r3.x, r3.y};
    float ratio = range > 0 ? r.SqrMagnitude() / (range * range) : 0.0f;
    engine::Vec2 force = r.Normalized() * (def.hitForce * Finite(vars.damageRangeCurve.Evaluate(ratio)));
    if (arena) force = force * 0.5f;
    if (engine::Rigidbody2D* body = collider->attachedRigidbody(); body && force.IsFinite())
      body->AddForce(force, engine::ForceMode2D::Impulse);
  }

  // 6: the ring that shows the blast's reach.
  if (range != 0 && !damageRangePrefab.empty()) {
    if (engine::GameObject* ring = engine::Templates::Instantiate(damageRangePrefab, &transform())) {
      engine::Transform& t = ring->transform();
      t.SetPosition({p.x, p.y, t.position().z});
      t.SetRotation(0);
      if (drawBlastWaveParticles && t.childCount() > 1) t.GetChild(1)->gameObject().SetActive(true);
      StartRoutine(DoDamageRangeAnimation(ring, def));
    }
  }

  // 7: the projectile ends, after its trail has faded.
  float trail = 0;
  if (auto* t = projectile->gameObject().GetComponentInChildren<engine::TrailRenderer>(true)) trail = t->time;
  DestroyBullet(bullet, trail);

  // 8, 9: damage.
  if (targetVehicle) {
    float d = Finite(DoDamage(*bullet, &targetVehicle->transform(), fullHit));
    CheckHatRagdoll(targetVehicle, d);
    if (!(targetVehicle == player && playerInvincible)) {
      if (ForceField* field = targetVehicle->ActiveForceField.Get()) field->Absorb(p2, d);
      else targetVehicle->CurrentHealth -= d;
    }
    return;
  }
  for (const auto& victim : victims) {
    Vehicle* v = victim.Get();
    if (!v) continue;
    float d = Finite(DoDamage(*bullet, &v->transform(), false));
    CheckHatRagdoll(v, d);
    if (v == player && playerInvincible) continue;
    if (ForceField* field = v->ActiveForceField.Get()) field->Absorb(p2, d);
    else v->CurrentHealth -= d;
  }
}

engine::Routine TankGame::BulletExplosionRoutine(bool hitGround, bool spawnParticles, bool drawBlastWaveParticles,
                                                 bool fullHit, std::shared_ptr<Bullet> bullet,
                                                 engine::Handle<TankContainer> target) {
  co_await engine::WaitForSeconds{bullet ? bullet->definition.explosionDelay : 0};
  if (!bullet || !bullet->explodeDelayed || bullet->ended) co_return;
  BulletExplosion(hitGround, spawnParticles, drawBlastWaveParticles, fullHit, bullet,
                  target.Get());
}

void TankGame::BulletExplosionDelayed(bool hitGround, bool spawnParticles, bool drawBlastWaveParticles,
                                      const std::shared_ptr<Bullet>& bullet) {
  StartRoutine(BulletExplosionRoutine(hitGround, spawnParticles, drawBlastWaveParticles, false, bullet, {}));
}
