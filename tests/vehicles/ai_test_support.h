// Fixtures of the arena AI tests: a battle controller on a plain object with flat ground
// and two blockers, AI settings with known numbers (no random spread, linear curves) and
// tank bodies of the first catalogue tank placed by hand.
#pragma once

#include <memory>

#include "engine/core/random.h"
#include "tests/battle/battle_test_support.h"
#include "vehicles/ai/ai_behaviour.h"
#include "vehicles/ai/ai_controller.h"

namespace ai_test {

class AITest : public battle_test::BattleTest {
 protected:
  static constexpr float kBack = -40, kFront = 40;

  void SetUp() override {
    BattleTest::SetUp();
    PlayerDataManager::SelectedGameMode = GameMode::Arena2v2;
    Variables::Hill flat;
    flat.mode = Variables::Hill::Mode::Sin;
    OnlyHill(flat);
    back = engine::GameObject::Create("Back");
    front = engine::GameObject::Create("Front");
    back->transform().SetPosition({kBack, 0, 0});
    front->transform().SetPosition({kFront, 0, 0});
    tankGame->backBlockerContainer = &back->transform();
    tankGame->frontBlockerContainer = &front->transform();
    settings = std::make_shared<AISettings>(Known());
    controller = std::make_shared<AIController>();
    controller->settings = settings.get();
    controller->Init();
  }
  void TearDown() override {
    controller.reset();
    BattleTest::TearDown();
  }

  static AIProfileSettings Profile(AI::Behaviour kind) {
    AIProfileSettings p;
    p.type = kind;
    p.stationaryCheckTime = 1;
    p.stationaryDistanceMax = 0.5f;
    p.targetReachedRadius = 1.5f;
    p.preferDistance = {5, 12};
    p.useBoosterTime = {100, 100};
    p.changeBehaviourTime = {100, 100};
    p.useRepairKitAtHealth = 0.5f;
    p.useForceFieldAtHealth = 0.5f;
    p.useAirstrikeDistance = {5, 15};
    return p;
  }
  static AISettings Known() {
    AISettings s;
    s.curveVarianceMax = 0;
    for (auto* c : {&s.shootReactionCurve, &s.afterShootDelayCurve, &s.boosterLocationPrecisionCurve,
                    &s.closeToTargetPrecisionCurve})
      *c = engine::AnimationCurve::Linear(0, 0, 1, 1);
    s.shootReactionDelay = {0.2f, 1.0f};
    s.afterShootDelay = {0.4f, 2.0f};
    s.useBoosterTargetRadius = {1, 3};
    s.startAsProfile = AI::Behaviour::Defensive;
    for (const auto& [kind, name] : EnumText<AI::Behaviour>::entries) s.profiles.push_back(Profile(kind));
    return s;
  }

  // A tank body at (x, y) with full health; the booster given.
  TankContainer* Tank(float x, float y = 2, BoosterGameplayType booster = BoosterGameplayType::None) {
    const ::Tank& tank = catalogue->tanks.front();
    engine::GameObject* g = engine::Templates::Instantiate(tank.prefab, &object->transform(), {x, y, 0}, 0);
    TankContainer* body = g ? g->GetComponent<TankContainer>() : nullptr;
    if (body) {
      body->SetStats(tank.GetProgression(0, 14));
      body->BulletDef = tank.bullet;
      body->Booster.type = booster;
    }
    return body;
  }
  AIController::Record Record(AI::Team team, Vehicle* v, int rating = 500) {
    return std::make_shared<AIController::TankData>(team, v, rating);
  }
  // A one-against-one field: the player (team Left) at px and one opponent at ox.
  void OneAgainstOne(float px, float ox, BoosterGameplayType booster = BoosterGameplayType::None) {
    player = Record(AI::Team::Left, Tank(px));
    opponent = Record(AI::Team::Right, Tank(ox, 2, booster));
    controller->AddPlayers(player, {opponent});
    ai = controller->aiBehaviours.front();
  }

  engine::GameObject* back = nullptr;
  engine::GameObject* front = nullptr;
  std::shared_ptr<AISettings> settings;
  std::shared_ptr<AIController> controller;
  AIController::Record player, opponent;
  std::shared_ptr<AIBehaviour> ai;
};

}  // namespace ai_test
