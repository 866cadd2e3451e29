#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "tests/battle/battle_test_support.h"

namespace {

class BattleCamera : public battle_test::BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    container = &engine::GameObject::Create("CameraContainer")->transform();
    container->SetPosition({0, 0, -10});
    tankGame->cameraContainer = container;
    catalogue->cameraSpring = 0.25f;
    catalogue->cameraOffset = 4;
    catalogue->cameraShakeDampening = 0.5f;
    Install();
  }
  float GroundY(float x) { return tankGame->GetGroundHeight(x, true); }
  // The view's half sizes in world units.
  float HalfWidth() const { return catalogue->screenWidth; }
  float HalfHeight() const {
    return catalogue->screenWidth * static_cast<float>(engine::Screen::height()) / engine::Screen::width();
  }
  void Settle() {
    for (int i = 0; i < 200; ++i) tankGame->UpdateCamera();
  }
  engine::Transform* container = nullptr;
};

// Where enemies arrive, the right of the view, the ground stays above the fire button and
// the reload gauge, whose tops lie under 30% of the view's height at 16:9 and 4:3; a tank
// thrown high stays in view all the same.
TEST_F(BattleCamera, TheEnemiesLaneStaysAboveTheFireButton) {
  if (catalogue->screenWidth <= 0) catalogue->screenWidth = 12;
  for (float height : {0.5f, 2.0f, 8.0f}) {
    TankContainer* player = AddPlayer(20, GroundY(20) + height);
    ASSERT_NE(player, nullptr);
    tankGame->cameraFollowTransform = &player->transform();
    Settle();
    engine::Vec3 at = container->position();
    float bottom = at.y - HalfHeight();
    for (float share : {0.6f, 0.8f, 1.0f}) {
      if (height > 4) break;
      float ground = GroundY(at.x + share * HalfWidth());
      EXPECT_GE((ground - bottom) / (2 * HalfHeight()), 0.3f) << height << " at " << share;
    }
    EXPECT_LT(std::abs(player->transform().position().y - at.y), HalfHeight()) << "the player stays in view";
    engine::Destroy(&player->gameObject());
  }
}

// After the player's death the camera follows the thrown driver no farther than keeps
// the wreck and the ground under the view in sight.
TEST_F(BattleCamera, AfterDeathTheWreckAndTheGroundStayInView) {
  if (catalogue->screenWidth <= 0) catalogue->screenWidth = 12;
  TankContainer* player = AddPlayer(20, GroundY(20) + 0.5f);
  ASSERT_NE(player, nullptr);
  player->CurrentHealth = 0;
  engine::GameObject* driver = engine::GameObject::Create("Driver");
  driver->transform().SetPosition({45, GroundY(45) + 40, 0});
  tankGame->cameraFollowTransform = &driver->transform();
  Settle();
  engine::Vec3 at = container->position(), wreck = player->transform().position();
  EXPECT_LT(std::abs(wreck.x - at.x), HalfWidth());
  EXPECT_LT(std::abs(wreck.y - at.y), HalfHeight());
  EXPECT_GT(GroundY(at.x), at.y - HalfHeight()) << "the ground under the view is in it";
}

TEST_F(BattleCamera, OffsetMovesTheContainerAndDecaysWithoutAFollow) {
  tankGame->cameraOffset = {2, -1};
  tankGame->UpdateCamera();
  EXPECT_EQ(container->position(), (engine::Vec3{2, -1, -10}));
  EXPECT_EQ(tankGame->cameraOffset, (engine::Vec2{1, -0.5f}));
  tankGame->UpdateCamera();
  EXPECT_EQ(container->position(), (engine::Vec3{3, -1.5f, -10}));
  EXPECT_EQ(tankGame->cameraOffset, (engine::Vec2{0.5f, -0.25f}));
}

TEST_F(BattleCamera, SpringsTowardThePlayerLedForward) {
  // Low enough under the ground ahead that the framing keeps the lead.
  float floor = GroundY(24);
  for (float x = 24; x <= 40; x += 0.5f) floor = std::min(floor, GroundY(x));
  TankContainer* player = AddPlayer(20, floor - 2);
  ASSERT_NE(player, nullptr);
  tankGame->cameraFollowTransform = &player->transform();
  tankGame->UpdateCamera();
  // A quarter of the way to (20 + 4, y + 2).
  EXPECT_NEAR(container->position().x, 6, 1e-4f);
  EXPECT_NEAR(container->position().y, floor / 4, 1e-4f);
  EXPECT_FLOAT_EQ(container->position().z, -10);
  // Another object is followed without the lead.
  engine::GameObject* other = engine::GameObject::Create("Other");
  other->transform().SetPosition({6, floor / 4, 0});
  tankGame->cameraFollowTransform = &other->transform();
  tankGame->UpdateCamera();
  EXPECT_NEAR(container->position().x, 6, 1e-4f);
  EXPECT_NEAR(container->position().y, floor / 4, 1e-4f);
}

TEST_F(BattleCamera, ShakeDecaysToNothing) {
  tankGame->cameraShake = {3, 3};
  for (int i = 0; i < 40; ++i) tankGame->UpdateCamera();
  EXPECT_LT(tankGame->cameraShake.Magnitude(), 1e-6f);
}

TEST_F(BattleCamera, StaysPutDuringIntros) {
  tankGame->cameraOffset = {2, 0};
  struct Case {
    GameMode mode;
    bool introCamera, arenaIntroDone;
    bool moves;
  };
  const Case cases[] = {{GameMode::Adventure, true, false, false},
                        {GameMode::Arena, false, false, false},
                        {GameMode::Event, false, false, false},
                        {GameMode::Arena2v2, false, true, true},
                        {GameMode::Classic, false, false, true}};
  for (const Case& c : cases) {
    PlayerDataManager::SelectedGameMode = c.mode;
    tankGame->arenaIntroCamera = c.introCamera;
    tankGame->arenaIntroDone = c.arenaIntroDone;
    container->SetPosition({0, 0, -10});
    tankGame->cameraOffset = {2, 0};
    tankGame->UpdateCamera();
    EXPECT_EQ(container->position().x != 0, c.moves) << static_cast<int>(c.mode);
  }
}

}  // namespace
