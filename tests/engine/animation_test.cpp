// The animator: parameters, transitions, triggers, clip curves and clip events.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::TestGame;

namespace {

// Drives one small animator through the running game and checks which state it lands in, which
// clip events it raises and what its curves write. The controller text here feeds a fixture that
// builds a walker with a child for the curve to turn; the tests then set parameters, run frames
// and read the results. The assertions count on its numbers: the looping walk raises its event at
// 0.5 s of a 1 s clip, and the flash lasts 0.5 s. The final test needs no game and only reads a
// broken controller.
const char* kWalker = R"({
  "parameters": [ { "name": "Speed", "type": "float", "default": 1 },
                  { "name": "IsWalking", "type": "bool" },
                  { "name": "Hit", "type": "trigger" } ],
  "clips": [ { "name": "walk", "length": 1, "loop": true,
               "curves": [ { "path": "Leg", "property": "rotation", "keys": [[0, 0], [1, 40]] } ],
               "events": [ { "time": 0.5, "function": "OnAnimationStep" } ] },
             { "name": "flash", "length": 0.5,
               "curves": [ { "property": "material._Amount", "keys": [[0, 1], [0.5, 0]] } ] } ],
  "states": [ { "name": "Idle" }, { "name": "Walk", "clip": "walk", "speedParameter": "Speed" },
              { "name": "Flash", "clip": "flash" } ],
  "transitions": [ { "from": "Idle", "to": "Walk", "conditions": [ { "parameter": "IsWalking", "mode": "If" } ] },
                   { "from": "Walk", "to": "Idle", "conditions": [ { "parameter": "IsWalking", "mode": "IfNot" } ] },
                   { "from": "Any", "to": "Flash", "conditions": [ { "parameter": "Hit", "mode": "If" } ] },
                   { "from": "Flash", "to": "Idle", "hasExitTime": true, "exitTime": 1 } ] })";

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto c = std::make_shared<AnimatorController>();
    std::vector<ContentProblem> problems;
    ASSERT_TRUE(AnimatorController::FromJson(nlohmann::json::parse(kWalker), "animations/walker.json", *c, problems));
    GameObject* g = GameObject::Create("walker");
    // Both the name and the parent matter: the walk curve's path is "Leg", looked up below the
    // animator's object.
    leg = GameObject::Create("Leg", &g->transform());
    // The flash curve has no path, so it writes to the material of the animator's own object,
    // which needs a renderer for that.
    g->AddComponent<SpriteRenderer>();
    animator = g->AddComponent<Animator>();
    animator->SetController(c);
    animator->onEvent.Add([this](const AnimationEvent& e) { events.push_back(e.function); });
  }
  TestGame game;
  GameObject* leg = nullptr;
  Animator* animator = nullptr;
  std::vector<std::string> events;
};

TEST_F(AnimatorTest, TriggerFiresItsTransitionOnce) {
  animator->SetTrigger("Hit");
  game.RunFrames(1);
  EXPECT_EQ(animator->currentState(), "Flash");
  EXPECT_FALSE(animator->GetBool("Hit")) << "the transition used the trigger up";
  int flashes = 0;
  // Sixty frames are one second, twice the flash's 0.5 s, so the exit to Idle happens inside this
  // loop and a trigger left set would show as a second flash.
  for (int i = 0; i < 60; ++i) {
    std::string before = animator->currentState();
    game.RunFrames(1);
    if (before != "Flash" && animator->currentState() == "Flash") ++flashes;
  }
  EXPECT_EQ(flashes, 0) << "it does not come back without a new trigger";
  EXPECT_EQ(animator->currentState(), "Idle") << "the flash leaves at its exit time";
}

TEST_F(AnimatorTest, BoolParameterDrivesTheWalkAndItsCurveAndEvents) {
  game.RunFrames(1);
  EXPECT_EQ(animator->currentState(), "Idle");
  animator->SetBool("IsWalking", true);
  // The clip reaches 1.25 s: past the event at 0.5 but short of the next one at 1.5, so one event
  // is due.
  game.RunSeconds(1.25);
  EXPECT_EQ(animator->currentState(), "Walk");
  EXPECT_EQ(events, std::vector<std::string>{"OnAnimationStep"}) << "one footfall at 0.5 s";
  // normalizedTime runs on past 1 while the clip loops, so it is wrapped first: 1.25 reads the
  // curve at 0.25.
  const AnimationCurve& legCurve = animator->controller()->FindState("Walk")->clip->curves[0].curve;
  EXPECT_NEAR(leg->transform().localRotation(), legCurve.Evaluate(Mathf::Repeat(animator->normalizedTime(), 1)), 1e-3f);
  EXPECT_GT(leg->transform().localRotation(), 0);
  animator->SetFloat("Speed", 2);
  // At speed 2 the clip goes from 1.25 to 3.25 and passes 1.5 and 2.5, which makes three events in
  // all.
  game.RunSeconds(1.0);
  EXPECT_EQ(events.size(), 3u) << "twice as fast: two more footfalls in a second";
  animator->SetFloat("Speed", -1);
  // Backwards from 3.25 to 2.25 the clip passes 2.5 once more, the fourth event.
  game.RunSeconds(1.0);
  EXPECT_EQ(events.size(), 4u) << "backward play passes the footfall too";
  animator->SetBool("IsWalking", false);
  game.RunFrames(1);
  EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(AnimatorTest, ClipSetsPerInstanceMaterialValues) {
  animator->Play("Flash");
  // Play applies the clip's first key at once, before a frame has run.
  EXPECT_FLOAT_EQ(animator->GetComponent<SpriteRenderer>()->material().GetFloat("_Amount"), 1);
  // Halfway through the 0.5 s clip the value is about halfway from 1 to 0; the tolerance leaves
  // room for a few frames.
  game.RunSeconds(0.25);
  EXPECT_NEAR(animator->GetComponent<SpriteRenderer>()->material().GetFloat("_Amount"), 0.5f, 0.1f);
}

TEST_F(AnimatorTest, UnknownParametersAndStatesAreLoggedOnce) {
  LogCapture log;
  animator->SetBool("Speed", true);
  animator->SetBool("Speed", true);
  animator->Play("Nowhere");
  // The repeated SetBool adds nothing, so one warning is for the parameter and one for the state.
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 1) << "a bool set on a float parameter changes nothing";
}

TEST(AnimatorControllerTest, ProblemsNameTheirPath) {
  auto j = nlohmann::json::parse(R"({ "parameters": [ { "name": "Go", "type": "bool" } ],
    "states": [ { "name": "A", "clip": "missing" } ],
    "transitions": [ { "from": "A", "to": "B", "conditions": [ { "parameter": "Stop", "mode": "Maybe" } ] },
                     { "from": "Any", "to": "A" } ] })");
  AnimatorController c;
  std::vector<ContentProblem> problems;
  EXPECT_FALSE(AnimatorController::FromJson(j, "animations/x.json", c, problems));
  std::vector<std::string> paths;
  for (auto& p : problems) paths.push_back(p.path);
  // Reading goes on after a problem, and the comparison fixes the order too. The last path names a
  // whole transition: it has neither a condition nor an exit time.
  EXPECT_EQ(paths, (std::vector<std::string>{"/states/0/clip", "/transitions/0/to", "/transitions/0/conditions/0/parameter",
                                             "/transitions/0/conditions/0/mode", "/transitions/1"}));
}

}  // namespace
