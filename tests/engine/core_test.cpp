// Events, random ranges, calendar, curves, noise and math helpers.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/calendar.h"
#include "engine/core/clock.h"
#include "engine/core/curve.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/noise.h"
#include "engine/core/random.h"
#include "engine/engine.h"

using namespace engine;

// Exercises the core helpers one by one, mostly with fixed inputs and results that can be worked
// out by hand. The random, noise and smoothing tests instead loop over many values and check
// bounds or where the result settles. Random and Log are reached through static calls, so their
// tests seed the streams or put settings back themselves.
TEST(Event, RaisingReturnsTheLastHandlersResult) {
  Event<int(int)> e;
  EXPECT_EQ(e.Invoke(1), 0) << "no handler: a default value";
  e.Add([](int x) { return x + 1; });
  int t = e.Add([](int x) { return x * 10; });
  EXPECT_EQ(e.Invoke(2), 20);
  e.Remove(t);
  EXPECT_EQ(e.Invoke(2), 3);
}

TEST(Event, HandlersMayRemoveThemselvesWhileRaised) {
  Event<void()> e;
  int calls = 0;
  int token = 0;
  // The token is captured by reference because Add returns it only after the lambda has been made.
  // The first Invoke runs both handlers and the second only the one that stayed, which gives 3
  // calls.
  token = e.Add([&] {
    ++calls;
    e.Remove(token);
  });
  e.Add([&] { ++calls; });
  e.Invoke();
  e.Invoke();
  EXPECT_EQ(calls, 3);
}

TEST(Random, WholeNumbersExcludeTheUpperBoundFloatsIncludeBoth) {
  RandomStream random(7);
  std::set<int> seen;
  // 2000 draws make it practically certain that each of 0, 1 and 2 turns up, which the set size
  // below relies on.
  for (int i = 0; i < 2000; ++i) {
    int v = random.Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    seen.insert(v);
    float f = random.Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
    float u = random.Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(random.Range(5, 5), 5);
  // An empty or reversed range yields the lower argument instead of failing.
  EXPECT_EQ(random.Range(5, 2), 5);
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
  Random::Seed(99);
  int a = Random::Gameplay().Range(0, 1000000);
  float b = Random::Presentation().Value();
  Random::Seed(99);
  EXPECT_EQ(Random::Gameplay().Range(0, 1000000), a);
  EXPECT_EQ(Random::Presentation().Value(), b);
}

TEST(Random, PresentationDrawsLeaveTheGameplaySequenceAlone) {
  auto gameplayRun = [](int presentationDraws) {
    Random::Seed(5);
    std::vector<int> seq;
    for (int i = 0; i < 8; ++i) {
      // The extra draws fall between the gameplay draws, so a shared stream would shift every
      // number after the first batch.
      for (int k = 0; k < presentationDraws; ++k) Random::Presentation().Value();
      seq.push_back(Random::Gameplay().Range(0, 1 << 30));
    }
    return seq;
  };
  EXPECT_EQ(gameplayRun(0), gameplayRun(3));
}

TEST(Random, EachEngineStartsItsStreamsFromItsSeed) {
  // The engines get a pointer to this clock, so it is declared first and outlives both.
  ManualClock clock;
  std::vector<int> first;
  {
    Engine engine({.clock = &clock, .seed = 42});
    for (int i = 0; i < 4; ++i) first.push_back(Random::Gameplay().Range(0, 1 << 30));
  }
  Random::Gameplay().Range(0, 10);  // the process-wide stream moves; the next engine's does not care
  Engine engine({.clock = &clock, .seed = 42});
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Random::Gameplay().Range(0, 1 << 30), first[static_cast<size_t>(i)]);
  // Both streams come from one seed, yet must not produce the same numbers.
  EXPECT_NE(Random::Gameplay().Range(0, 1 << 30), Random::Presentation().Range(0, 1 << 30));
}

TEST(Calendar, RoundTripsAndKnownDates) {
  // The last two fields are the weekday, counted from Sunday as 0, and the day of the year,
  // counted from 1: 29 February 2000 is a Tuesday and day 31 + 29 = 60. The 1969 case lies 12
  // hours before the epoch, at -43,200,000 ms, where rounding towards zero would land on the wrong
  // day.
  struct Case { int y, mo, d, h, mi, s; int dow; int doy; };
  for (Case c : {Case{1970, 1, 1, 0, 0, 0, 4, 1}, Case{2000, 2, 29, 23, 59, 59, 2, 60},
                 Case{2026, 12, 27, 11, 41, 12, 0, 361}, Case{1969, 12, 31, 12, 0, 0, 3, 365}}) {
    int64_t ms;
    ASSERT_TRUE(Calendar::ToMs(c.y, c.mo, c.d, c.h, c.mi, c.s, 0, ms));
    CivilTime t = Calendar::FromMs(ms);
    EXPECT_EQ(t.year, c.y);
    EXPECT_EQ(t.month, c.mo);
    EXPECT_EQ(t.day, c.d);
    EXPECT_EQ(t.hour, c.h);
    EXPECT_EQ(t.minute, c.mi);
    EXPECT_EQ(t.second, c.s);
    EXPECT_EQ(t.dayOfWeek, c.dow);
    EXPECT_EQ(t.dayOfYear, c.doy);
  }
  int64_t ms;
  // 2025 is no leap year; the next two try a month past 12 and an hour past 23.
  EXPECT_FALSE(Calendar::ToMs(2025, 2, 29, 0, 0, 0, 0, ms));
  EXPECT_FALSE(Calendar::ToMs(2025, 13, 1, 0, 0, 0, 0, ms));
  EXPECT_FALSE(Calendar::ToMs(2025, 1, 1, 24, 0, 0, 0, ms));
}

TEST(Curve, HermiteBetweenKeysAndHeldOutside) {
  // The line rises by 5 per unit of time, so time 1 gives 5. Times outside 0 to 2 give the value
  // of the nearer end.
  AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 10);
  EXPECT_FLOAT_EQ(linear.Evaluate(1), 5);
  EXPECT_FLOAT_EQ(linear.Evaluate(-5), 0);
  EXPECT_FLOAT_EQ(linear.Evaluate(5), 10);
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
  // A straight line would give exactly 0.1 here, so a smaller value shows the slow start.
  EXPECT_LT(ease.Evaluate(0.1f), 0.1f);

  AnimationCurve parsed;
  std::string err;
  // A key may have two numbers or four; a key with a single number, as below, is refused with an
  // error text.
  ASSERT_TRUE(AnimationCurve::FromJson(nlohmann::json::parse("[[0,1],[1,3,2,2]]"), parsed, err));
  EXPECT_EQ(parsed.length(), 2);
  EXPECT_FALSE(AnimationCurve::FromJson(nlohmann::json::parse("[[0]]"), parsed, err));
  EXPECT_FALSE(err.empty());
}

TEST(Noise, StaysNearZeroToOneAndIsDeterministic) {
  float lo = 1, hi = 0;
  for (int i = 0; i < 4000; ++i) {
    // Fractional steps keep the points off the whole coordinates, where Perlin noise has the same
    // value everywhere.
    float v = PerlinNoise(i * 0.137f, i * 0.071f + 3);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_GT(lo, -0.1f);
  EXPECT_LT(hi, 1.1f);
  // These two bounds demand a real spread, since a constant 0.5 would pass the pair above.
  EXPECT_LT(lo, 0.3f);
  EXPECT_GT(hi, 0.7f);
  EXPECT_EQ(PerlinNoise(1.5f, 2.25f), PerlinNoise(1.5f, 2.25f));
}

TEST(Math, LerpsClampAndSaturatingAdd) {
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10);
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, -1), 0);
  // With equal ends there is no span to divide by, and the result is 0.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 2, 5), 0);
  // A plain int addition would overflow here, which is undefined behaviour in C++.
  EXPECT_EQ(Mathf::SaturatingAdd(INT32_MAX - 1, 5), INT32_MAX);
  EXPECT_EQ(Mathf::SaturatingAdd(INT32_MIN + 1, -5), INT32_MIN);
  float v = 0;
  float x = 0;
  // 600 steps of 1/60 s make 10 s, many times the 0.3 s smoothing time. The velocity v carries
  // over from step to step and must not be reset.
  for (int i = 0; i < 600; ++i) x = Mathf::SmoothDamp(x, 10, v, 0.3f, 1.0f / 60);
  EXPECT_NEAR(x, 10, 1e-3);
}

TEST(Log, SecretsNeverReachTheSinks) {
  LogCapture capture;
  Log::SetStderr(false);
  Log::AddSecret("tok-123");
  Log::Info("session tok-123 restored");
  // The secret and the stderr setting are put back before the assertions, because a fatal one
  // would skip any clean-up after it.
  Log::RemoveSecret("tok-123");
  Log::SetStderr(true);
  ASSERT_EQ(capture.Records().size(), 1u);
  EXPECT_EQ(capture.Records()[0].message, "session *** restored");
}
