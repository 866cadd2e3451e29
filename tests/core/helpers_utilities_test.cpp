/*
 * Checks text filtering, decimal percentages, small geometry and random helpers, device queries, a
 * platform-dependent component and the shared wait objects. Where a result depends on the device,
 * the test installs hooks that answer in its place and resets them at the end, because they are
 * shared by the whole process. The component and the routine take effect only as the test game
 * runs, so their tests advance it before checking.
 */
#include <gtest/gtest.h>

#include "core/helpers/components.h"
#include "core/helpers/helper_hooks.h"
#include "core/helpers/utilities.h"
#include "core/helpers/wait.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/game_object.h"
#include "tests/support/harness.h"
#include "tests/support/logged_errors.h"

namespace {

TEST(SanitizeInput, DefaultsKeepLettersOfAnyScriptDigitsAndFourMarks) {
  // The four marks are underscore, hyphen, dot and asterisk; the space is not among them.
  // Everything else is judged by its Unicode category and not by byte value, so letters and
  // decimal digits of other scripts stay, while modifier letters, letter numbers and symbols go.
  struct Case {
    const char* input;
    const char* kept;
  } cases[] = {
      {"Tank_Ace-01.*", "Tank_Ace-01.*"},
      {"a b!c?d@e#f$g%h,i;j", "abcdefghij"},
      {"J\xC3\xBCrgen \xC3\x98ster", "J\xC3\xBCrgen\xC3\x98ster"},                // Latin-1 letters
      {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD"},  // Cyrillic
      {"\xE5\xBC\xB5\xE4\xB8\x89 \xE3\x81\x8B", "\xE5\xBC\xB5\xE4\xB8\x89\xE3\x81\x8B"},  // Han, kana
      {"\xD9\xA3\xD9\xA4", "\xD9\xA3\xD9\xA4"},          // Arabic-Indic digits are decimal digits
      {"\xC7\x85x", "\xC7\x85x"},                        // titlecase letter Dž
      {"\xCA\xB0x", "x"},                                // modifier letter ʰ is dropped
      {"\xE2\x82\xAC\xE2\x84\xA2\xC2\xA9x", "x"},        // currency and other symbols
      {"\xE2\x85\xA0x", "x"},                            // roman numeral: a letter number, not a digit
      // Beyond the basic plane one code point is one character, judged by its own
      // category: the Han letter U+20000 stays, the emoji goes.
      {"\xF0\xA0\x80\x80\xF0\x9F\x98\x80z", "\xF0\xA0\x80\x80z"},
      // Bytes that are not UTF-8 are dropped, the rest kept.
      {"a\xFF" "b\xC3", "ab"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Utilities::SanitizeInput(c.input), c.kept) << c.input;
}

TEST(SanitizeInput, CustomSpecialsAndCategories) {
  // A given set replaces the default marks instead of adding to them: space and exclamation mark
  // stay, and the dot, kept by default, goes.
  EXPECT_EQ(Utilities::SanitizeInput("a b.c!", {U' ', U'!'}), "a bc!");
  // Categories replace the defaults too. Letters now go, while digits and the emoji, a symbol of
  // four bytes, stay whole.
  EXPECT_EQ(Utilities::SanitizeInput("a1 B2\xF0\x9F\x98\x80", {}, {UnicodeCategory::DecimalDigitNumber,
                                                                     UnicodeCategory::OtherSymbol}),
            "12\xF0\x9F\x98\x80");
  EXPECT_EQ(Utilities::SanitizeInput("abc", {}, {}), "");
}

TEST(GetPercentage, DecimalArithmeticWithHalvesToEven) {
  // The decimals count places of the percentage, not of the ratio: 1 / 3 with two places is 33.33.
  // Ties go to the even neighbour whatever the sign: 12.5 gives 12, 37.5 gives 38 and -62.5 gives
  // -62.
  struct Case {
    float numerator, denominator;
    int decimals;
    float expected;
  } cases[] = {
      {1, 3, 2, 33.33f},   {2, 3, 0, 67.0f},   {1, 8, 0, 12.0f},  // 12.5 goes to the even 12
      {3, 8, 0, 38.0f},    {1, 8, 1, 12.5f},   {0.1f, 0.8f, 1, 12.5f},
      {0.125f, 1, 1, 12.5f},  // exactly 12.5, already at one place
      {0.00125f, 1, 2, 0.12f},  // 0.125 to two places: the even 0.12
      {0.00135f, 1, 2, 0.14f},  // 0.135: decimal, not the binary 0.1349999
      {-1, 4, 0, -25.0f},  {5, -8, 0, -62.0f},  {0, 7, 3, 0.0f},
      {1, 3, 40, 33.333333333333333333333333333f},  // more than 28 places: 28
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(Utilities::GetPercentage(c.numerator, c.denominator, c.decimals), c.expected)
        << c.numerator << " / " << c.denominator << " @" << c.decimals;
}

TEST(GetPercentage, ImpossibleInputsLogAndGiveZero) {
  testing_support::ExpectLoggedError("GetPercentage: ");
  engine::LogCapture log;
  engine::Log::SetStderr(false);
  // A zero denominator, infinity, NaN and a number too large for the decimal arithmetic each log
  // one error. The 0 they return looks just like a true share of zero, so only the log tells them
  // apart.
  EXPECT_EQ(Utilities::GetPercentage(1, 0, 2), 0.0f);
  EXPECT_EQ(Utilities::GetPercentage(engine::Mathf::Infinity, 1, 2), 0.0f);
  EXPECT_EQ(Utilities::GetPercentage(std::nanf(""), 1, 2), 0.0f);
  EXPECT_EQ(Utilities::GetPercentage(1e30f, 1, 2), 0.0f);
  engine::Log::SetStderr(true);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 4);
}

TEST(Utilities, ClosestPointAndRandomBool) {
  using engine::Vec2;
  // The last three points are all 2 away, and the earliest of them in the list wins.
  EXPECT_EQ(Utilities::GetClosestToVectorFromList({0, 0}, {{3, 0}, {0, -2}, {2, 0}, {-2, 0}}).y, -2);
  Vec2 tie = Utilities::GetClosestToVectorFromList({0, 0}, {{1, 0}, {0, 1}});
  EXPECT_EQ(tie.x, 1);
  // An empty list has no closest point and gives infinity, which callers must check for before
  // using it as a position.
  EXPECT_EQ(Utilities::GetClosestToVectorFromList({0, 0}, {}).x, engine::Mathf::Infinity);

  engine::Random::Seed(9);
  int trues = 0;
  for (int i = 0; i < 2000; ++i) trues += Utilities::GetRandomBool();
  // 2000 fair draws centre on 1000 with a standard deviation of about 22. The fixed seed makes the
  // count the same on each run.
  EXPECT_GT(trues, 850);
  EXPECT_LT(trues, 1150);
}

TEST(Utilities, DeviceQueriesGoThroughTheHooks) {
  // Checked before any hook is installed: an unknown screen gives 0 instead of a division by zero,
  // and an unknown model counts as no match.
  EXPECT_EQ(Utilities::AspectRatio(), 0.0f);
  EXPECT_FALSE(Utilities::IsIPhonePlus());
  HelperHooks::Get().screenSize = [] { return ScreenSize{1920, 1080}; };
  HelperHooks::Get().deviceModel = [] { return std::string("iPhone10,5"); };
  EXPECT_FLOAT_EQ(Utilities::AspectRatio(), 16.0f / 9.0f);
  EXPECT_TRUE(Utilities::IsIPhonePlus());
  // Differs only after the comma, so the match must look at more than the part before it.
  HelperHooks::Get().deviceModel = [] { return std::string("iPhone10,3"); };
  EXPECT_FALSE(Utilities::IsIPhonePlus());
  HelperHooks::Reset();
}

TEST(DisableOnPlatform, DeactivatesOnlyOnItsPlatform) {
  testing_support::TestGame game;
  HelperHooks::Get().platform = RuntimePlatform::Android;
  auto* android = engine::GameObject::Create("android only off");
  // The field is set after the component has been added, so the comparison has to wait for the
  // first frame.
  android->AddComponent<DisableOnPlatform>()->platform = RuntimePlatform::Android;
  auto* ios = engine::GameObject::Create("ios only off");
  ios->AddComponent<DisableOnPlatform>()->platform = RuntimePlatform::IPhone;
  game.RunFrames(1);
  EXPECT_FALSE(android->activeSelf());
  EXPECT_TRUE(ios->activeSelf());
  HelperHooks::Reset();
}

// Waits three times in turn for the end of a frame and for a fixed step, raising a counter after
// each wait. The coroutine keeps the references and not copies, so both counters must live until
// it has finished.
engine::Routine CountEndsOfFrame(int& frames, int& steps) {
  for (int i = 0; i < 3; ++i) {
    co_await Wait::ForEndOfFrame();
    ++frames;
    co_await Wait::ForFixedUpdate();
    ++steps;
  }
}

TEST(Wait, SharedWaitsResumeRoutines) {
  // Each accessor hands out one shared object, so a routine that waits in a loop creates no new
  // ones.
  EXPECT_EQ(&Wait::ForEndOfFrame(), &Wait::eof);
  EXPECT_EQ(&Wait::ForFixedUpdate(), &Wait::fu);
  testing_support::TestGame game;
  int frames = 0, steps = 0;
  game.engine().StartRoutine(CountEndsOfFrame(frames, steps));
  // Half a second has to hold three rounds of both waits. The counts stop at exactly 3 because the
  // routine ends with its loop.
  game.RunSeconds(0.5);
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(steps, 3);
}

}  // namespace
