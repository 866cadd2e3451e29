#include "engine/core/math.h"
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
  engine::Transform* container = nullptr;
};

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
  TankContainer* player = AddPlayer(20, 8);
  ASSERT_NE(player, nullptr);
  tankGame->cameraFollowTransform = &player->transform();
  tankGame->UpdateCamera();
  // A quarter of the way to (20 + 4, 8 + 2).
  EXPECT_NEAR(container->position().x, 6, 1e-4f);
  EXPECT_NEAR(container->position().y, 2.5f, 1e-4f);
  EXPECT_FLOAT_EQ(container->position().z, -10);
  // Another object is followed without the lead.
  engine::GameObject* other = engine::GameObject::Create("Other");
  other->transform().SetPosition({6, 2.5f, 0});
  tankGame->cameraFollowTransform = &other->transform();
  tankGame->UpdateCamera();
  EXPECT_NEAR(container->position().x, 6, 1e-4f);
  EXPECT_NEAR(container->position().y, 2.5f, 1e-4f);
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
