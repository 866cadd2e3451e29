/*
 * Checks how a row of background copies is scrolled and wrapped around the camera. Row builds a
 * new set of copies, MoveCamera shifts the battle camera and calls ScrollBackgrounds directly, and
 * Xs reads the resulting positions back. The tests run no frames themselves, so one MoveCamera is
 * one scrolling step. Row must come first, because it fills the lists and the last camera position
 * that the step works from.
 */
#include "battle/level/theme.h"
#include "engine/render/camera.h"
#include "tests/battle/battle_test_support.h"

namespace {

// One row of three copies, 10 units wide, against a background camera at x 0, scrolled
// by the movement of the first in-game camera.
class Parallax : public battle_test::BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    engine::GameObject* level = engine::GameObject::Create("Level");
    tankGame->theme = level->AddComponent<Theme>();
    battleCamera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    tankGame->ingameCameras = {battleCamera};
    tankGame->backgroundCamera = engine::GameObject::Create("Background Camera")->AddComponent<engine::Camera>();
  }
  void Row(engine::Vec3 factor) {
    tankGame->backgrounds.clear();
    std::vector<engine::Handle<engine::GameObject>> row;
    for (int j = 0; j < 3; ++j) {
      engine::GameObject* copy = engine::GameObject::Create("Copy");
      auto* layer = copy->AddComponent<ParallaxLayer>();
      layer->moveSpeedRelativeToCamera = factor;
      layer->bounds.size = {10, 5, 0};
      copy->transform().SetPosition({10.0f * static_cast<float>(j), 2, 0});
      row.emplace_back(copy);
      // One theme layer stands for a whole row, so only the first copy's layer is listed, while
      // all three copies go into the row.
      if (j == 0) tankGame->theme->layers = {layer};
    }
    tankGame->backgrounds = {row};
    // The index names the copy in the middle by x order, here the one at 10 between 0 and 20.
    tankGame->currentBackgroundIndex = {1};
    // Takes the camera's present position as the reference, so movement made before this Row in
    // the same test is not scrolled a second time.
    tankGame->lastCameraPos = battleCamera->transform().position();
  }
  void MoveCamera(engine::Vec3 by) {
    battleCamera->transform().SetPosition(battleCamera->transform().position() + by);
    tankGame->ScrollBackgrounds();
  }
  std::vector<float> Xs() const {
    std::vector<float> xs;
    for (auto& c : tankGame->backgrounds[0]) xs.push_back(c->transform().position().x);
    return xs;
  }

  engine::Camera* battleCamera = nullptr;
};

TEST_F(Parallax, LayersMoveByMinusTheScaledCameraMovement) {
  Row({1, 1, 1});
  MoveCamera({3, 1, 0});
  EXPECT_EQ(Xs(), (std::vector<float>{-3, 7, 17}));
  EXPECT_FLOAT_EQ(tankGame->backgrounds[0][1]->transform().position().y, 1);
  Row({0, 0, 0});
  MoveCamera({3, 1, 0});
  EXPECT_EQ(Xs(), (std::vector<float>{0, 10, 20})) << "a layer with factor 0 stands still";
  Row({0.5f, 0, 0});
  MoveCamera({4, 1, 0});
  EXPECT_EQ(Xs(), (std::vector<float>{-2, 8, 18}));
}

TEST_F(Parallax, WrapsOneCopyPerFrameAndCatchesUp) {
  Row({1, 1, 1});
  MoveCamera({45, 0, 0});  // far more than a layer width in one frame
  // The copies first move to -45, -35 and -25. Then the leftmost jumps by the row's full width, 3
  // x 10, from -45 to -15, which leaves copy 2 in the middle.
  EXPECT_EQ(Xs(), (std::vector<float>{-15, -35, -25}));
  EXPECT_EQ(tankGame->currentBackgroundIndex[0], 2);
  MoveCamera({0, 0, 0});
  EXPECT_EQ(Xs(), (std::vector<float>{-15, -5, -25}));
  MoveCamera({0, 0, 0});
  EXPECT_EQ(Xs(), (std::vector<float>{-15, -5, 5}));
  EXPECT_EQ(tankGame->currentBackgroundIndex[0], 1);
  MoveCamera({0, 0, 0});
  EXPECT_EQ(Xs(), (std::vector<float>{-15, -5, 5})) << "settled: the copies cover the camera";
  // And back the other way.
  MoveCamera({-16, 0, 0});
  // Moving back shifts the copies to 1, 11 and 21, then the rightmost jumps by -30 to -9. Copy 0
  // is now the middle one.
  EXPECT_EQ(Xs(), (std::vector<float>{1, 11, -9}));
  EXPECT_EQ(tankGame->currentBackgroundIndex[0], 0);
}

}  // namespace
