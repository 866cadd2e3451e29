// Easing curves and tweens: the formulas, delays, loops, real time, kills by target,
// sequences and the spline.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/tween/easing.h"
#include "engine/tween/spline.h"
#include "engine/tween/tween.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::TestGame;

namespace {

// Compares easing curves with their closed formulas, then drives tweens and sequences through
// simulated frames. A tween moves only while the TestGame runs frames, so the tests alternate
// between running a stretch of time and reading the variables that the tween's lambdas write.
// Those lambdas capture locals by reference, so the locals must outlive the frames being run.
// Readings in mid-flight allow about a frame of error, while end values are expected to land
// exactly.
struct CurveCase {
  Ease ease;
  float x;
  float expected;
};
// GoogleTest finds this overload through the type's namespace and uses it to describe a failing
// parameter.
void PrintTo(const CurveCase& c, std::ostream* os) {
  *os << "ease " << static_cast<int>(c.ease) << " at " << c.x;
}

class EasingFormulas : public ::testing::TestWithParam<CurveCase> {};

TEST_P(EasingFormulas, MatchTheStandardCurves) {
  auto c = GetParam();
  EXPECT_NEAR(Easing::Evaluate(c.ease, c.x), c.expected, 1e-5) << Easing::Name(c.ease) << " at " << c.x;
}

// InExpo at 0 is expected to give 2^-10, about 0.001, and not a forced 0. The two InOutCirc rows
// mirror each other around one half: about 0.067 at a quarter and 0.933 at three quarters.
INSTANTIATE_TEST_SUITE_P(
    Curves, EasingFormulas,
    ::testing::Values(CurveCase{Ease::InExpo, 0.5f, std::pow(2.0f, -5.0f)},  // 2^(10 (x - 1))
                      CurveCase{Ease::InExpo, 0.0f, std::pow(2.0f, -10.0f)},
                      CurveCase{Ease::OutExpo, 0.3f, 1 - std::pow(2.0f, -3.0f)},  // 1 - 2^(-10 x)
                      CurveCase{Ease::OutCirc, 0.5f, std::sqrt(0.75f)},          // sqrt(1 - (x - 1)^2)
                      CurveCase{Ease::InOutCirc, 0.25f, (1 - std::sqrt(0.75f)) / 2},
                      CurveCase{Ease::InOutCirc, 0.75f, (std::sqrt(0.75f) + 1) / 2},
                      CurveCase{Ease::InCubic, 0.5f, 0.125f}, CurveCase{Ease::OutQuart, 0.5f, 1 - 0.0625f},
                      CurveCase{Ease::InOutSine, 0.5f, 0.5f}, CurveCase{Ease::OutBounce, 1.0f, 1.0f},
                      CurveCase{Ease::InBack, 1.0f, 1.0f}, CurveCase{Ease::OutElastic, 1.0f, 1.0f},
                      CurveCase{Ease::Linear, 2.0f, 1.0f}));  // x is clamped

TEST(Easing, BackOvershootsAndElasticTakesItsPeriod) {
  EXPECT_LT(Easing::Evaluate(Ease::InBack, 0.3f), 0.0f);
  EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.7f), 1.0f);
  // For the Back curves the first extra parameter sets the overshoot, so 3 must go further past
  // the end than the default does.
  EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.7f, {3.0f}), Easing::Evaluate(Ease::OutBack, 0.7f));
  // Only the second parameter, the period, differs between these two calls.
  EXPECT_NE(Easing::Evaluate(Ease::OutElastic, 0.2f, {1, 0.3f}), Easing::Evaluate(Ease::OutElastic, 0.2f, {1, 0.6f}));
  // The start and end come first: going from 2 to 4, the halfway value is 2 + 2/32 = 2.0625.
  EXPECT_FLOAT_EQ(Easing::EaseInExpo(2, 4, 0.5f), 2 + 2 * std::pow(2.0f, -5.0f));
  // Walks the enum by number, so its values must run without gaps from 0 to InOutBounce. A curve
  // added after that one would not be covered.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    Ease e = static_cast<Ease>(i);
    EXPECT_EQ(Easing::FromName(Easing::Name(e)), e);
  }
  EXPECT_FALSE(Easing::FromName("OutWobble").has_value());
}

TEST(Tweens, ValueTweenWaitsItsDelayThenLandsExactlyAndCallsBack) {
  TestGame game;  // 60 frames a second
  float v = 0;
  int done = 0;
  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetDelay(0.5f)
      .OnComplete([&] { ++done; });
  // Still inside the half-second delay, so the setter must not have changed the value.
  game.RunSeconds(0.45);
  EXPECT_FLOAT_EQ(v, 0);
  game.RunSeconds(0.55);
  // One second in, half of it was delay, so the tween is halfway to 10. A frame moves it by about
  // 0.17, which the tolerance covers.
  EXPECT_NEAR(v, 5, 0.2);
  game.RunSeconds(0.6);
  EXPECT_FLOAT_EQ(v, 10);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST(Tweens, EaseOutExpoInRealTimeFinishesWhileTimeIsFrozen) {
  TestGame game;
  GameObject* g = GameObject::Create("Banner");
  Time::SetTimeScale(0);
  bool finished = false;
  Tweens::Scale(g->transform(), {2, 2, 1}, 0.7f).SetEase(Ease::OutExpo).SetRealTime().OnComplete([&] { finished = true; });
  float frozen = 0;
  Tweens::To([&] { return frozen; }, [&](float x) { frozen = x; }, 1.0f, 0.7f);  // scaled: stays put
  // With the time scale at 0 only the real-time tween advances, and 0.8 s takes it past its 0.7 s.
  game.RunSeconds(0.8);
  EXPECT_TRUE(finished);
  EXPECT_EQ(g->transform().localScale(), (Vec3{2, 2, 1}));
  EXPECT_EQ(frozen, 0.0f);
  // The time scale is set through a static call, not on this test's game object, so it is put back
  // here. The checks above are EXPECTs, which let the test reach this line even when one fails.
  Time::SetTimeScale(1);
}

TEST(Tweens, YoyoLoopsPingPongAndEndWhereTheyStarted) {
  TestGame game;
  float v = 0;
  int steps = 0;
  // Each loop takes 0.5 s: the first goes from 0 to 1 and the second comes back, so the whole
  // tween lasts one second and counts two steps.
  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.5f)
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Yoyo)
      .OnStepComplete([&] { ++steps; });
  game.RunSeconds(0.5);
  EXPECT_NEAR(v, 1, 0.04);
  game.RunSeconds(0.25);
  EXPECT_NEAR(v, 0.5f, 0.05);
  game.RunSeconds(0.3);
  EXPECT_FLOAT_EQ(v, 0);
  EXPECT_EQ(steps, 2);
}

TEST(Tweens, KillByTargetEndsOnlyThatTargetsTweens) {
  TestGame game;
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  int completions = 0;
  Tweens::MoveLocal(a->transform(), {100, 0, 0}, 1).OnComplete([&] { ++completions; });
  Tweens::Rotate(a->transform(), 90, 1);
  Tween other = Tweens::Scale(b->transform(), {3, 3, 1}, 1);
  game.RunFrames(2);
  EXPECT_EQ(Tweens::CountOf(a), 2);
  // Kill returns how many tweens it ended. Without the second argument it stops them where they
  // are and runs no completion callback.
  EXPECT_EQ(Tweens::Kill(a), 2);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(other.IsActive());
  // Killing with completion lands on the end and runs the completion.
  Tweens::MoveLocal(a->transform(), {50, 0, 0}, 1).OnComplete([&] { ++completions; });
  game.RunFrames(1);
  // After a single frame the move has hardly begun, so an x of exactly 50 can only come from the
  // jump to the end.
  Tweens::Kill(a, true);
  EXPECT_EQ(a->transform().localPosition().x, 50);
  EXPECT_EQ(completions, 1);
}

TEST(Tweens, TweenDiesQuietlyWithItsTarget) {
  TestGame game;
  GameObject* g = GameObject::Create("Coin");
  bool completed = false;
  Tween t = Tweens::MoveLocal(g->transform(), {10, 0, 0}, 1).OnComplete([&] { completed = true; });
  game.RunFrames(2);
  Destroy(g);
  // Runs well past the tween's one second, so a completion that outlived the target would have
  // shown up.
  game.RunSeconds(1.5);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(completed);
}

TEST(Tweens, SequencePlaysInOrderWithJoinsIntervalsAndCallbacks) {
  TestGame game;
  float a = 0, b = 0;
  std::vector<std::string> log;
  Sequence s = Tweens::CreateSequence();
  // Join starts together with the tween appended before it. The timeline is a rising over 0 to 0.5
  // s, b over 0 to 0.25 s, a pause until 0.75 s, the bell, then a falling until 1.25 s.
  s.Append(Tweens::To([&] { return a; }, [&](float x) { a = x; }, 1.0f, 0.5f).SetEase(Ease::Linear))
      .Join(Tweens::To([&] { return b; }, [&](float x) { b = x; }, 2.0f, 0.25f).SetEase(Ease::Linear))
      .AppendInterval(0.25f)
      .AppendCallback([&] { log.push_back("bell"); })
      .Append(Tweens::To([&] { return a; }, [&](float x) { a = x; }, 0.0f, 0.5f).SetEase(Ease::Linear));
  // Wrapping the sequence in a Tween gives access to the callbacks of a plain tween.
  Tween(s).OnComplete([&] { log.push_back("done"); });
  EXPECT_FLOAT_EQ(s.tween().Duration(), 1.25f);
  game.RunSeconds(0.3);
  EXPECT_NEAR(a, 0.6f, 0.05f);
  EXPECT_FLOAT_EQ(b, 2);
  // This stops at 0.7 s, in the pause: a holds its end value and the bell is not due until 0.75 s.
  game.RunSeconds(0.4);
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_TRUE(log.empty());
  game.RunSeconds(0.1);
  EXPECT_EQ(log, std::vector<std::string>{"bell"});
  game.RunSeconds(0.6);
  EXPECT_FLOAT_EQ(a, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"bell", "done"}));
}

TEST(Tweens, DelayedCallRunsOnceAfterItsTime) {
  TestGame game;
  int calls = 0;
  Tweens::DelayedCall(0.5f, [&] { ++calls; });
  game.RunSeconds(0.45);
  EXPECT_EQ(calls, 0);
  game.RunSeconds(0.1);
  EXPECT_EQ(calls, 1);
  // Runs on for another second to show that the call does not repeat.
  game.RunSeconds(1);
  EXPECT_EQ(calls, 1);
}

TEST(Spline, PassesThroughTheInnerPointsAtConstantSpeed) {
  // Two end controls repeat the ends, as the coin flight's path does.
  CatmullRomPath path({{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {10, 10, 0}});
  EXPECT_NEAR(path.Evaluate(0).x, 0, 1e-4);
  Vec3 end = path.Evaluate(1);
  EXPECT_NEAR(end.x, 10, 1e-3);
  EXPECT_NEAR(end.y, 10, 1e-3);
  // Equal steps of t cover equal distances along the curve.
  float first = Vec3::Distance(path.Evaluate(0), path.Evaluate(0.1f));
  // By symmetry t = 0.5 is the bend at (10, 0), so this step leaves the corner while the first one
  // leaves the start. Chords are a little shorter than the curve they span, hence the 5 percent
  // allowance.
  float later = Vec3::Distance(path.Evaluate(0.5f), path.Evaluate(0.6f));
  EXPECT_NEAR(first, later, 0.05f * first);
  EXPECT_NEAR(first * 10, path.length(), 0.05f * path.length());
  EXPECT_EQ(CatmullRomPath({{1, 2, 0}}).Evaluate(0.5f), (Vec3{1, 2, 0}));  // too few points: stays put
}

}  // namespace
