// Fixtures of the PvE flow tests: the battle scene with a running Adventure (or other PvE)
// battle, enemies and bosses made from a catalogue tank's template with an Enemy record,
// and capture of the results handed to the game-over screen and of the revive choice.
#pragma once

#include <memory>
#include <optional>

#include "battle/waves/enemy.h"
#include "services/analytics/tank_analytics.h"
#include "services/sdk/pelmar_ad_client.h"
#include "tests/battle/battle_test_support.h"

namespace battle_test {

class PveTest : public BattleSceneTest {
 protected:
  void SetUp() override {
    TankAnalytics::recorded.clear();
    PelmarAdClient::Instance()->recent.clear();
    resultsToken = TankGame::OnBattleResults.Add([this](const TankGame::BattleResults& r) {
      results = r;
      ++resultsCount;
    });
  }
  void TearDown() override {
    TankGame::OnBattleResults.Remove(resultsToken);
    if (reviveToken >= 0) TankGame::OnGameEnd.Remove(reviveToken);
    BattleSceneTest::TearDown();
  }

  // The revive offer is answered: taken when `take`.
  void AnswerRevive(bool take) {
    reviveToken = TankGame::OnGameEnd.Add([take](TankGame* g, GameMode) -> engine::Routine {
      if (take) g->ReviveUsed = true;
      return {};
    });
  }

  // A vehicle of the catalogue's second tank with an Enemy record of enemy type `type`.
  std::shared_ptr<Enemy> MakeEnemy(float x, int scoreReward, int type = 0) {
    const Variables& vars = TankGame::variables();
    const Tank& tank = vars.tanks.at(1);
    float y = tankGame->GetGroundHeight(x, false) + 2;
    engine::GameObject* g = engine::Templates::Instantiate(tank.prefab, &tankGame->transform(), {x, y, 0}, 0);
    auto* v = g ? g->GetComponent<TankContainer>() : nullptr;
    if (!v) return nullptr;
    v->SetStats(tank.GetProgression(0, 14));
    auto enemy = std::make_shared<Enemy>();
    enemy->settings = vars.enemies.at(static_cast<size_t>(type));
    enemy->settings.scoreReward = scoreReward;
    enemy->typeIndex = type;
    enemy->vehicleContainer = v;
    v->Enemy = enemy;
    return enemy;
  }
  std::shared_ptr<Enemy> AddEnemy(float x, int scoreReward) {
    auto e = MakeEnemy(x, scoreReward);
    tankGame->enemies.push_back(e);
    ++tankGame->enemyCountByType[0];
    return e;
  }
  std::shared_ptr<Enemy> AddBoss(float x, int scoreReward) {
    tankGame->boss = MakeEnemy(x, scoreReward);
    ++tankGame->enemyCountByType[0];
    return tankGame->boss;
  }

  int Count(const std::string& name, const std::string& param = "", const std::string& value = "") const {
    int n = 0;
    for (const auto& e : TankAnalytics::recorded)
      if (e.name == name && (param.empty() || e.Get(param) == value)) ++n;
    return n;
  }
  int StageEvents(const std::string& position) const {
    int n = 0;
    for (const auto& line : PelmarAdClient::Instance()->recent)
      if (line.rfind("Stage/", 0) == 0 && line.find("/" + position) != std::string::npos) ++n;
    return n;
  }

  std::optional<TankGame::BattleResults> results;
  int resultsCount = 0;
  int resultsToken = -1;
  int reviveToken = -1;
};

}  // namespace battle_test
