/*
 * Drives the battle HUD's controls by touch, mouse and keyboard and checks what their source
 * reports. The fixture loads the game_menu screen, takes its TouchScreenController and subscribes
 * recorders that keep move values and shots in order and count booster uses. Tests put input in,
 * let a frame run and then read the latest record. The last test needs no screen: it calls a bare
 * BaseController directly, before it has subscribers, while it has them and after they are
 * dropped.
 */
#include <vector>

#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "battle/hud/game_menu.h"
#include "battle/input/touch_screen_controller.h"
#include "core/catalogue/catalogue_records.h"
#include "engine/input/input.h"
#include "engine/ui/screen.h"
#include "tests/support/harness.h"
#include "tests/support/ui_driver.h"

namespace {

// The HUD's controls screen on its own, with a recorder subscribed to its source.
class TouchInput : public ::testing::Test {
 protected:
  // The recorders are subscribed before the closing frame, so the controls' first report is
  // caught: tests can start from a resting move of 0, where LastMove would otherwise give -99.
  void SetUp() override {
    screen = engine::UiScreens::Load("game_menu");
    ASSERT_NE(screen, nullptr);
    screen->SetActive(true);
    controls = screen->GetComponent<GameMenu>()->touchScreenController.Get();
    ASSERT_NE(controls, nullptr);
    controls->OnMove.Add([this](float v) { moves.push_back(v); });
    controls->OnShoot.Add([this](bool v) -> engine::GameObject* {
      shots.push_back(v);
      return nullptr;
    });
    controls->OnUseBooster.Add([this]() -> engine::Routine {
      ++boosters;
      return {};
    });
    game.RunFrames(1);
  }
  // -99 lies outside the axis values -1, 0 and 1, so a move that was never reported cannot pass
  // for a resting 0.
  float LastMove() const { return moves.empty() ? -99 : moves.back(); }
  bool LastShot() const { return !shots.empty() && shots.back(); }
  Booster UsableBooster(int cards = 3, BoosterGameplayActivation activation = BoosterGameplayActivation::Active) {
    Booster b;
    b.type = BoosterGameplayType::Airstrike;
    b.Count = cards;
    b.activationType = activation;
    return b;
  }
  // Queued input takes effect when a frame runs, so the frame here lets the caller check the
  // result straight away.
  void Key(engine::Key k, bool down) {
    engine::InputModule::Current()->QueueKey(k, down);
    game.RunFrames(1);
  }

  testing_support::TestGame game;
  testing_support::UiDriver ui{game};
  engine::GameObject* screen = nullptr;
  TouchScreenController* controls = nullptr;
  std::vector<float> moves;
  std::vector<bool> shots;
  int boosters = 0;
};

TEST_F(TouchInput, DirectionButtonsGiveTheMoveAxis) {
  EXPECT_EQ(LastMove(), 0);
  ASSERT_TRUE(ui.Hold("GameMenu/Controls/Right", 0));
  EXPECT_EQ(LastMove(), -1);
  // Finger 1 joins finger 0, which stays down. Lifting finger 1 falls back to the -1 of the button
  // still held.
  ASSERT_TRUE(ui.Hold("GameMenu/Controls/Left", 1));
  EXPECT_EQ(LastMove(), 1) << "left wins when both are held";
  ui.Release(1);
  EXPECT_EQ(LastMove(), -1);
  ui.Release(0);
  EXPECT_EQ(LastMove(), 0);
}

TEST_F(TouchInput, FingerSlidingOnAndOffHoldsAndReleases) {
  engine::Vec2 left = ui.ScreenCenter("GameMenu/Controls/Left");
  engine::Vec2 right = ui.ScreenCenter("GameMenu/Controls/Right");
  ui.HoldAt(left, 0);
  EXPECT_EQ(LastMove(), 1);
  engine::InputModule::Current()->QueueTouchMove(0, right);
  game.RunFrames(1);
  EXPECT_EQ(LastMove(), -1);
  // This point is on neither button: the finger is still down but holds nothing.
  engine::InputModule::Current()->QueueTouchMove(0, {640, 300});
  game.RunFrames(1);
  EXPECT_EQ(LastMove(), 0);
}

TEST_F(TouchInput, MouseHoldsOnlyWhilePressed) {
  engine::Vec2 fire = ui.ScreenCenter("GameMenu/Controls/Fire");
  auto* input = engine::InputModule::Current();
  input->QueueMouseMove(fire);
  game.RunFrames(1);
  EXPECT_FALSE(LastShot()) << "hovering does not fire";
  input->QueueMouseButton(0, true, fire);
  game.RunFrames(1);
  EXPECT_TRUE(LastShot());
  input->QueueMouseButton(0, false, fire);
  game.RunFrames(1);
  EXPECT_FALSE(LastShot());
}

TEST_F(TouchInput, KeysHoldTheSameButtons) {
  struct Case {
    engine::Key key;
    float move;
    bool shot;
  };
  // The signs match the buttons: left gives 1 and right gives -1. Space fires with the axis at 0.
  const Case cases[] = {{engine::Key::Left, 1, false},  {engine::Key::A, 1, false},   {engine::Key::Right, -1, false},
                        {engine::Key::D, -1, false},    {engine::Key::Space, 0, true}};
  for (const Case& c : cases) {
    Key(c.key, true);
    EXPECT_EQ(LastMove(), c.move) << static_cast<int>(c.key);
    EXPECT_EQ(LastShot(), c.shot) << static_cast<int>(c.key);
    // Going back to neutral after each key keeps a row from passing on what the row before it left
    // held.
    Key(c.key, false);
    EXPECT_EQ(LastMove(), 0);
    EXPECT_FALSE(LastShot());
  }
}

TEST_F(TouchInput, DisabledHeldButtonReleases) {
  ASSERT_TRUE(ui.Hold("GameMenu/Controls/Right", 0));
  EXPECT_EQ(LastMove(), -1);
  ui.Find("GameMenu/Controls/Right")->SetActive(false);
  game.RunFrames(1);
  EXPECT_EQ(LastMove(), 0);
  // Finger 0 has not been lifted since its press, so a button that merely looked for a touch on
  // top of it would give -1 again here.
  ui.Find("GameMenu/Controls/Right")->SetActive(true);
  game.RunFrames(1);
  EXPECT_EQ(LastMove(), 0) << "coming back does not hold it again";
}

TEST_F(TouchInput, BoosterButtonShowsOnlyForAUsableBooster) {
  struct Case {
    const char* name;
    std::optional<Booster> booster;
    bool shown;
  };
  const Case cases[] = {{"none", std::nullopt, false},
                        {"no cards", UsableBooster(0), false},
                        {"passive", UsableBooster(3, BoosterGameplayActivation::Passive), false},
                        {"active with cards", UsableBooster(3), true}};
  for (const Case& c : cases) {
    // An empty optional reaches SetBooster as a null pointer, the case of no booster at all.
    controls->SetBooster(c.booster ? &*c.booster : nullptr);
    EXPECT_EQ(ui.IsActive("GameMenu/Controls/Booster"), c.shown) << c.name;
  }
}

TEST_F(TouchInput, PressingTheBoosterUsesItAndHidesTheButtonAtOnce) {
  Booster b = UsableBooster();
  controls->SetBooster(&b);
  game.RunSeconds(1.1);  // grown in
  ASSERT_TRUE(ui.Hold("GameMenu/Controls/Booster", 0));
  EXPECT_EQ(boosters, 1);
  EXPECT_FALSE(ui.IsActive("GameMenu/Controls/Booster"));
  // The finger is still down during these frames, and holding on must not use a second booster.
  game.RunFrames(3);
  EXPECT_EQ(boosters, 1);
}

TEST(InputSource, WithoutSubscribersNothingHappensAndUnregisterDropsThemAll) {
  testing_support::TestGame game;
  auto* source = engine::GameObject::Create("Source")->AddComponent<BaseController>();
  source->DoMove(1);
  source->DoShoot(true);
  source->DoBooster();  // no subscriber: nothing happens
  int calls = 0;
  source->OnMove.Add([&](float) { ++calls; });
  source->OnShoot.Add([&](bool) -> engine::GameObject* { ++calls; return nullptr; });
  source->OnUseBooster.Add([&]() -> engine::Routine { ++calls; return {}; });
  source->DoMove(1);
  source->DoShoot(false);
  source->DoBooster();
  EXPECT_EQ(calls, 3);
  // Drops the three handlers together, so the next three calls leave the count at 3.
  source->Unregister();
  source->DoMove(1);
  source->DoShoot(true);
  source->DoBooster();
  EXPECT_EQ(calls, 3);
}

}  // namespace
