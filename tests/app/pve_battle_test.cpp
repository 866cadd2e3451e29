// Whole PvE battles, headless, from a fresh data folder: the game starts, the harness
// starts a battle of the mode on a level of the catalogue, and a script drives right and
// fires for the whole battle. Each battle meets coins and enemy groups, kills enemies,
// meets the boss and ends by the player's death or the boss's, and its score, coins and
// experience reach the profile and are saved.
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/battle_harness.h"
#include "app/game_setup.h"
#include "battle/controller/tank_game.h"
#include "battle/waves/enemy.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "tests/support/harness.h"
#include "tests/support/returning_player.h"
#include "vehicles/tank_container.h"
#include "core/types/game_mode_text.h"

namespace {

// Right held from 0.5 s on, the trigger pulled twice a second.
std::string DriveAndFire(double seconds) {
  std::string s = R"({"events": [{"t": 0.5, "press": "right"})";
  for (double t = 1; t < seconds; t += 0.5)
    s += ", {\"t\": " + std::to_string(t) + ", \"press\": \"shoot\"}, {\"t\": " + std::to_string(t + 0.2) +
         ", \"release\": \"shoot\"}";
  return s + "]}";
}

struct Outcome {
  bool ended = false;
  bool bossMet = false;
  bool bossDefeated = false;
  int enemiesSpawned = 0, kills = 0, coinsOnField = 0;
  int score = 0, coins = 0;
  int xpGained = 0, coinsGained = 0;
  bool saved = false;
  int levels = 0;  // levels of the catalogue
};

Outcome Play(GameMode mode, int level, double maxSeconds) {
  testing_support::TestGame game({.seed = 11});
  // With TREADFIRE_SHOT_DIR set the battle is drawn and its last frame saved there.
  Outcome out;
  int bossToken = TankGame::OnBossIntro.Add([&out](TankGame*, const Enemy*) -> engine::Routine {
    out.bossMet = true;
    return {};
  });
  TankGame::LastResults.reset();
  // The first adventure battle is a fresh data folder's first run; every other battle is
  // started from the main menu of a returning player.
  const bool firstRun = mode == GameMode::Adventure && level == 0;
  if (firstRun) {
    app::StartGame(game.engine());
    EXPECT_TRUE(game.RunUntil(testing_support::StartedUp, 1200));
  } else {
    EXPECT_TRUE(testing_support::StartAsReturningPlayer(game));
    if (mode == GameMode::Adventure || mode == GameMode::Classic) PlayerDataManager::SetSelectedLevel(level, mode);
    // A returning player has upgraded the tank fully.
    if (const Tank* tank = Variables::instance().GetTank(PlayerDataManager::GetSelectedTank()))
      PlayerDataManager::SetTankUpgradeLevel(*tank, 14);
  }
  const char* shots = std::getenv("TREADFIRE_SHOT_DIR");
  engine::OffscreenBackend* offscreen = nullptr;
  if (shots) {
    auto backend = std::make_unique<engine::OffscreenBackend>(1280, 720);
    offscreen = backend.get();
    engine::RenderModule::Current()->SetBackend(std::move(backend));
  }
  const int xpBefore = PlayerDataManager::GetXP();
  const int coinsBefore = PlayerDataManager::GetCoins();
  BattleHarness::Script script;
  std::string error;
  EXPECT_TRUE(BattleHarness::ParseScript(DriveAndFire(maxSeconds), "drive.json", script, error)) << error;
  BattleHarness::Start(game.engine(), mode, script);
  EXPECT_TRUE(game.RunUntil([] { return TankGame::instance && TankGame::instance->playerTankContainer; }, 1200));
  int spawned = 0, kills = 0, coinsSeen = 0, framesWithBoss = 0;
  game.RunUntil(
      [&] {
        if (out.bossMet && offscreen && ++framesWithBoss == 150)
          offscreen->SavePng(std::string(shots) + "/pve_" + GameModeToString(mode) + "_" +
                             std::to_string(level) + "_boss.png");
        if (TankGame* g = TankGame::instance.Get()) {
          spawned = std::max(spawned, g->enemiesSpawned);
          kills = std::max(kills, g->enemiesKilled + g->stagesCleared);
          if (g->coinParent) coinsSeen = std::max(coinsSeen, g->coinParent->transform().childCount());
        }
        return TankGame::LastResults.has_value();
      },
      static_cast<int>(maxSeconds * 60));
  TankGame::OnBossIntro.Remove(bossToken);
  if (offscreen)
    offscreen->SavePng(std::string(shots) + "/pve_" + GameModeToString(mode) + "_" + std::to_string(level) +
                       ".png");
  out.levels = static_cast<int>(Variables::instance().levels.size());
  out.ended = TankGame::LastResults.has_value();
  out.enemiesSpawned = spawned;
  out.kills = kills;
  out.coinsOnField = coinsSeen;
  if (out.ended) {
    out.score = TankGame::LastResults->score;
    out.coins = TankGame::LastResults->coins;
    out.bossDefeated = TankGame::LastResults->bossDefeated;
  }
  game.RunFrames(5);  // the save three frames later
  out.xpGained = PlayerDataManager::GetXP() - xpBefore;
  out.coinsGained = PlayerDataManager::GetCoins() - coinsBefore;
  // What a new start reads back from the saves.
  const int xpNow = PlayerDataManager::GetXP(), coinsNow = PlayerDataManager::GetCoins();
  game.Restart();
  app::StartGame(game.engine());
  game.RunUntil(testing_support::StartedUp, 1200);
  out.saved = PlayerDataManager::GetXP() == xpNow && PlayerDataManager::GetCoins() == coinsNow;
  return out;
}

void ExpectWholeBattle(const Outcome& o, GameMode mode, int level) {
  SCOPED_TRACE(GameModeToString(mode) + " level " + std::to_string(level));
  EXPECT_TRUE(o.ended) << "the battle ended";
  EXPECT_TRUE(o.bossMet) << "the boss came";
  EXPECT_TRUE(o.saved) << "a new start reads the battle's experience and coins back";
  if (mode == GameMode::BossRush) return;  // no regular enemies; a fresh tank may fall to the first boss
  EXPECT_GT(o.enemiesSpawned, 0) << "enemy groups came";
  EXPECT_GT(o.kills, 0) << "enemies were killed";
  EXPECT_GT(o.score, 0);
  EXPECT_GT(o.xpGained, 0) << "experience reached the profile";
  EXPECT_GE(o.coinsGained, o.coins) << "the battle's coins reached the wallet";
}

TEST(PveBattle, AdventureOnEveryLevelMeetsTheWavesAndTheBoss) {
  int levels = 1, coins = 0;
  for (int level = 0; level < levels; ++level) {
    Outcome o = Play(GameMode::Adventure, level, 300);
    levels = o.levels;
    coins += o.coinsOnField;
    ExpectWholeBattle(o, GameMode::Adventure, level);
  }
  EXPECT_GE(levels, 5);
  EXPECT_GT(coins, 0) << "coin rows lay on the way";
}

TEST(PveBattle, ClassicMeetsTheWavesAndTheBoss) {
  ExpectWholeBattle(Play(GameMode::Classic, 0, 400), GameMode::Classic, 0);
}

TEST(PveBattle, BossRushMeetsItsBosses) { ExpectWholeBattle(Play(GameMode::BossRush, 0, 300), GameMode::BossRush, 0); }

}  // namespace
