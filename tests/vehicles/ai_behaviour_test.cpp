// One AI-driven tank: its decision schedule, waypoints, driving with the tilt bands, the
// stuck check, the collision toggle and the direction it moves in.
#include <cmath>

#include "engine/core/layers.h"
#include "tests/vehicles/ai_test_support.h"

namespace {

using ai_test::AITest;

// With one AI each of the frames tried is its own. With three, the AI whose turn it is has the id
// frame % 3 + 1: frame 7 gives 7 % 3 + 1 = 2, so AI 2 decides and the other two wait.
TEST_F(AITest, DecisionScheduleForOneAndThreeAIs) {
  for (uint64_t frame = 0; frame < 6; ++frame) EXPECT_TRUE(AIBehaviour::DecidesInFrame(1, 1, frame));
  // Three AIs: AI 1 in frames 0, 3, ...; AI 2 in 1, 4, ...; AI 3 in 2, 5, ...
  for (uint64_t frame = 0; frame < 9; ++frame)
    for (int id = 1; id <= 3; ++id)
      EXPECT_EQ(AIBehaviour::DecidesInFrame(id, 3, frame), static_cast<uint64_t>(id) == frame % 3 + 1)
          << frame << " " << id;
  // The teams refresh in different frames: frame 4 belongs to Left and not to Right, whose turn is
  // frame 5.
  EXPECT_TRUE(AIBehaviour::RefreshesInFrame(AI::Team::Left, 4));
  EXPECT_FALSE(AIBehaviour::RefreshesInFrame(AI::Team::Right, 4));
  EXPECT_TRUE(AIBehaviour::RefreshesInFrame(AI::Team::Right, 5));
}

// The limits lie the profile's minimum preferred distance inside the front and back blockers. A
// request for x = 500 ends at kFront - min and one for -500 at kBack + min, while 3 is kept as it
// is.
TEST_F(AITest, WaypointsAreClampedInsideTheBlockers) {
  OneAgainstOne(-10, 10);
  const float min = ai->profile->preferDistance.min;
  struct Case {
    float x, clamped;
  };
  const Case cases[] = {{500, kFront - min}, {-500, kBack + min}, {3, 3}};
  for (const Case& c : cases) {
    // The second argument alone picks the state: true gives Resolving, false MovingToWaypoint. It
    // is tied to the sign of x here just to cover both.
    ai->SetWaypoint({c.x, 77}, c.x > 0);
    EXPECT_FLOAT_EQ(ai->Waypoint.x, c.clamped);
    EXPECT_FLOAT_EQ(ai->Waypoint.y, 77) << "y stays";
    EXPECT_EQ(ai->state, c.x > 0 ? AIBehaviour::State::Resolving : AIBehaviour::State::MovingToWaypoint);
  }
  ai->Stop();
  EXPECT_FALSE(ai->WaypointSet());
  EXPECT_EQ(ai->state, AIBehaviour::State::Camping);
  EXPECT_TRUE(std::isinf(ai->TargetRange));
}

// The throttle flips at 80 and 280 degrees but not at 70, 100 or 290, which brackets the edges of
// both bands without fixing them exactly. -80 is the same angle as 280 and must give the same
// answer.
TEST_F(AITest, MoveDrivesTowardTheWaypointUnlessTheTankStandsOnEnd) {
  OneAgainstOne(-20, 10);
  Vehicle* v = opponent->vehicle.Get();
  struct Case {
    float rotation;
    bool reversed;
  };
  const Case cases[] = {{0, false}, {80, true}, {100, false}, {280, true}, {-80, true}, {70, false}, {290, false}};
  for (const Case& c : cases) {
    v->transform().SetRotation(c.rotation);
    // Speed and waypoint are set afresh for each angle, so no case depends on where the one before
    // it left the tank.
    v->Speed = 0;
    ai->SetWaypoint({25, 0}, false);  // toward +x: throttle -1
    ai->Move();
    EXPECT_EQ(v->Movement, c.reversed ? 1.0f : -1.0f) << c.rotation;
  }
  v->transform().SetRotation(0);
  // The tank stands at x = 10, so this waypoint is 0.5 units away and Move ends the trip instead
  // of driving.
  ai->SetWaypoint({10.5f, 0}, false);  // within 0.8: arrived
  ai->Move();
  EXPECT_EQ(ai->state, AIBehaviour::State::Camping);
  EXPECT_EQ(v->Movement, 0);
}

TEST_F(AITest, ATankThatHardlyMovesIn4sBacksOff15Units) {
  OneAgainstOne(-20, 10);
  // With the waypoint cleared first, one found later can only come from StuckCheck. The timer is
  // written directly, which spares the test four seconds of frames.
  ai->Stop();
  ai->recentPosTimer = 3.9f;
  ai->StuckCheck();
  EXPECT_FALSE(ai->WaypointSet()) << "not yet 4 s";
  ai->recentPosTimer = 4;
  ai->StuckCheck();
  ASSERT_TRUE(ai->WaypointSet());
  // The opponent stands at 10 and its own side lies toward +x, so the target is 10 + 15 = 25.
  EXPECT_FLOAT_EQ(ai->Waypoint.x, 25) << "15 units back toward its own side, even while camping";
  EXPECT_EQ(ai->state, AIBehaviour::State::Resolving);
  EXPECT_FLOAT_EQ(ai->recentPosTimer, 0);
  // 7 units of travel within the next 4 s: no back-off.
  ai->Stop();
  // Travel is the span between the two extremes, 10 - 3 = 7 units, so a full timer alone does not
  // cause a back-off.
  ai->recentPosMin = 3;
  ai->recentPosMax = 10;
  ai->recentPosTimer = 4;
  ai->StuckCheck();
  EXPECT_FALSE(ai->WaypointSet());
}

TEST_F(AITest, AnOpponentPastThePlayersLeaderPassesThroughUntilItIsBackInFront) {
  OneAgainstOne(0, 10);
  Vehicle* v = opponent->vehicle.Get();
  const int right = engine::Layers::NameToLayer("PlayerTankRight");
  const int passable = engine::Layers::NameToLayer("EnemyTankPassable");
  EXPECT_EQ(v->gameObject().layer(), right) << "opponents stand on the other side's layer";
  // The player's tank is at x = 0, so -5 puts the opponent five units past it. UpdateProperties
  // both notices this and switches the layer, and the move to +5 below must undo both.
  v->transform().SetPosition({-5, 2, 0});
  ai->UpdateProperties();
  EXPECT_TRUE(ai->BehindEnemyLines);
  EXPECT_FALSE(ai->CollidesWithPlayer);
  EXPECT_EQ(v->gameObject().layer(), passable);
  v->transform().SetPosition({5, 2, 0});
  ai->UpdateProperties();
  EXPECT_TRUE(ai->CollidesWithPlayer);
  EXPECT_EQ(v->gameObject().layer(), right);
}

TEST_F(AITest, TheMoveDirectionFollowsTheTeam) {
  player = Record(AI::Team::Left, Tank(-30));
  auto ally = Record(AI::Team::Left, Tank(-20));
  auto a = Record(AI::Team::Right, Tank(20));
  auto b = Record(AI::Team::Right, Tank(25));
  controller->AddPlayers(player, {ally, a, b});
  // The player has no AI, so index 0 is the ally and index 1 the first opponent.
  AIBehaviour& left = *controller->aiBehaviours[0];
  AIBehaviour& rightAi = *controller->aiBehaviours[1];
  struct Case {
    float speed;
    AI::Direction leftSees, rightSees;  // as Forward / Backward of each team
  };
  // A negative speed drives toward +x: forward for team Left, backward for team Right.
  const Case cases[] = {{-3, left.Forward, rightAi.Backward},
                        {3, left.Backward, rightAi.Forward},
                        {0, AI::Direction::Stationary, AI::Direction::Stationary}};
  // Both tanks get the same speed, so a row is one world direction seen from two sides. At -3 both
  // drive toward +x, which the Left AI must report as its Forward and the Right AI as its
  // Backward; at 0 neither applies.
  for (const Case& c : cases) {
    ally->vehicle->Speed = c.speed;
    a->vehicle->Speed = c.speed;
    left.UpdateProperties();
    rightAi.UpdateProperties();
    EXPECT_EQ(left.MoveDirection, c.leftSees) << c.speed;
    EXPECT_EQ(rightAi.MoveDirection, c.rightSees) << c.speed;
  }
}

TEST_F(AITest, TheLastTankOfASideTurnsAggressiveAtItsNextDecision) {
  player = Record(AI::Team::Left, Tank(-30));
  auto a = Record(AI::Team::Right, Tank(20));
  auto b = Record(AI::Team::Right, Tank(25));
  controller->AddPlayers(player, {a, b});
  ai = controller->aiBehaviours[0];
  // Casual is set by hand so that a later change to Aggressive can be seen. While b lives, a full
  // update must leave it alone.
  ai->SetBehaviour(AI::Behaviour::Casual);
  ai->UpdateProperties();
  ai->UpdateBehaviour();
  EXPECT_FALSE(ai->IsLastManStanding);
  EXPECT_EQ(ai->CurrentBehaviour, AI::Behaviour::Casual);
  b->vehicle->CurrentHealth = 0;
  // UpdateProperties finds that the tank is the last one and UpdateBehaviour acts on it, so they
  // must run in this order.
  ai->UpdateProperties();
  EXPECT_TRUE(ai->IsLastManStanding);
  ai->UpdateBehaviour();
  EXPECT_EQ(ai->CurrentBehaviour, AI::Behaviour::Aggressive);
  // ChargeAll locks the behaviour, so the SetBehaviour call below has no effect and the tank stays
  // Aggressive.
  controller->ChargeAll();
  EXPECT_TRUE(ai->BehaviourLock);
  ai->SetBehaviour(AI::Behaviour::Casual);
  EXPECT_EQ(ai->CurrentBehaviour, AI::Behaviour::Aggressive) << "locked after a death";
  EXPECT_EQ(ai->state, AIBehaviour::State::Resolving);
}

}  // namespace
