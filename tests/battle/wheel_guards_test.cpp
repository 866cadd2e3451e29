/*
 * Checks the corrections that keep a tank's wheels above the ground and between the blockers, and
 * how the back blocker follows the player. The first fixture builds flat ground with a known mesh
 * height, then tests place a wheel or the tank by hand, call one TankGame method and compare the
 * resulting position. The second fixture repeats the blocker check on steep sine ground, where the
 * blocker may stand ahead of its usual trailing distance.
 */
#include "battle/level/theme.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"
#include "tests/battle/battle_test_support.h"

namespace {

using battle_test::BattleTest;

// Flat ground at height 0, a theme whose ground mesh sits at world y 1, and a tank.
class WheelGuards : public BattleTest {
 protected:
  // The hills are emptied before Install so that the battle gets flat ground, and the theme is in
  // place before the player is added. The asserts stop a test from using a tank without wheels.
  void SetUp() override {
    BattleTest::SetUp();
    catalogue->levels[0].hills.clear();
    Install();
    engine::GameObject* level = engine::GameObject::Create("Level");
    engine::GameObject* ground = engine::GameObject::Create("Ground", &level->transform());
    ground->transform().SetPosition({0, 1, 0});
    themeComponent = level->AddComponent<Theme>();
    themeComponent->groundMesh = ground->AddComponent<engine::MeshFilter>();
    tankGame->theme = themeComponent;
    tank = AddPlayer(10, 3);
    ASSERT_NE(tank, nullptr);
    ASSERT_FALSE(tank->wheelColliders.empty());
    wheel = tank->wheelColliders.front().Get();
    ASSERT_NE(wheel, nullptr);
  }
  // The collider's radius is in its own units; the vertical world scale turns it into the world
  // units that the wheel positions use.
  float Radius() const { return wheel->radius() * wheel->transform().lossyScale().y; }
  // Puts the wheel's centre at (x, y).
  void PlaceWheel(float x, float y) { wheel->attachedRigidbody()->SetPosition({x, y}); }
  engine::Vec2 WheelAt() const { return wheel->attachedRigidbody()->position(); }

  Theme* themeComponent = nullptr;
  TankContainer* tank = nullptr;
  engine::CircleCollider2D* wheel = nullptr;
};

TEST_F(WheelGuards, SunkWheelsAreLiftedOnlyPastTheTolerance) {
  const float surface = 1;  // ground mesh at y 1, ground height 0
  struct Case {
    float below;
    bool lifted;
  };
  // The tolerance lies between 0.32 and 0.4. A wheel 0.2 below stays at y 0.8, while one 0.4 below
  // starts at 0.6 and ends at 1 + Radius() - 0.23, the same height as one that was 2 below.
  for (Case c : {Case{0.2f, false}, Case{0.32f, false}, Case{0.4f, true}, Case{2, true}}) {
    PlaceWheel(12, surface - c.below);
    tankGame->CheckWheels(tank);
    float expected = c.lifted ? surface + Radius() - 0.23f : surface - c.below;
    EXPECT_NEAR(WheelAt().y, expected, 1e-4f) << c.below;
    EXPECT_FLOAT_EQ(WheelAt().x, 12);
  }
}

TEST_F(WheelGuards, ComparesInTheBattleObjectsFrame) {
  // Moving the battle object moves the ground with it: the same wheel, the same verdict.
  object->transform().SetPosition({100, 0, 0});
  // World x 112 is x 12 in the battle object's frame, the spot used by the test above.
  PlaceWheel(112, 0.8f);  // 0.2 below the surface
  tankGame->CheckWheels(tank);
  EXPECT_FLOAT_EQ(WheelAt().y, 0.8f);

  engine::GameObject* back = engine::GameObject::Create("Back", &object->transform());
  back->transform().SetLocalPosition({5, 0, 0});  // world x 105
  tankGame->backBlockerContainer = &back->transform();
  PlaceWheel(106, 2);  // inside the field
  tankGame->CheckBlockerWheels(tank);
  EXPECT_FLOAT_EQ(WheelAt().x, 106);
  // One unit behind the blocker at 105. The wheel is put back in front of it by its radius plus
  // 0.1, with its height unchanged.
  PlaceWheel(104, 2);  // behind the back blocker
  tankGame->CheckBlockerWheels(tank);
  EXPECT_NEAR(WheelAt().x, 105 + Radius() + 0.1f, 1e-4f);
  EXPECT_FLOAT_EQ(WheelAt().y, 2);
}

TEST_F(WheelGuards, FrontBlockerHoldsOnlyInTheArena) {
  engine::GameObject* front = engine::GameObject::Create("Front", &object->transform());
  front->transform().SetLocalPosition({20, 0, 0});
  tankGame->frontBlockerContainer = &front->transform();
  for (GameMode mode : {GameMode::Adventure, GameMode::Arena}) {
    PlayerDataManager::SelectedGameMode = mode;
    PlaceWheel(21, 2);
    tankGame->CheckBlockerWheels(tank);
    // The wheel starts one unit past the blocker at 20. The arena moves it back by its radius plus
    // 0.1; in the adventure mode it stays at 21.
    float expected = mode == GameMode::Arena ? 20 - (Radius() + 0.1f) : 21;
    EXPECT_NEAR(WheelAt().x, expected, 1e-4f) << static_cast<int>(mode);
  }
}

TEST_F(WheelGuards, BackBlockerTrailsThePlayerInPve) {
  engine::GameObject* back = engine::GameObject::Create("Back", &object->transform());
  back->transform().SetLocalPosition({-10, 7, 0});
  tankGame->backBlockerContainer = &back->transform();
  struct Step {
    float playerX;
    float blockerX;
  };
  // Ground is flat: no slope steps. It follows at 50 behind, never backwards.
  const Step steps[] = {{10, -10}, {45, -5}, {60, 10}, {20, 10}};
  for (const Step& s : steps) {
    tank->transform().SetLocalPosition({s.playerX, 3, 0});
    tankGame->UpdateMovement();
    EXPECT_FLOAT_EQ(back->transform().localPosition().x, s.blockerX) << s.playerX;
    EXPECT_FLOAT_EQ(back->transform().localPosition().y, 1) << "on the ground: the mesh's local y 1 + height 0";
  }
}

}  // namespace

namespace {

// Has no theme or ground mesh of its own, so the blocker's height is compared with the bare ground
// height.
class BackBlockerOnSlopes : public battle_test::BattleTest {};

TEST_F(BackBlockerOnSlopes, StepsAheadOntoSteepGroundButNeverCloserThan35) {
  Variables::Hill steep;
  steep.mode = Variables::Hill::Mode::Sin;
  steep.frequency = 0.2f;
  steep.amplitude = 8;
  steep.pow = 1;
  OnlyHill(steep);
  TankContainer* tank = AddPlayer(0, 20);
  ASSERT_NE(tank, nullptr);
  engine::GameObject* back = engine::GameObject::Create("Back", &object->transform());
  tankGame->backBlockerContainer = &back->transform();
  bool stepped = false;
  for (float playerX : {38.0f, 41.0f, 47.0f, 60.0f, 75.0f}) {
    // Going back to 0 makes each player position a separate case; otherwise the blocker would keep
    // the furthest place it had reached.
    back->transform().SetLocalPosition({0, 0, 0});
    tank->transform().SetLocalPosition({playerX, 20, 0});
    tankGame->UpdateMovement();
    // The trailing place before any slope step, never below the start at 0. For player 38 it is 0,
    // and the limit of 35 allows at most 3, tighter than the 4.5 of steps. For player 60 it is 10,
    // and the steps' limit of 14.5 is the tighter one.
    float b = std::max(playerX - 50, 0.0f);
    float x = back->transform().localPosition().x;
    EXPECT_GE(x, b) << playerX;
    EXPECT_LE(x, b + 4.5f) << playerX;
    EXPECT_LE(x, std::max(b, playerX - 35)) << playerX;
    EXPECT_FLOAT_EQ(back->transform().localPosition().y, tankGame->GetGroundHeight(x, true)) << "stands on the ground";
    // One step among the five positions is enough, since not each of them need meet a steep slope.
    // Without this, a blocker that never stepped would pass the bounds above.
    stepped |= x > b;
  }
  EXPECT_TRUE(stepped) << "the slopes are steep enough to step onto";
}

}  // namespace
