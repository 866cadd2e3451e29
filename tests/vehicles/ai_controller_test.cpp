// The arena AI's shared layer: difficulty and curves, the stationary detector, teams and
// AIs, leaders, points of interest and the uphill shooting positions.
#include <cmath>

#include "tests/vehicles/ai_test_support.h"

namespace {

using ai_test::AITest;

// The factor is rating / 999 held between 0 and 1: 500 gives about 0.5005, while 5000 stops at 1
// and -20 at 0.
TEST_F(AITest, DifficultyFollowsTheRating) {
  struct Case {
    int rating;
    float factor;
  };
  const Case cases[] = {{0, 0}, {500, 500.0f / 999.0f}, {999, 1}, {5000, 1}, {-20, 0}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(AIBehaviour::DifficultyOf(c.rating), c.factor) << c.rating;
}

TEST_F(AITest, CurvesRunFromTheRangesMaximumToItsMinimumWithASpread) {
  OneAgainstOne(-10, 10);
  const MinMaxFloat range{0.2f, 1.0f};
  const engine::AnimationCurve linear = engine::AnimationCurve::Linear(0, 0, 1, 1);
  struct Case {
    float difficulty, value;
  };
  const Case cases[] = {{0, 1.0f}, {1, 0.2f}, {0.5f, 0.6f}, {0.25f, 0.8f}};
  for (const Case& c : cases) {
    ai->DifficultyFactor = c.difficulty;
    EXPECT_NEAR(ai->EvaluateCurve(linear, range), c.value, 1e-5f) << c.difficulty;
  }
  // The spread is a share of the range's width: 0.1 * 0.8 = 0.08 either way, so around 0.6 the
  // draws lie between 0.52 and 0.68. The 1e-5 allows for float rounding.
  settings->curveVarianceMax = 0.1f;
  ai->DifficultyFactor = 0.5f;
  for (int i = 0; i < 50; ++i) {
    float v = ai->EvaluateCurve(linear, range);
    EXPECT_GE(v, 0.6f - 0.08f - 1e-5f);
    EXPECT_LE(v, 0.6f + 0.08f + 1e-5f);
  }
  // At full difficulty the middle is already the minimum, so a draw below it would fall to 0.12
  // without the clamp.
  ai->DifficultyFactor = 1;
  for (int i = 0; i < 50; ++i) EXPECT_GE(ai->EvaluateCurve(linear, range), 0.2f) << "clamped into the range";
}

TEST_F(AITest, TheStationaryDetectorJudgesEachPeriod) {
  TankContainer* v = Tank(0);
  auto r = Record(AI::Team::Left, v);
  r->SetDataFromProfile(Profile(AI::Behaviour::Defensive));  // 1 s, 0.5 units
  // An eighth of a second is exact in binary, so adding it up brings no rounding that could shift
  // the end of a period.
  const float dt = 0.125f;
  auto step = [&](float dx) {
    v->transform().SetPosition(v->transform().position() + engine::Vec3{dx, 0, 0});
    r->Update(dt);
  };
  for (int i = 0; i < 9; ++i) step(0.01f);  // 0.09 units in the first period
  EXPECT_TRUE(r->IsStationary);
  // These seven steps already cover 1.4 units, far over the 0.5 limit, yet the old verdict must
  // stand. The eighth step completes the second period and changes it.
  for (int i = 0; i < 7; ++i) step(0.2f);
  EXPECT_TRUE(r->IsStationary) << "judged only at the end of a period";
  step(0.2f);
  EXPECT_FALSE(r->IsStationary) << "1.6 units in the second period";
  // Once disabled, the record must stop following the tank, which is moved to x = 30 to prove it.
  // Disabling also leaves the tank's speed at 0.
  r->Disable();
  engine::Vec2 last = r->Position();
  v->transform().SetPosition({30, 2, 0});
  EXPECT_FLOAT_EQ(r->Position().x, last.x) << "a disabled record keeps its last position";
  EXPECT_FLOAT_EQ(v->Speed, 0);
}

TEST_F(AITest, AddPlayersInOneAgainstOne) {
  OneAgainstOne(-10, 10);
  ASSERT_EQ(controller->allPlayers.size(), 2u);
  EXPECT_EQ(player->id, 0);
  EXPECT_EQ(opponent->id, 1);
  EXPECT_EQ(controller->redTeam.size(), 1u);
  EXPECT_EQ(controller->blueTeam.size(), 1u);
  // Two records but one AI: the player is listed among the players and on a team, yet gets no
  // behaviour.
  ASSERT_EQ(controller->AiCount(), 1);
  // Started with the settings' start profile, a lone tank is its side's last and turns
  // Aggressive in its first decision (the constructor's).
  EXPECT_EQ(ai->CurrentBehaviour, AI::Behaviour::Aggressive);
  EXPECT_EQ(*controller->GetClosestAlly(*opponent), *opponent) << "a lone AI is its own ally";
  // AddPlayers gives the player's record profile data too, so that its stationary detector has a
  // period to work with.
  EXPECT_FLOAT_EQ(player->stationaryCheckTime, Profile(AI::Behaviour::Defensive).stationaryCheckTime);

}

TEST_F(AITest, AddPlayersInTwoAgainstTwo) {
  player = Record(AI::Team::Left, Tank(-30));
  auto ally = Record(AI::Team::Left, Tank(-25));
  auto a = Record(AI::Team::Right, Tank(25));
  auto b = Record(AI::Team::Right, Tank(28));
  controller->AddPlayers(player, {ally, a, b});
  // Ids follow the order of the arguments, with the player at 0. The AI list leaves the player
  // out, so the AI of record id sits at index id - 1.
  EXPECT_EQ(ally->id, 1);
  EXPECT_EQ(a->id, 2);
  EXPECT_EQ(b->id, 3);
  ASSERT_EQ(controller->AiCount(), 3);
  EXPECT_EQ(controller->aiBehaviours[0]->self, ally);
  EXPECT_EQ(controller->aiBehaviours[0]->Forward, AI::Direction::Right);
  for (auto& behaviour : controller->aiBehaviours) EXPECT_EQ(behaviour->CurrentBehaviour, AI::Behaviour::Aggressive);
  EXPECT_EQ(controller->GetEnemyLeader(*player), a) << "the opponent furthest toward the player's side";
  EXPECT_EQ(controller->GetClosestAlly(*player), ally);
  // Health 0 is enough to drop a tank from the lead. The lead passes from a at 25 to b at 28, and
  // with both dead it falls back to a, so a team that has records still yields a leader.
  a->vehicle->CurrentHealth = 0;
  EXPECT_EQ(controller->GetEnemyLeader(*player), b) << "the dead lead nobody";
  b->vehicle->CurrentHealth = 0;
  EXPECT_EQ(controller->GetEnemyLeader(*player), a) << "none alive: the team's first record";
}

// An empty team gives null, not a fallback record, so callers have to check the leader before
// using it.
TEST_F(AITest, AnEmptyTeamHasNoLeader) {
  EXPECT_EQ(controller->GetLeader({}, AI::Team::Right, -1), nullptr);
  player = Record(AI::Team::Left, Tank(-30));
  controller->AddPlayers(player, {});
  EXPECT_EQ(controller->GetEnemyLeader(*player), nullptr);
  EXPECT_EQ(controller->AiCount(), 0);
}

// The first list with a point in the asked direction wins, not the nearest point overall: from x =
// 0 going right the result is the uphill position at 12, although points at 2 and 5 are closer.
// Points behind the start are skipped, so from 13 the search passes over 12 and 5 and takes 20.
TEST_F(AITest, PointsOfInterestAreSearchedInOrderWithAFallback) {
  controller->ltrUphillPositions = {{12, 0}};
  controller->rtlUphillPositions = {{-12, 0}};
  controller->samplePointMinimas = {{5, 1}, {-5, 1}};
  controller->samplePointMaximas = {{20, 3}};
  controller->samplePointMaximaDerivatives = {{30, 2}};
  controller->samplePointMinimaDerivatives = {{2, 2}};
  struct Case {
    engine::Vec2 from;
    AI::Direction dir;
    AI::Team team;
    engine::Vec2 poi;
  };
  const Case cases[] = {
      {{0, 0}, AI::Direction::Right, AI::Team::Left, {12, 0}},   // the team's uphill positions first
      {{0, 0}, AI::Direction::Left, AI::Team::Right, {-12, 0}},
      {{0, 0}, AI::Direction::Left, AI::Team::Left, {-5, 1}},    // then the minima
      {{13, 0}, AI::Direction::Right, AI::Team::Left, {20, 3}},  // then the maxima
      {{25, 0}, AI::Direction::Right, AI::Team::Left, {30, 2}},  // then the slope maxima
      {{35, 4}, AI::Direction::Right, AI::Team::Left, {36, 4}},  // none: one unit on
      {{-15, 4}, AI::Direction::Left, AI::Team::Left, {-16, 4}},
  };
  for (const Case& c : cases) {
    engine::Vec2 p = controller->GetClosestPOI(c.from, c.dir, c.team);
    EXPECT_FLOAT_EQ(p.x, c.poi.x) << c.from.x;
    EXPECT_FLOAT_EQ(p.y, c.poi.y) << c.from.x;
  }
  // Stationary accepts points on both sides. All three are 2 units off in x, so the order in the
  // list decides.
  std::vector<engine::Vec2> tie{{-2, 7}, {2, 8}, {2, 9}};
  auto any = AIController::SearchForClosest(tie, AI::Direction::Stationary, {0, 0});
  ASSERT_TRUE(any);
  EXPECT_FLOAT_EQ(any->y, 7) << "an equal distance keeps the earlier point";
  // From x = 3 nothing lies to the right, and the search returns an empty result instead of a
  // point.
  EXPECT_FALSE(AIController::SearchForClosest(tie, AI::Direction::Right, {3, 0}));
}

TEST_F(AITest, UphillShootingPositionsOnMadeGround) {
  // Flat ground never reaches the mean slope plus 5 degrees: the low point comes back.
  engine::Vec2 low{0, 0}, high{10, 1};
  // The mean slope is atan(1 / 10), about 5.7 degrees, so the wanted ground angle is about 10.7.
  // Flat ground at 0 misses that by far more than the 3 degrees allowed.
  engine::Vec2 found = AIController::GetUpHillShootPosition(low, high);
  EXPECT_FLOAT_EQ(found.x, 0);
  EXPECT_FLOAT_EQ(found.y, 0);

  // A sine hill: the position is the first 0.15-step from the low end whose ground angle
  // is within 3 degrees of the mean slope plus 5, with y 0.
  Variables::Hill hill;
  hill.mode = Variables::Hill::Mode::Sin;
  hill.amplitude = 4;
  hill.frequency = 0.15f;
  hill.pow = 1;
  OnlyHill(hill);
  // The sign turns the search round: +1 climbs from 4 to 16, -1 from 16 down to 4, so both teams'
  // directions are covered.
  for (float s : {1.0f, -1.0f}) {
    float lowX = s > 0 ? 4.0f : 16.0f, highX = s > 0 ? 16.0f : 4.0f;
    engine::Vec2 a{lowX, tankGame->GetGroundHeight(lowX, true)}, b{highX, tankGame->GetGroundHeight(highX, true)};
    float slope = engine::Vec2::Angle({s, 0}, b - a);
    engine::Vec2 p = AIController::GetUpHillShootPosition(a, b);
    EXPECT_FLOAT_EQ(p.y, 0);
    // The step count is recovered from the result. Dividing by the signed step makes it positive
    // both ways: from 16 to 14.5 is -1.5 / -0.15 = 10 steps. A count of 0 would mean the low end
    // came back.
    int steps = static_cast<int>(std::lround((p.x - a.x) / (0.15f * s)));
    ASSERT_GT(steps, 0) << "the hill is steep enough somewhere";
    EXPECT_NEAR(p.x, a.x + 0.15f * s * static_cast<float>(steps), 1e-3f);
    EXPECT_LT(std::fabs(slope + 5 - AIController::GetGroundAngleAtLocation(p.x)), 3);
    // No step before the found one may be within the tolerance, which proves that the search stops
    // at the first match.
    for (int i = 0; i < steps; ++i)
      EXPECT_GE(std::fabs(slope + 5 - AIController::GetGroundAngleAtLocation(a.x + 0.15f * s * static_cast<float>(i))), 3)
          << "an earlier step already qualified";
  }
}

// With one maximum at x = 0 and no minima, the low ends are taken at -5 and 5. The left-to-right
// list gets -5, as a tank driving right climbs from there.
TEST_F(AITest, HillDataTakesAPointFiveUnitsOffWithoutAMinimum) {
  controller->samplePointMaximas = {{0, 2}};
  controller->samplePointMinimas = {};
  controller->GenerateHillData();
  ASSERT_EQ(controller->ltrUphillPositions.size(), 1u);
  ASSERT_EQ(controller->rtlUphillPositions.size(), 1u);
  EXPECT_FLOAT_EQ(controller->ltrUphillPositions[0].x, -5) << "flat ground: the low end itself";
  EXPECT_FLOAT_EQ(controller->rtlUphillPositions[0].x, 5);
}

}  // namespace
