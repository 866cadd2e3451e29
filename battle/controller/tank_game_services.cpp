// The battle controller's small services: delayed actions, healing over one second, a
// short invincibility, coin pickup, booster use, layers, the analytics names of the
// modes and the boss kill target.
#include <algorithm>

#include "battle/controller/tank_game.h"
#include "core/audio/audio_map.h"
#include "core/player/player_data_manager.h"
#include "engine/core/time.h"
#include "engine/render/particles.h"
#include "engine/scene/templates.h"
#include "vehicles/tank_container.h"

void TankGame::Delay(float t, std::function<void()> action) { StartRoutine(DelayRoutine(t, std::move(action))); }

engine::Routine TankGame::DelayRoutine(float t, std::function<void()> action) {
  co_await engine::WaitForSeconds{t};
  // An empty std::function throws when it is called, so a delay without an action simply runs out.
  if (action) action();
}

void TankGame::GivePlayerHealth(TankContainer* player, float percentage) {
  TankGame* game = instance.Get();
  if (!player || !game) return;
  // The percentage is a fraction of the tank's maximum health: 0.5 on a maximum of 200 asks
  // GiveHealthToPlayer for 100 points, spread over its steps.
  game->StartRoutine(game->GiveHealthToPlayer(player, player->Stats().health * percentage));
  AudioMap::PlayClipAt("revive", player->transform().position(), AudioMap::instance().effectsMixerGroup);
  game->PlayHealSparkle(player);
}

void TankGame::PlayHealSparkle(TankContainer* player) {
  if (!player || sparkleParticlePrefab.empty()) return;
  if (engine::GameObject* sparkle = engine::Templates::Instantiate(sparkleParticlePrefab, &player->transform())) {
    engine::Transform& t = sparkle->transform();
    t.SetLocalPosition(t.localPosition() + engine::Vec3{0, -2, 0});
    // A sparkle without a particle system still needs a lifetime, so it is removed after one
    // second.
    float duration = 1;
    if (auto* system = sparkle->GetComponentInChildren<engine::ParticleSystem>()) {
      system->Play();
      duration = system->duration;
    }
    engine::Destroy(sparkle, duration);
  }
}

engine::Routine TankGame::GiveHealthToPlayer(engine::Handle<TankContainer> player, float health) {
  // The second is counted in physics steps, so the healing never runs a step too many.
  float step = engine::Time::fixedDeltaTime();
  // The small subtraction absorbs float error: at a step of 0.02 a quotient a hair above 50 still
  // rounds up to 50, not 51. A step that doesn't divide the second rounds up, so 0.03 gives 34
  // steps. A zero step heals nothing and avoids the division.
  int steps = step > 0 ? static_cast<int>(std::ceil(1.0f / step - 1e-4f)) : 0;
  for (int i = 0; i < steps; ++i) {
    // The tank can be destroyed between two steps, so the handle is resolved again each time and
    // the healing ends once it is empty.
    TankContainer* p = player.Get();
    if (!p) co_return;
    p->CurrentHealth = std::min(p->CurrentHealth + health * step, p->Stats().health);
    co_await engine::WaitForFixedUpdate{};
  }
}

engine::Routine TankGame::PlayerInvincible(float seconds) {
  playerInvincible = true;
  co_await engine::WaitForSeconds{seconds};
  playerInvincible = false;
}

void TankGame::AddCoins(int coins, bool sync, bool cloudSync) {
  // The battle's own tally grows along with the profile's balance; the two flags concern the
  // profile alone.
  coinsGotten += coins;
  PlayerDataManager::AddCoins(coins, sync, cloudSync);
}

void TankGame::CollectCoin(engine::Transform& from) {
  OnCoinsFlown.Invoke(1, &from);
  AddCoins(1, false, false);
}

void TankGame::DoBooster(Vehicle* v) {
  TankGame* game = instance.Get();
  if (!v || !game || v->Booster.type == BoosterGameplayType::None) return;
  engine::Routine routine = v->UseBooster();
  // The booster's routine runs on the controller, not on the vehicle, and an invalid one is never
  // started.
  if (routine.valid()) game->StartRoutine(std::move(routine));
}

void TankGame::SetPlayerBooster() {
  TankContainer* player = playerTankContainer.Get();
  if (!player || !playerTank) return;
  player->SetTankBooster(PlayerDataManager::GetSelectedBooster(*playerTank));
}

void TankGame::FlipTank(TankContainer* tank) {
  if (tank) tank->Flip();
}

void TankGame::SetLayerRecursive(engine::Transform* t, int layer) {
  if (!t) return;
  t->gameObject().SetLayer(layer);
  for (int i = 0; i < t->childCount(); ++i) SetLayerRecursive(t->GetChild(i), layer);
}

void TankGame::AddScrap(int count) {
  // The count is changed by a read and a write, so the lock keeps two releases from losing one.
  std::lock_guard<std::mutex> lock(scrapCountLock);
  currentScrapCount += count;
}

int TankGame::GetBossKillCount(int stage) const {
  if (stage < 0) return 0;
  // Classic grows with the square of the stage: 10, 25, then 50 kills for stages 0, 1 and 2. The
  // other modes go 5, 7, 9 and stop at 35 from stage 15 on.
  if (PlayerDataManager::SelectedGameMode == GameMode::Classic) return 5 * (stage + 1) * (stage + 1) + 5;
  return std::min(2 * stage + 5, 35);
}

float TankGame::StageProgress() const {
  int needed = GetBossKillCount(stagesCleared);
  // Ten kills in Classic stage 1 give 10 / 25 = 0.4. The result isn't capped, so kills beyond the
  // target take it above 1.
  return needed > 0 ? static_cast<float>(enemiesKilled) / static_cast<float>(needed) : 0.0f;
}
