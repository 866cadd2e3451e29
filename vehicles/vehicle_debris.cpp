// Vehicle: the debris release at destruction. Each debris piece becomes a free physics
// object on layer "Scrap", is counted by the battle and flies off with a random push.
#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "vehicles/battle_link.h"
#include "vehicles/vehicle.h"

void Vehicle::DetachScraps(engine::Transform*, float forceFactor, ScrapMode scrapMode) {
  StartRoutine(DetachScrapsRoutine(forceFactor, scrapMode));
}

engine::Routine Vehicle::DetachScrapsRoutine(float forceFactor, ScrapMode scrapMode) {
  const float push = Enemy ? battle_link::EnemySpeedWhileAttacking(*this) * 0.75f : 0.0f;
  const int scrapLayer = engine::Layers::NameToLayer("Scrap");
  for (auto& handle : scraps) {
    Scrap* piece = handle.Get();
    if (!piece) continue;
    if (piece->sprite) piece->sprite->SetEnabled(true);
    piece->gameObject().SetLayer(scrapLayer);
    if (engine::Rigidbody2D* body = piece->body.Get()) {
      // A sleeping body stays where it was made while the vehicle drives on: it is put
      // where its piece now is before its collider is built against it, or the collider
      // would sit as far from the piece as the vehicle has travelled.
      engine::Vec3 at = body->transform().position();
      body->SetPosition({at.x, at.y});
      body->SetRotation(body->transform().rotation());
      body->SetSimulated(true);
    }
    if (piece->collider2d) piece->collider2d->SetEnabled(true);
    piece->SetActive(scrapMode);
    float u1 = engine::Random::Gameplay().Value();
    float u2 = engine::Random::Gameplay().Value();
    float u3 = engine::Random::Gameplay().Value();
    if (piece->body) {
      piece->body->AddForce(engine::Vec2{(u1 - 0.5f) * -70.0f, (u2 + 1) * 150.0f} * forceFactor);
      piece->body->AddTorque((u3 - 0.5f) * 20.0f * forceFactor);
      if (push != 0) piece->body->AddForce({-push, 0}, engine::ForceMode2D::Impulse);
    }
  }
  co_await engine::NextFrame{};
}
