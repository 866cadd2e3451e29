// Vehicle.UseBooster and SetTankBooster: what each booster type spawns, where, with what
// push, for the player's tank and for an opponent turned to face -x; the booster values of
// the catalogue by level; the circle saw mounted and taken off.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/physics/rigidbody2d.h"
#include "services/analytics/tank_analytics.h"
#include "tests/vehicles/boosters/booster_test_support.h"
#include "vehicles/behaviours/health_pack.h"
#include "vehicles/boosters/booster_placement.h"
#include "vehicles/boosters/circle_saw.h"
#include "vehicles/boosters/mine.h"
#include "vehicles/boosters/napalm_bullet_behaviour.h"
#include "vehicles/boosters/shockwave.h"
#include "vehicles/force_field.h"

namespace {

using booster_test::CatalogueBooster;

// Checks booster use at two levels: plain numbers first (catalogue values by level, drop points,
// ground tilt), then a running battle. The battle tests share one path: Fire puts a catalogue
// booster on a vehicle and hands the vehicle to TankGame::DoBooster, and the test finds what was
// spawned by name or component and reads its place, push and values. Missiles and shells come out
// over time, so their tests run the game clock between counts. The opponent is a tank 8 to the
// player's right, flipped to face -x.
TEST(BoosterValues, CatalogueValuesAtLevels0_7And14) {
  struct Case {
    BoosterGameplayType type;
    float at0, at7, at14;
  };
  // Level 7 is halfway from 0 to 14, so the middle value is the mean of the outer two: the
  // airstrike's 24 is (8 + 40) / 2 and the repair kit's 0.425 is (0.25 + 0.6) / 2.
  const Case cases[] = {
      {BoosterGameplayType::Airstrike, 8, 24, 40},      {BoosterGameplayType::RepairKit, 0.25f, 0.425f, 0.6f},
      {BoosterGameplayType::CircleSaw, 15, 37.5f, 60},  {BoosterGameplayType::Shockwave, 0, 0.5f, 1},
      {BoosterGameplayType::Mine, 0, 0.5f, 1},          {BoosterGameplayType::ForceField, 0, 0.5f, 1},
      {BoosterGameplayType::Napalm, 6, 18, 30},
  };
  testing_support::TestGame game;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    EXPECT_FLOAT_EQ(CatalogueBooster(c.type, 0).GetValue(), c.at0);
    EXPECT_FLOAT_EQ(CatalogueBooster(c.type, 7).GetValue(), c.at7);
    EXPECT_FLOAT_EQ(CatalogueBooster(c.type, 14).GetValue(), c.at14);
    EXPECT_FLOAT_EQ(CatalogueBooster(c.type, 20).GetValue(), c.at14) << "past the top level the value stays";
  }
  EXPECT_EQ(CatalogueBooster(BoosterGameplayType::CircleSaw).activationType, BoosterGameplayActivation::Passive);
}

// The first point is 2 to the right of the vehicle whatever the spacing or side, so each row
// starts at 12. Spacing and side matter from the second point on: 12 + 2.5 = 14.5 for the player,
// 12 - 2.5 = 9.5 for an opponent.
TEST(BoosterPlacement, RowsStartAheadOfThePlayerAndBehindAnOpponent) {
  testing_support::TestGame game;
  using namespace booster_placement;
  const int player = engine::Layers::NameToLayer("PlayerTank");
  const int right = engine::Layers::NameToLayer("PlayerTankRight");
  struct Case {
    int layer;
    engine::Vec2 facing;
    float spacing;
    float x0, x1;  // the first two drop points' x for a vehicle at x = 10
  };
  const Case cases[] = {
      {player, {1, 0}, 2, 12, 14},       // airstrike: 2 ahead, toward +x
      {player, {1, 0}, 2.5f, 12, 14.5f},  // napalm
      {right, {-1, 0}, 2, 12, 10},       // an opponent facing -x: 2 on its +x side, toward -x
      {right, {-1, 0}, 2.5f, 12, 9.5f},
  };
  for (const Case& c : cases) {
    float side = SideFactor(c.layer);
    engine::Vec3 base = BasePoint({10, 3, 0}, c.facing, side);
    engine::Vec3 p0 = RowPoint(base, 0, c.spacing, side), p1 = RowPoint(base, 1, c.spacing, side);
    EXPECT_FLOAT_EQ(p0.x, c.x0);
    EXPECT_FLOAT_EQ(p1.x, c.x1);
    // The height is measured from the vehicle's own y, here 3, and not from the ground.
    EXPECT_FLOAT_EQ(p0.y, 3 + kRowHeight);
  }
}

// The angle is that of the line from the left point to the right one. From (-1, -1) to (1, 1) the
// line goes 2 across and 2 up, which gives 45 degrees. Two equal points have no direction and must
// still give 0.
TEST(BoosterPlacement, MineTiltIsTheSignedChordAngle) {
  struct Case {
    engine::Vec2 left, right;
    float degrees;
  };
  const Case cases[] = {
      {{-1, 0}, {1, 0}, 0},          // flat: unrotated
      {{-1, -1}, {1, 1}, 45},        // rising toward +x
      {{-1, 1}, {1, -1}, -45},       // falling toward +x: turned the other way
      {{-1, 0}, {-1, 0}, 0},         // no chord
  };
  for (const Case& c : cases) EXPECT_NEAR(booster_placement::ChordTilt(c.left, c.right), c.degrees, 1e-4f);
}

class UseBooster : public booster_test::BoosterScene {
 protected:
  // Fires the vehicle's booster the way the battle does (on the battle object).
  void Fire(Vehicle* v, BoosterGameplayType type, int level = 7) {
    // The booster has to be on the vehicle first, because DoBooster is given nothing but the
    // vehicle.
    v->SetTankBooster(CatalogueBooster(type, level));
    TankGame::DoBooster(v);
  }
  // Unsets the replaced catalogue before the scene is taken down, so that a changed missile count
  // does not carry over into the next test. It also runs after tests that replaced nothing.
  void TearDown() override {
    Variables::SetInstance(nullptr);
    BoosterScene::TearDown();
  }
  // A member and not a local, so the changed catalogue outlives the test body and is still there
  // when TearDown unsets it.
  std::shared_ptr<Variables> catalogueOverride_;
};

TEST_F(UseBooster, AirstrikeRowForThePlayerAndForAnOpponent) {
  struct Case {
    bool opponent;
  };
  for (Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.opponent ? "opponent" : "player");
    Vehicle* v = c.opponent ? static_cast<Vehicle*>(AddTank(Player()->transform().position().x + 8, "PlayerTankRight",
                                                            true))
                            : Player();
    game.RunFrames(1);
    // The player's missiles from the first pass would be counted in the opponent's pass, since
    // Named goes by name alone. They are removed and a frame is run before anything is counted.
    for (auto* g : Named("boosterAirstrikeMissile")) engine::Destroy(g);
    game.RunFrames(1);
    const float side = c.opponent ? -1.0f : 1.0f;
    // Read after the frames above, because AddTank places a tank 0.6 over the ground and it may
    // still have moved.
    const engine::Vec3 at = v->transform().position();
    Fire(v, BoosterGameplayType::Airstrike);
    auto missiles = Named("boosterAirstrikeMissile");
    ASSERT_EQ(missiles.size(), 1u) << "the first missile at once";
    EXPECT_NEAR(missiles[0]->transform().position().x, at.x + 2, 1e-3f) << "the +x side: ahead of the player, behind "
                                                                           "an opponent facing -x";
    EXPECT_NEAR(missiles[0]->transform().position().y, at.y + 7.5f, 0.05f);
    auto* body = missiles[0]->GetComponent<engine::Rigidbody2D>();
    // An impulse of 1 changes the speed by 1 / mass, so the check holds for whatever mass the
    // template has: a mass of 2 would give 0.5 for the player and -0.5 for the opponent.
    EXPECT_NEAR(body->velocity().x, side / body->mass(), 0.05f) << "a unit impulse along the vehicle's facing";
    EXPECT_FLOAT_EQ(body->gravityScale(), 1);
    const Bullet& record = *missiles[0]->GetComponent<BulletContainer>()->Bullet;
    // Fire defaults to level 7, where the airstrike's catalogue value is 24.
    EXPECT_FLOAT_EQ(record.damage, 24);
    EXPECT_EQ(record.owner.Get(), &v->transform());
    EXPECT_EQ(record.hitMask, static_cast<int>(v->hitMask));
    EXPECT_FLOAT_EQ(record.definition.damageRange, 10);
    EXPECT_FLOAT_EQ(record.definition.hitForce, 100);
    EXPECT_EQ(missiles[0]->layer(), engine::Layers::NameToLayer(c.opponent ? "EnemyBullet" : "Bullet"));
    game.RunSeconds(0.3);
    missiles = Named("boosterAirstrikeMissile");
    ASSERT_EQ(missiles.size(), 2u) << "0.25 s apart";
    // The second drop point is at.x + 4 for the player and at.x itself for the opponent, whose row
    // runs back over its own position. This missile has already moved for about 0.05 s, hence the
    // wider margin.
    EXPECT_NEAR(missiles[1]->transform().position().x, at.x + 2 + 2 * side, 0.1f) << "the row runs along the facing";
    // With 0.25 s between missiles the fifth falls at 1.0 s. The clock now reaches 1.3 s, late
    // enough for a sixth to show up at 1.25 s if the count were wrong.
    game.RunSeconds(1);
    EXPECT_EQ(Named("boosterAirstrikeMissile").size(), 5u);
  }
}

TEST_F(UseBooster, NapalmSalvoForThePlayerAndForAnOpponent) {
  for (bool opponent : {false, true}) {
    SCOPED_TRACE(opponent ? "opponent" : "player");
    Vehicle* v = opponent ? static_cast<Vehicle*>(AddTank(Player()->transform().position().x + 8, "PlayerTankRight", true))
                          : Player();
    game.RunFrames(1);
    const float side = opponent ? -1.0f : 1.0f;
    // The shell's name comes from the catalogue, so the lookup follows a change of template there.
    const std::string shell = TankGame::variables().napalmMissilePrefab;
    for (auto* g : Named(shell)) engine::Destroy(g);
    game.RunFrames(1);
    const engine::Vec3 at = v->transform().position();
    Fire(v, BoosterGameplayType::Napalm, 14);
    auto shells = Named(shell);
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_NEAR(shells[0]->transform().position().x, at.x + 2, 1e-3f);
    auto* body = shells[0]->GetComponent<engine::Rigidbody2D>();
    EXPECT_NEAR(body->velocity().x, 2 * side / body->mass(), 0.05f) << "an impulse of twice the facing";
    auto* napalm = shells[0]->GetComponent<NapalmBulletBehaviour>();
    EXPECT_EQ(napalm->sortOrderStart, 1);
    EXPECT_EQ(napalm->hitMask, static_cast<int>(v->hitMask));
    EXPECT_FLOAT_EQ(napalm->Booster.GetValue(), 30);
    // Napalm shells keep the default hit force, unlike airstrike missiles, which carry 100.
    EXPECT_FLOAT_EQ(shells[0]->GetComponent<BulletContainer>()->Bullet->definition.hitForce, BulletDefinition{}.hitForce);
    // The shells come at 0, 0.1 and 0.2 s, so 0.25 s is just past the third.
    game.RunSeconds(0.25);  // 0.1 s apart
    shells = Named(shell);
    ASSERT_EQ(shells.size(), 3u);
    // The shells start 2.5 apart, but the first has been moving about 0.1 s longer than the
    // second, so the gap has drifted and the margin is wide.
    EXPECT_NEAR(shells[1]->transform().position().x - shells[0]->transform().position().x, 2.5f * side, 0.3f);
    // The first shell starts at 1 and the third at 21, which leaves room for ten orders per shell.
    EXPECT_EQ(shells[2]->GetComponent<NapalmBulletBehaviour>()->sortOrderStart, 21);
  }
}

TEST_F(UseBooster, NoMissilesWithACountOfZeroAndNothingFromPassiveOrNone) {
  // The count is changed on a copy, so the shared catalogue keeps its own. The copy must be in
  // place before Fire, which looks its boosters up in the current instance.
  catalogueOverride_ = std::make_shared<Variables>(Variables::instance());
  catalogueOverride_->airstrikeMissileCount = 0;
  Variables::SetInstance(catalogueOverride_);
  TankAnalytics::recorded.clear();
  const int children = tankGame->transform().childCount();
  Fire(Player(), BoosterGameplayType::Airstrike);
  Fire(Player(), BoosterGameplayType::CircleSaw);
  Vehicle* v = Player();
  // The type is written straight to the vehicle, so this use tests DoBooster alone without going
  // through SetTankBooster.
  v->Booster.type = BoosterGameplayType::None;
  TankGame::DoBooster(v);
  // Long enough for two missile intervals, so a missile that came late would be seen as well.
  game.RunSeconds(0.5);
  EXPECT_TRUE(Named("boosterAirstrikeMissile").empty());
  EXPECT_LE(tankGame->transform().childCount(), children + 2) << "at most the sounds";
  int used = 0;
  // An airstrike with no missiles still counts as a use, and so does the passive saw.
  for (const auto& e : TankAnalytics::recorded) used += e.name == "BoosterUsed";
  EXPECT_EQ(used, 2) << "the player's airstrike and saw are reported; a None booster starts nothing";
}

// The opponent fires first, while the list must stay empty. The single entry found afterwards can
// then come from nobody but the player.
TEST_F(UseBooster, OnlyThePlayersUseIsReported) {
  TankAnalytics::recorded.clear();
  Fire(AddTank(Player()->transform().position().x + 8, "PlayerTankRight", true), BoosterGameplayType::Shockwave);
  EXPECT_TRUE(TankAnalytics::recorded.empty());
  Fire(Player(), BoosterGameplayType::Shockwave);
  ASSERT_EQ(TankAnalytics::recorded.size(), 1u);
  EXPECT_EQ(TankAnalytics::recorded[0].Get("Booster"), "shockwave");
}

TEST_F(UseBooster, RepairKitDropsTheCrateWithTheBoosterValue) {
  const engine::Vec3 at = Player()->transform().position();
  Fire(Player(), BoosterGameplayType::RepairKit, 14);
  HealthPack* crate = nullptr;
  // The pointer stays null when no crate is found, which the assertion below catches before the
  // crate is read.
  for (auto* g : Named(tankGame->bossHealthPack)) crate = g->GetComponent<HealthPack>();
  ASSERT_NE(crate, nullptr);
  EXPECT_FLOAT_EQ(crate->percentage, 0.6f);
  // No frame runs between Fire and this check, so the crate is still at its starting height, 10
  // above the tank.
  EXPECT_NEAR(crate->transform().position().y, at.y + 10, 1e-3f);
  EXPECT_NEAR(crate->transform().position().x, at.x, 1e-3f);
}

// Each ring is looked up among its own vehicle's children, so the two cannot be mixed up even
// though both exist at once. Level 14 gives the booster a value of 1, which the player's ring must
// carry as its progress.
TEST_F(UseBooster, ShockwaveRingOnTheVehicleAndOnTheOtherSide) {
  Fire(Player(), BoosterGameplayType::Shockwave, 14);
  auto* ring = Player()->GetComponentInChildren<Shockwave>();
  ASSERT_NE(ring, nullptr);
  EXPECT_FLOAT_EQ(ring->progress, 1);
  EXPECT_EQ(ring->Owner(), Player());
  EXPECT_NE(ring->gameObject().layer(), engine::Layers::NameToLayer("ShockwaveRight"));
  TankContainer* opponent = AddTank(Player()->transform().position().x + 8, "PlayerTankRight", true);
  Fire(opponent, BoosterGameplayType::Shockwave, 0);
  auto* theirs = opponent->GetComponentInChildren<Shockwave>();
  ASSERT_NE(theirs, nullptr);
  EXPECT_FLOAT_EQ(theirs->transform().position().z, -0.5f);
  EXPECT_EQ(theirs->gameObject().layer(), engine::Layers::NameToLayer("ShockwaveRight"));
  EXPECT_EQ(theirs->Owner(), opponent);
}

TEST_F(UseBooster, ForceFieldIsTheVehiclesActiveFieldAndASecondReplacesTheReference) {
  Fire(Player(), BoosterGameplayType::ForceField);
  ForceField* first = Player()->ActiveForceField.Get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->attachedVehicle.Get(), Player());
  // The booster set by Fire is still on the tank, so a second use needs no new SetTankBooster.
  TankGame::DoBooster(Player());
  ForceField* second = Player()->ActiveForceField.Get();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // Two frames give a delayed removal of the first field time to happen before the fields are
  // counted.
  game.RunFrames(2);
  EXPECT_EQ(Player()->gameObject().GetComponentsInChildren<ForceField>().size(), 2u) << "the first lives on";
}

TEST_F(UseBooster, MineLiesOnTheGroundUnderTheVehicleAlongTheSlope) {
  const float x = Player()->transform().position().x;
  Fire(Player(), BoosterGameplayType::Mine, 14);
  auto mines = Named(tankGame->minePrefab);
  ASSERT_EQ(mines.size(), 1u);
  engine::Transform& t = mines[0]->transform();
  EXPECT_NEAR(t.position().x, x, 1e-3f);
  EXPECT_NEAR(t.position().y, tankGame->GetGroundHeight(x, true), 1e-3f);
  // The slope is taken over a chord 2 wide centred on the mine. Ground heights of 1.0 on the left
  // and 1.2 on the right would tilt it by about 5.7 degrees.
  float tilt = booster_placement::ChordTilt({x - 1, tankGame->GetGroundHeight(x - 1, true)},
                                            {x + 1, tankGame->GetGroundHeight(x + 1, true)});
  // DeltaAngle compares around the full circle, so a rotation of 355 matches a tilt of -5.
  EXPECT_NEAR(engine::Mathf::DeltaAngle(t.rotation(), tilt), 0, 1e-2f);
  Mine* mine = mines[0]->GetComponentInChildren<Mine>();
  EXPECT_FLOAT_EQ(mine->Booster.GetValue(), 1);
  EXPECT_FALSE(mine->layerMask & (1u << engine::Layers::NameToLayer("PlayerTank"))) << "its layer is ignored";
}

TEST_F(UseBooster, SetTankBoosterMountsTheSawAndTakesItOff) {
  TankContainer* tank = AddTank(Player()->transform().position().x + 8, "PlayerTankRight", true);
  tank->SetTankBooster(CatalogueBooster(BoosterGameplayType::Mine));
  EXPECT_EQ(tank->GetComponentInChildren<CircleSaw>(true), nullptr) << "a non-saw booster changes nothing";
  tank->SetTankBooster(CatalogueBooster(BoosterGameplayType::CircleSaw, 14));
  // The true argument includes inactive objects. The later lookup needs that to find a saw that
  // has been switched off.
  CircleSaw* saw = tank->GetComponentInChildren<CircleSaw>(true);
  ASSERT_NE(saw, nullptr);
  EXPECT_EQ(saw->transform().parent(), tank->circleSawContainer.Get());
  EXPECT_TRUE(saw->gameObject().activeInHierarchy());
  EXPECT_FLOAT_EQ(saw->Booster.GetValue(), 60);
  tank->SetTankBooster(CatalogueBooster(BoosterGameplayType::Napalm));
  // The saw is switched off and not destroyed, so the pointer stays valid and the next saw booster
  // can bring the same object back with its own value, 15 at level 0.
  EXPECT_FALSE(saw->gameObject().activeSelf());
  tank->SetTankBooster(CatalogueBooster(BoosterGameplayType::CircleSaw, 0));
  EXPECT_EQ(tank->GetComponentInChildren<CircleSaw>(true), saw) << "the same saw comes back";
  EXPECT_TRUE(saw->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(saw->Booster.GetValue(), 15);
}

}  // namespace
