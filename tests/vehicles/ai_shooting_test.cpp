// The AI's trigger (reaction delays under a fixed seed, releases and unlocks, nothing
// after its tank is gone) and its booster readiness per booster type.
#include <cmath>

#include "engine/core/layers.h"
#include "engine/physics/physics2d.h"
#include "tests/vehicles/ai_test_support.h"

namespace {

using ai_test::AITest;

// Sets up a shot whose aim cannot miss, so that the tests depend on the trigger's timing and
// distance rules alone. Touching starts a fresh one against one, so ai and opponent must be read
// again after it.
class AIShooting : public AITest {
 protected:
  // The opponent's shoot point inside the player's body: every aim test hits.
  void Touching(BulletType type, float maxTime, float warmup = 0) {
    OneAgainstOne(0, 1);
    Vehicle* v = opponent->vehicle.Get();
    v->BulletDef.type = type;
    v->BulletDef.maxTime = maxTime;
    v->BulletDef.warmupTime = warmup;
    engine::Vec3 at = player->vehicle->transform().position();
    uint32_t mask = engine::Layers::GetMask({"PlayerTank"});
    bool found = false;
    // The tank's origin need not lie inside its collider, so a grid of 0.25 steps up to 2 units
    // each way is searched. Both loops stop at the first hit, because at has then moved and can no
    // longer serve as the grid's centre.
    for (float dy = -2; dy <= 2 && !found; dy += 0.25f)
      for (float dx = -2; dx <= 2 && !found; dx += 0.25f)
        if (engine::Physics2D::OverlapPoint({at.x + dx, at.y + dy}, mask)) {
          at = {at.x + dx, at.y + dy, at.z};
          found = true;
        }
    ASSERT_TRUE(found) << "a point inside the player's tank";
    for (auto& t : v->bulletShootTransforms)
      if (t) t->SetPosition(at);
    if (v->turretMarker) v->turretMarker->SetPosition(at);
    ASSERT_NE(v->GetCurrentShootTransform(), nullptr);
    // The AI's derived values are brought up to date after the setup. Tests that overwrite one of
    // them, such as DistanceToEnemy, do so after this call.
    ai->UpdateProperties();
  }
  // Game seconds until the lock is released (frames of 1/60 s).
  double SecondsUntilUnlocked() {
    double start = engine::Time::time();
    // The 600 frames are a limit of ten seconds, so a lock that is never released makes the time
    // check fail instead of hanging the test.
    game.RunUntil([&] { return !ai->ShootLock; }, 600);
    return engine::Time::time() - start;
  }
};

TEST_F(AIShooting, AnEnemy20UnitsAwayOrFartherIsNeverShotAt) {
  Touching(BulletType::Cannon, 1);
  // The distance is written directly because the tanks really stand one unit apart.
  // UpdateProperties is not called in between, as it could replace the value. The limit itself is
  // out of range: 20 gives no shot, 19.9 does.
  ai->DistanceToEnemy = 20;
  ai->UpdateShooting();
  EXPECT_FALSE(ai->ShootLock);
  EXPECT_FALSE(ai->CanHitEnemy);
  ai->DistanceToEnemy = 19.9f;
  ai->UpdateShooting();
  EXPECT_TRUE(ai->ShootLock);
  EXPECT_TRUE(ai->CanHitEnemy);
  ai->UpdateShooting();
  EXPECT_FALSE(ai->CanHitEnemy) << "true only in the frame of the decision";
}

TEST_F(AIShooting, PressReleaseAndUnlockTimesUnderAFixedSeed) {
  struct Case {
    BulletType type;
    float maxTime;
  };
  const Case cases[] = {{BulletType::Cannon, 1.5f}, {BulletType::Missile, 1.5f}, {BulletType::Lightning, 1.5f},
                        {BulletType::Flame, 1.5f}};
  for (const Case& c : cases) {
    Touching(c.type, c.maxTime);
    ai->DifficultyFactor = 0.5f;  // r = 0.6, a = 1.2 with no spread
    engine::Random::Gameplay().Seed(99);
    // A second stream with the same seed foretells the AI's draws. It must draw in the same order
    // and number: two spreads, then u, then u2.
    engine::RandomStream replay(0);
    replay.Seed(99);
    // With no variance the two spreads are 0, but they still use up draws, so they are repeated
    // here and their results dropped.
    replay.Range(-0.0f, 0.0f);
    replay.Range(-0.0f, 0.0f);
    float u = replay.Value();
    float u2 = replay.Value();
    ai->UpdateShooting();
    ASSERT_TRUE(ai->ShootLock);
    // Cannon and missile wait for both delays plus a part of maxTime: with u = 0.5 that is 0.6 +
    // 1.2 + 0.75 = 2.55 s. The other two scale the second delay instead: with u2 = 0.5, 0.6 + 0.6
    // = 1.2 s.
    double expected = c.type == BulletType::Cannon || c.type == BulletType::Missile ? 0.6 + 1.2 + c.maxTime * u
                                                                                     : 0.6 + 1.2 * u2;
    // The unlock is noticed at frame ends, hence a tolerance of one and a half frames.
    EXPECT_NEAR(SecondsUntilUnlocked(), expected, 1.5 / 60) << static_cast<int>(c.type);
    Vehicle* v = opponent->vehicle.Get();
    if (c.type == BulletType::Cannon) { EXPECT_FALSE(v->WantingToShoot) << "a cannon's trigger is released"; }
    if (c.type == BulletType::Missile) { EXPECT_TRUE(v->WantingToShoot) << "a missile's trigger is never released"; }
    // The record is disabled before its tank is destroyed, so that no pending trigger reaches into
    // the next case. The extra frame lets the destruction take place.
    opponent->Disable();
    engine::Destroy(&opponent->vehicle->gameObject());
    engine::Destroy(&player->vehicle->gameObject());
    game.RunFrames(1);
  }
}

// Covers two ways for a tank to drop out with a shot pending: first the record is disabled while
// the tank still exists, then the tank is destroyed while the record stays enabled.
TEST_F(AIShooting, NothingComesDueAfterTheRecordIsDisabledOrTheTankGone) {
  Touching(BulletType::Cannon, 1);
  ai->DifficultyFactor = 1;  // r = 0.2
  ai->UpdateShooting();
  ASSERT_TRUE(ai->ShootLock);
  size_t before = tankGame->bullets.size();
  opponent->Disable();
  game.RunSeconds(3);
  EXPECT_EQ(tankGame->bullets.size(), before) << "the press did nothing";
  EXPECT_TRUE(ai->ShootLock) << "nor the unlock";

  Touching(BulletType::Flame, 1);
  ai->UpdateShooting();
  engine::Destroy(&opponent->vehicle->gameObject());
  game.RunSeconds(3);  // press, release and unlock find no vehicle and do nothing
  SUCCEED();
}

TEST_F(AIShooting, BoosterReadinessPerBoosterType) {
  struct Case {
    BoosterGameplayType type;
    uint8_t atOnce;     // flags set by the constructor at full health, before any time passed
  };
  using F = AIBehaviour::BoosterReadyFlag;
  const Case cases[] = {
      {BoosterGameplayType::CircleSaw, F::All},
      {BoosterGameplayType::Airstrike, F::Health | F::Movement},  // standing: not moving forward
      {BoosterGameplayType::RepairKit, F::Location | F::Movement},  // lone and standing 20 units off
      {BoosterGameplayType::Shockwave, F::Health | F::Movement},
      {BoosterGameplayType::Mine, F::Health | F::Movement},
      {BoosterGameplayType::ForceField, F::Time | F::Location | F::Movement},
      {BoosterGameplayType::Napalm, F::None},
      {BoosterGameplayType::None, F::None},
  };
  for (const Case& c : cases) {
    OneAgainstOne(-10, 10, c.type);
    // The flags are compared as a whole, so one set too early fails as well as one missing. In
    // this table the circle saw alone starts with all of them, which is why it alone is ready at
    // once.
    EXPECT_EQ(ai->boosterReadyFlags, c.atOnce) << static_cast<int>(c.type);
    EXPECT_EQ(ai->TimeToUseBooster(), c.type == BoosterGameplayType::CircleSaw) << "a saw is used in the first frame";
  }
}

TEST_F(AIShooting, HealthTriggersAndTheRepairKitsCall) {
  // A force field at or below its health threshold from the start is ready at once.
  OneAgainstOne(-10, 10, BoosterGameplayType::ForceField);
  opponent->vehicle->CurrentHealth = opponent->vehicle->Stats().health * 0.4f;
  // The AIs are built again because the constructor is what checks the health at the start. The
  // old pointer belongs to the earlier AI, so ai is fetched anew.
  controller->AddPlayers(player, {opponent});
  ai = controller->aiBehaviours.front();
  EXPECT_TRUE(ai->TimeToUseBooster());

  // Above it, the health flag waits for the trigger.
  OneAgainstOne(-10, 10, BoosterGameplayType::ForceField);
  EXPECT_FALSE(ai->IsBoosterFlagSet(AIBehaviour::Health));
  Vehicle* v = opponent->vehicle.Get();
  v->CurrentHealth = v->Stats().health * 0.45f;
  // Writing CurrentHealth alone announces nothing; SetHealth follows it so that the waiting
  // trigger sees the new value of 45 percent.
  v->SetHealth();
  EXPECT_TRUE(ai->TimeToUseBooster());
  ai->UseBooster();
  EXPECT_FALSE(ai->TimeToUseBooster()) << "once per match";

  // A used repair kit sends every AI to the tank's place.
  OneAgainstOne(-10, 10, BoosterGameplayType::RepairKit);
  // The opponent that uses the kit stands at x = 10, so that is where the waypoint must lead.
  ai->UseBooster();
  EXPECT_FLOAT_EQ(ai->Waypoint.x, 10);
  EXPECT_EQ(ai->state, AIBehaviour::State::MovingToWaypoint);
}

TEST_F(AIShooting, AnAirstrikeIsCalledOnlyWhileNotMovingForward) {
  OneAgainstOne(-10, 0, BoosterGameplayType::Airstrike);
  // A long time awake takes the waiting time out of the question, and the distance of 10 is in
  // range, so the direction of travel decides.
  ai->totalTimeAwake = 1000;
  Vehicle* v = opponent->vehicle.Get();
  v->Speed = 3;  // toward -x: forward for an opponent
  ai->UpdateProperties();
  ai->UpdateBoosterTriggers();
  EXPECT_FALSE(ai->IsBoosterFlagSet(AIBehaviour::Movement));
  EXPECT_FALSE(ai->TimeToUseBooster());
  v->Speed = -3;  // backing off
  // UpdateProperties turns the new speed into a move direction, which UpdateBoosterTriggers then
  // reads, so the order matters.
  ai->UpdateProperties();
  ai->UpdateBoosterTriggers();
  EXPECT_TRUE(ai->TimeToUseBooster()) << "10 units off, within 5..15, backing off";
}

TEST_F(AIShooting, AMineIsLaidOnlyByBehavioursThatChooseASpot) {
  for (AI::Behaviour kind : {AI::Behaviour::Leader, AI::Behaviour::Follower, AI::Behaviour::Aggressive}) {
    OneAgainstOne(-10, 0, BoosterGameplayType::Mine);
    ai->SetBehaviour(kind);
    // The time awake and the radius of 100 are far more than the 10 units between the tanks need,
    // which leaves the behaviour as the one thing that differs between the rounds.
    ai->totalTimeAwake = 1000;
    ai->UseBoosterRadius = 100;
    ai->UpdateProperties();
    ai->UpdateBoosterTriggers();
    EXPECT_EQ(ai->TimeToUseBooster(), kind == AI::Behaviour::Aggressive) << static_cast<int>(kind);
  }
}

}  // namespace
