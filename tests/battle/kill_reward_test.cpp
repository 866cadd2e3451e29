/*
 * Checks what a kill pays and what becomes of the destroyed vehicle. The first fixture calls
 * AddScore on bare vehicles and compares coins, points, XP and the stage count. The second loads
 * an Adventure battle, wrecks tanks through DestroyVehicle and follows their debris, fade, smoke
 * and the player's thrown driver, and also collects a coin. Battle state such as the live debris
 * count or the enemy list is set by hand just before the call that reads it.
 */
#include "core/save/tank_prefs.h"
#include "core/types/enum_text.h"
#include "engine/core/layers.h"
#include "engine/physics/collider2d.h"
#include "tests/battle/pve_test_support.h"
#include "vehicles/behaviours/contact_behaviours.h"

namespace {

class KillReward : public battle_test::BattleTest {
 protected:
  // The vehicle carries nothing but an enemy record with its reward, which is what separates it
  // from the arena tank that pays nothing.
  Vehicle* Enemy(int scoreReward) {
    auto* v = engine::GameObject::Create("Enemy")->AddComponent<Vehicle>();
    auto record = std::make_shared<::Enemy>();
    record->settings.scoreReward = scoreReward;
    v->Enemy = record;
    return v;
  }
};

TEST_F(KillReward, ByModeAndStage) {
  struct Case {
    GameMode mode;
    int stage, reward;
    int coins, points, stageAfter;
  };
  // Points are the reward times stage + 1 in Adventure and Boss Rush, so 10 at stage 2 gives 30,
  // while Classic ignores the stage. Coins equal the plain reward in Adventure, the reward times
  // the level's rate in Classic (10 * 3), and the stage reward times stage + 1 in Boss Rush (100 *
  // 2 at stage 1). Only a Boss Rush kill moves the stage on.
  const Case cases[] = {
      {GameMode::Adventure, 0, 10, 10, 10, 0},  {GameMode::Adventure, 2, 10, 10, 30, 2},
      {GameMode::Classic, 0, 10, 30, 10, 0},    {GameMode::Classic, 2, 10, 30, 10, 2},
      {GameMode::BossRush, 0, 50, 100, 50, 1},  {GameMode::BossRush, 1, 50, 200, 100, 2},
  };
  catalogue->bossRushStageReward = 100;
  // The selected level must be the one whose coin rate is changed on the next line, or the Classic
  // rows would be paid at another rate.
  PlayerDataManager::SetSelectedLevel(1, GameMode::Classic);
  catalogue->levels.at(1).coinsPerScore = 3;
  Install();
  for (const Case& c : cases) {
    PlayerDataManager::SelectedGameMode = c.mode;
    tankGame->stagesCleared = c.stage;
    tankGame->score = 0;
    tankGame->coinsGotten = 0;
    // XP adds up over the cases, so each one is judged by the difference.
    int xp = PlayerDataManager::GetXP();
    int raised = 0;
    // The listener captures a local of this pass by reference, so it has to be removed before the
    // pass ends.
    int token = TankGame::OnScoreAdded.Add([&](int p) { raised += p; });
    // Cleared first so that a true value afterwards can only come from this kill.
    TankPrefs::SavingEOF = false;
    tankGame->AddScore(Enemy(c.reward));
    TankGame::OnScoreAdded.Remove(token);
    std::string at = std::string(EnumName(c.mode)) + " stage " + std::to_string(c.stage);
    EXPECT_EQ(tankGame->coinsGotten, c.coins) << at;
    EXPECT_EQ(tankGame->score, c.points) << at;
    EXPECT_EQ(raised, c.points) << at;
    EXPECT_EQ(PlayerDataManager::GetXP() - xp, c.points) << at;
    EXPECT_EQ(tankGame->stagesCleared, c.stageAfter) << at;
    EXPECT_TRUE(TankPrefs::SavingEOF) << at << ": a deferred save is asked for";
  }
}

TEST_F(KillReward, ThePlayersVehicleAndArenaTanksPayNothing) {
  // A vehicle without an enemy record: no points, coins or XP, and no save is asked for.
  auto* v = engine::GameObject::Create("Arena tank")->AddComponent<Vehicle>();
  TankPrefs::SavingEOF = false;
  int xp = PlayerDataManager::GetXP();
  tankGame->AddScore(v);
  EXPECT_EQ(tankGame->score, 0);
  EXPECT_EQ(tankGame->coinsGotten, 0);
  EXPECT_EQ(PlayerDataManager::GetXP(), xp);
  EXPECT_FALSE(TankPrefs::SavingEOF);
}

class Wreck : public battle_test::PveTest {
 protected:
  // Relies on the turret being first in the scrap list; the list must not be empty.
  Scrap* Turret(Vehicle* v) { return v->scraps.front().Get(); }
};

TEST_F(Wreck, DebrisDetailFollowsTheLiveCount) {
  // Normal starts its fade routine at once but stays opaque for enemyScrapDuration;
  // FadeOnCollision waits for a contact; FadeImmediate is fading out within half a second.
  enum class Mode { Normal, FadeOnCollision, FadeImmediate };
  struct Case {
    int live;
    Mode mode;
  };
  Load(GameMode::Adventure, true);
  // The cases sit on both edges of the middle band: 23 live pieces is still Normal, 24 to 41 fade
  // on contact, and 42 fades at once. The count that decides is the one before this wreck adds its
  // own pieces.
  for (Case c : {Case{23, Mode::Normal}, Case{24, Mode::FadeOnCollision}, Case{41, Mode::FadeOnCollision},
                 Case{42, Mode::FadeImmediate}}) {
    auto enemy = MakeEnemy(14, 1);
    Vehicle* v = enemy->vehicleContainer.Get();
    const int pieces = static_cast<int>(v->scraps.size());
    tankGame->currentScrapCount = c.live;
    tankGame->DestroyVehicle(v, 1, false);
    EXPECT_EQ(tankGame->currentScrapCount, c.live + pieces) << c.live;
    Scrap* turret = Turret(v);
    EXPECT_EQ(turret->IsFadingOut(), c.mode != Mode::FadeOnCollision) << c.live;
    game.RunSeconds(0.5);
    // IsFadingOut is true for both Normal and FadeImmediate, so only the opacity after half a
    // second tells them apart.
    float alpha = turret->sprite->material().color.a;
    if (c.mode == Mode::Normal) { EXPECT_FLOAT_EQ(alpha, 1) << c.live; }
    if (c.mode == Mode::FadeImmediate) { EXPECT_LT(alpha, 0.9f) << c.live; }
    engine::Destroy(&v->gameObject());
    game.RunFrames(1);
    EXPECT_EQ(tankGame->currentScrapCount, c.live) << "destroying the wreck uncounts its pieces";
  }
}

TEST_F(Wreck, EnemyWreckWaitsThenFadesThenGoes) {
  Load(GameMode::Adventure, true);
  const Variables& vars = TankGame::variables();
  auto enemy = AddEnemy(14, 1);
  // A handle rather than a pointer, because the last check asks whether the vehicle still exists
  // after its removal.
  engine::Handle<Vehicle> v = enemy->vehicleContainer;
  tankGame->DestroyVehicle(v.Get(), 1, true);
  game.RunFrames(1);
  auto alpha = [&] { return v->spriteRenderers.front()->sharedMaterial()->color.a; };
  // Stops 0.1 s short of the end of the wait, when the wreck must still be fully opaque.
  game.RunSeconds(vars.enemyScrapDuration - 0.1);
  ASSERT_TRUE(v);
  EXPECT_FLOAT_EQ(alpha(), 1);
  // The 0.1 s uses up the rest of the wait and half the fade time follows, which puts the opacity
  // near 0.5.
  game.RunSeconds(0.1 + vars.enemyScrapFadeOutTime / 2);
  EXPECT_NEAR(alpha(), 0.5f, 0.05f);
  EXPECT_EQ(v->spriteRenderers.back()->sharedMaterial(), v->spriteRenderers.front()->sharedMaterial())
      << "one material fades every part";
  game.RunSeconds(vars.enemyScrapFadeOutTime / 2 + 0.1);
  EXPECT_FALSE(v) << "the wreck is removed";
}

TEST_F(Wreck, BlackSmokeOnlyWithFewEnemiesAround) {
  Load(GameMode::Adventure, true);
  for (int listed : {5, 6}) {
    tankGame->enemies.clear();
    // Empty records are enough, as the smoke depends on how many enemies are listed: five still
    // allow it, six do not. No frame is run while these records without vehicles are in the list.
    for (int i = 0; i < listed; ++i) tankGame->enemies.push_back(std::make_shared<::Enemy>());
    auto enemy = MakeEnemy(14, 1);
    Vehicle* v = enemy->vehicleContainer.Get();
    tankGame->DestroyVehicle(v, 1, false);
    EXPECT_EQ(v->blackSmoke->isPlaying(), listed <= 5) << listed;
    engine::Destroy(&v->gameObject());
  }
  tankGame->enemies.clear();
}

TEST_F(Wreck, ThePlayersDriverFliesAndTheCameraFollowsHim) {
  Load(GameMode::Adventure, true);
  TankContainer* player = Player();
  // Fetched before the tank is destroyed, since the ragdoll is then moved from the tank to the
  // battle object.
  engine::Transform* ragdoll = player->driverRagdoll.Get();
  tankGame->DestroyVehicle(player, 1, false);
  EXPECT_EQ(tankGame->cameraFollowTransform.Get(), ragdoll);
  EXPECT_EQ(ragdoll->parent(), &tankGame->transform());
  EXPECT_TRUE(ragdoll->gameObject().activeSelf());
  ASSERT_NE(ragdoll->gameObject().GetComponent<PlayOnCollision>(), nullptr);
  EXPECT_EQ(ragdoll->gameObject().GetComponent<PlayOnCollision>()->audioName, "bodyThud");
  EXPECT_TRUE(player->IsAliveStuffDisabled());
}

TEST_F(Wreck, ACoinPaysOnceAndOnlyThePlayersSide) {
  Load(GameMode::Adventure, true);
  engine::GameObject* coin = engine::Templates::Instantiate("coin", &tankGame->transform());
  ASSERT_NE(coin, nullptr);
  // The layer decides who may collect the coin; its name also serves as the object's name.
  auto makeCollider = [](const char* layer) {
    auto* g = engine::GameObject::Create(layer);
    g->SetLayer(engine::Layers::NameToLayer(layer));
    return g->AddComponent<engine::BoxCollider2D>();
  };
  auto* enemySide = makeCollider("PlayerTankRight");
  auto* wheel = makeCollider("PlayerTank");
  auto* hull = makeCollider("PlayerTank");
  int before = tankGame->coinsGotten;
  Coin* c = coin->GetComponent<Coin>();
  c->OnTriggerEnter2D(*enemySide);
  EXPECT_EQ(tankGame->coinsGotten, before);
  c->OnTriggerEnter2D(*wheel);
  // The coin is still there for this call, as it is only gone a frame later, so it has to remember
  // that it has paid.
  c->OnTriggerEnter2D(*hull);  // a second collider of the tank in the same step
  EXPECT_EQ(tankGame->coinsGotten, before + 1);
  game.RunFrames(1);
  EXPECT_EQ(tankGame->transform().Find("coin"), nullptr);
}

}  // namespace
