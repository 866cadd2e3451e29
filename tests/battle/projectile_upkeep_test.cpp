/*
 * Checks the life of projectiles, from the pool through contact to their end, and the prediction
 * of where a shot will land. The first fixture loads a battle and puts motionless shells and
 * targets at exact places, so a contact depends on position alone; the outcome is read from pool
 * sizes, health and played sounds. The second fixture needs no loaded scene and asks
 * PredictTrajectory about a wall and a target. Physics works in fixed steps, so the contact tests
 * advance by Steps instead of by frames.
 */
#include <limits>

#include "vehicles/projectiles/bullet_container.h"
#include "engine/audio/audio_module.h"
#include "engine/core/layers.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "tests/battle/pve_test_support.h"

namespace {

class Projectiles : public battle_test::PveTest {
 protected:
  void SetUp() override {
    PveTest::SetUp();
    Load(GameMode::Adventure, true);
    playerPool = Player()->BulletTypeIndex;
  }
  // A pooled shell of the player's tank held still at p on a layer, as if just fired.
  std::shared_ptr<Bullet> Place(engine::Vec2 p, const char* layer = "Bullet", Vehicle* owner = nullptr) {
    // GetBullet gives nothing for a pool index out of range, and Place passes that on as null.
    auto set = tankGame->GetBullet(playerPool);
    if (!set) return nullptr;
    engine::GameObject* g = set->bullet.Get();
    g->SetLayer(engine::Layers::NameToLayer(layer));
    g->transform().SetPosition({p.x, p.y, 0});
    g->SetActive(true);
    auto* body = g->GetComponent<engine::Rigidbody2D>();
    body->SetSimulated(true);
    // Without gravity and velocity the shell stays at p, so it touches only what the test has put
    // there.
    body->SetGravityScale(0);
    body->SetVelocity({0, 0});
    Bullet record;
    record.bulletObject = set;
    record.transform = &g->transform();
    record.owner = owner ? &owner->transform() : &Player()->transform();
    record.definition = Player()->BulletDef;
    record.damage = 100;
    // Equal to the shell's own x, so by this record it has not travelled at all.
    record.startX = p.x;
    record.cacheIndex = playerPool;
    // Matches the layer that Target uses, also for shells placed with an enemy owner.
    record.hitMask = static_cast<int>(engine::Layers::GetMask({"PlayerTankRight"}));
    auto live = tankGame->AddBullet(record);
    // The object must point at the record AddBullet returned, since that is the one the battle
    // keeps and ends, not the local one.
    g->GetComponent<BulletContainer>()->Bullet = live;
    return live;
  }
  // A still vehicle of one circle collider (radius 0.5) on the other side's layer.
  Vehicle* Target(engine::Vec2 p, float health = 500) {
    auto* g = engine::GameObject::Create("Target");
    g->SetLayer(engine::Layers::NameToLayer("PlayerTankRight"));
    g->transform().SetPosition({p.x, p.y, 0});
    g->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0);
    auto* v = g->AddComponent<Vehicle>();
    v->collider2Ds.emplace_back(g->AddComponent<engine::CircleCollider2D>());
    TankProgression::Stats stats;
    stats.health = 500;
    v->SetStats(stats);
    // Written after SetStats so that the argument has the last word; 0 makes a target that is dead
    // from the start.
    v->CurrentHealth = health;
    auto record = std::make_shared<Enemy>();
    record->vehicleContainer = v;
    // Vehicle and record refer to each other, so the battle can get from a hit vehicle to its list
    // entry and back.
    v->Enemy = record;
    tankGame->enemies.push_back(record);
    return v;
  }
  engine::Vec2 OnGround(float x) const { return {x, tankGame->GetGroundHeight(x, false) + 0.03f}; }
  size_t Plays(const char* clip) const { return engine::AudioModule::Current()->PlaysOf(clip).size(); }
  // Either clip counts as a ground hit. The sum covers everything played so far, so a later check
  // for the same number means that nothing was added.
  size_t GroundSounds() const { return Plays("hit_ground") + Plays("explosion_small"); }
  size_t PoolSize() const { return tankGame->bulletCache[static_cast<size_t>(playerPool)].size(); }
  void Steps(int n) {
    // A frame may hold no fixed step or several, so this waits for the step counter and not for a
    // number of frames.
    uint64_t until = engine::Time::fixedStepCount() + static_cast<uint64_t>(n);
    game.RunUntil([&] { return engine::Time::fixedStepCount() >= until; }, 10 * n);
  }

  int playerPool = 0;
};

TEST_F(Projectiles, PoolsOfTwentyPerSlotGrowByTenWhenEmpty) {
  const Variables& vars = TankGame::variables();
  ASSERT_EQ(tankGame->bulletCache.size(), vars.tanks.size() + vars.enemies.size());
  ASSERT_TRUE(tankGame->bulletCacheParent);
  EXPECT_EQ(tankGame->bulletCacheParent->name(), "Bullet Cache");
  EXPECT_EQ(tankGame->bulletCacheParent->transform().parent(), &tankGame->transform());
  EXPECT_EQ(tankGame->coinParent->name(), "Coins");
  for (size_t i = 0; i < tankGame->bulletCache.size(); ++i) EXPECT_EQ(tankGame->bulletCache[i].size(), 20u) << i;
  // Takes all 20 sets, so the next request finds the pool empty and must enlarge it.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(tankGame->GetBullet(playerPool));
  EXPECT_EQ(PoolSize(), 0u);
  ASSERT_TRUE(tankGame->GetBullet(playerPool));
  EXPECT_EQ(PoolSize(), 9u) << "10 new sets, one of them handed out";
  // One past the last slot gives nothing instead of growing a pool.
  EXPECT_FALSE(tankGame->GetBullet(static_cast<int>(tankGame->bulletCache.size())));
}

TEST_F(Projectiles, ThePlayersShotEndsSixtyUnitsAwayAndIsNotPooledAgain) {
  engine::Vec3 at = Player()->transform().position();
  // The shell stands 61 units to the player's right with startX at its own x, so it is ended for
  // where it is, not for how far it flew.
  auto far = Place({at.x + 61, at.y + 30});
  Vehicle* other = Target({at.x - 40, at.y + 40});
  auto enemyShot = Place({at.x + 65, at.y + 30}, "EnemyBullet", other);
  // Read after both shells were taken, so the unchanged size at the end shows that neither came
  // back.
  size_t pool = PoolSize();
  Steps(3);
  EXPECT_TRUE(far->ended);
  EXPECT_EQ(far->cacheIndex, -1);
  EXPECT_FALSE(enemyShot->ended) << "an enemy's shot is never ended by distance";
  game.RunFrames(2);
  EXPECT_FALSE(far->transform) << "destroyed";
  EXPECT_EQ(PoolSize(), pool) << "and not handed back";
}

TEST_F(Projectiles, EndingIsIdempotentAndASetGoesBackOnce) {
  engine::Vec3 at = Player()->transform().position();
  auto shot = Place({at.x + 5, at.y + 20});
  size_t pool = PoolSize();
  tankGame->DestroyBullet(shot, 0);
  // The second call finds the shell already ended and must not return its set again, or two later
  // shots could share one object.
  tankGame->DestroyBullet(shot, 0);
  game.RunFrames(3);
  EXPECT_EQ(PoolSize(), pool + 1);
  EXPECT_TRUE(std::find(tankGame->bullets.begin(), tankGame->bullets.end(), shot) == tankGame->bullets.end());
}

TEST_F(Projectiles, ContactIsClassifiedGroundProjectileWreckAndEnemies) {
  // On the ground alone: a ground hit.
  Place(OnGround(8));
  Steps(3);
  EXPECT_EQ(GroundSounds(), 1u);
  EXPECT_EQ(Plays("hit_metal"), 0u);

  // On the ground while another live projectile touches it: no ground hit.
  Vehicle* shooter = Target({-30, 40});
  Place(OnGround(14));
  Place(OnGround(14) + engine::Vec2{0, 0.15f}, "EnemyBullet", shooter);  // above it, off the ground
  Steps(3);
  EXPECT_EQ(GroundSounds(), 1u) << "a shell touching another counts as no ground hit";
  EXPECT_GE(Plays("hit_metal"), 1u);

  // A dead enemy still listed is wrecked by the next wave update and leaves the list
  // with its kill counted; it is no target for later shells.
  Vehicle* wreck = Target(OnGround(20), 0);
  int kills = tankGame->enemiesKilled;
  Place(OnGround(20));
  Steps(3);
  EXPECT_EQ(tankGame->enemiesKilled, kills + 1);
  for (const auto& e : tankGame->enemies) EXPECT_NE(e->vehicleContainer.Get(), wreck);

  // Two living enemies at once: the later one in the list is the target, the other is
  // only in the blast and takes nothing.
  Vehicle* first = Target({30, 20});
  Vehicle* second = Target({30.9f, 20});
  // The centres are 0.9 apart and the shell is 0.45 from each, inside both circles of radius 0.5,
  // so it touches both in the same step.
  Place({30.45f, 20});
  Steps(3);
  EXPECT_FLOAT_EQ(first->CurrentHealth, 500);
  EXPECT_LT(second->CurrentHealth, 500);
}

class Trajectory : public battle_test::BattleTest {
 protected:
  // A wall of one box collider, 0.2 wide and 40 high, centred at x.
  void Wall(float x) {
    auto* g = engine::GameObject::Create("Wall");
    g->SetLayer(engine::Layers::NameToLayer("Ground"));
    g->transform().SetPosition({x, 0, 0});
    g->AddComponent<engine::BoxCollider2D>()->SetSize({0.2f, 40});
  }
  Vehicle* Aim(float x) {
    // The target gets no collider here, so rays and flights pass through it and only a wall can
    // stop them.
    auto* v = engine::GameObject::Create("Target")->AddComponent<Vehicle>();
    v->transform().SetPosition({x, 0, 0});
    return v;
  }
  static BulletDefinition Kind(BulletType type, float speed = 20) {
    BulletDefinition d;
    d.type = type;
    d.speed = speed;
    // No gravity keeps predicted flights on a straight line, so the expected numbers follow from
    // the wall's position alone.
    d.bulletGravityScale = 0;
    d.damageRange = 9;
    d.angleRandomization = 15;
    return d;
  }
  // The largest float is the answer for a shot that reaches nothing.
  static constexpr float kNone = std::numeric_limits<float>::max();
};

TEST_F(Trajectory, SprayWeaponsAimWithinTwelveUnitsAndTheirCone) {
  for (BulletType type : {BulletType::Small, BulletType::Lightning}) {
    BulletDefinition d = Kind(type);
    // For these types the answer is the distance to the target, 10 here, and no wall is needed.
    EXPECT_FLOAT_EQ(tankGame->PredictTrajectory(d, {0, 0, 0}, {1, 0, 0}, -1, Aim(10)), 10);
    EXPECT_EQ(tankGame->PredictTrajectory(d, {0, 0, 0}, {1, 0, 0}, -1, Aim(13)), kNone) << "13 units away";
    EXPECT_EQ(tankGame->PredictTrajectory(d, {0, 0, 0}, {0, 1, 0}, -1, Aim(10)), kNone) << "outside the cone";
  }
}

TEST_F(Trajectory, RaysAndFlightsAgainstAWall) {
  Wall(6);
  game.RunFrames(1);
  Vehicle* target = Aim(8);
  const engine::Vec3 start{0, 0, 0}, right{1, 0, 0};
  // Here the answer is the hit's x relative to the target: the wall's near face is at 6 - 0.1 =
  // 5.9, and 5.9 - 8 = -2.1.
  EXPECT_NEAR(tankGame->PredictTrajectory(Kind(BulletType::Flame), start, right, -1, target), -2.1f, 0.01f);
  EXPECT_NEAR(tankGame->PredictTrajectory(Kind(BulletType::Laser), start, right, -1, target), -2.1f, 0.01f);
  // The cannon's flight is simulated in steps, so the hit is known less exactly than a ray's and
  // gets a wider tolerance.
  EXPECT_NEAR(tankGame->PredictTrajectory(Kind(BulletType::Cannon), start, right, -1, target), -2, 0.45f);
  BulletDefinition shortFlame = Kind(BulletType::Flame);
  shortFlame.damageRange = 4;
  // A range of 4 ends before the wall's face at 5.9, while the default 9 reaches it.
  EXPECT_EQ(tankGame->PredictTrajectory(shortFlame, start, right, -1, target), kNone) << "the flame's reach";
  EXPECT_EQ(tankGame->PredictTrajectory(Kind(BulletType::Cannon), start, {-1, 0, 0}, -1, target), kNone);
  // The beam starts behind the wall and runs through the target at 8, which has no collider to
  // stop it.
  EXPECT_EQ(tankGame->PredictTrajectory(Kind(BulletType::Battery), {7, 0, 0}, right, -1, target), kNone)
      << "beyond the wall the beam meets nothing in 20 units";
}

TEST_F(Trajectory, ArenaFlightsStartOneUnitAheadOfTheMuzzle) {
  Wall(0.6f);
  game.RunFrames(1);
  Vehicle* target = Aim(10);
  BulletDefinition slow = Kind(BulletType::Cannon, 5);
  // The wall spans 0.5 to 0.7, so a flight from 0 runs into it, while one from 1 is already past
  // it.
  EXPECT_NE(tankGame->PredictTrajectory(slow, {0, 0, 0}, {1, 0, 0}, -1, target), kNone);
  PlayerDataManager::SelectedGameMode = GameMode::Arena;
  EXPECT_EQ(tankGame->PredictTrajectory(slow, {0, 0, 0}, {1, 0, 0}, -1, target), kNone)
      << "a still target: the simulated shot starts at +1, past the wall";
}

}  // namespace
