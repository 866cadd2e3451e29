/*
 * Checks the general helpers: short timer texts, Base64, random picks and shuffles, array
 * shifting, vector edits, component lookup through parents and clipboard access. Pure functions
 * run through tables of cases, while random ones are either seeded for repeatable draws or judged
 * by wide statistical bounds. The device hooks and the random generator are shared by the whole
 * process, so a test that installs a hook also resets it. Output to stderr is switched off around
 * calls that are meant to log.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <unordered_set>
#include <vector>

#include "core/helpers/extensions.h"
#include "core/helpers/helper_hooks.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "tests/support/harness.h"
#include "tests/support/logged_errors.h"

namespace {

TimeSpan Span(int days, int hours, int minutes, int seconds) { return TimeSpan(days, hours, minutes, seconds); }

TEST(ShortTimeText, FollowsTheTimerRules) {
  // At most two units are shown. Minutes stand beside hours up to 11h 59m and are dropped from 12
  // hours on; seconds stand beside one minute but not beside two. The blank in " 45s" and "1d "
  // belongs to the result, so the texts must match exactly. Spans below one second and negative
  // ones give an empty text.
  struct Case {
    TimeSpan span;
    const char* text;
  } cases[] = {
      {Span(2, 5, 0, 0), "2d 5h"},
      {Span(0, 5, 30, 0), "5h 30m"},
      {Span(0, 1, 0, 0), "1h 0m"},
      {Span(0, 11, 59, 59), "11h 59m"},
      {Span(0, 12, 30, 0), "12h"},
      {Span(0, 0, 0, 90), "1m 30s"},
      {Span(0, 0, 1, 0), "1m 0s"},
      {Span(0, 0, 0, 150), "2m"},
      {Span(0, 0, 0, 45), " 45s"},
      {Span(1, 0, 0, 0), "1d "},
      {Span(1, 0, 5, 0), "1d 5m"},
      {Span(0, 0, 0, 0), ""},
      {TimeSpan::FromMilliseconds(999), ""},
      {Span(0, 0, 0, -5), ""},
      {Span(-3, 0, 0, 0), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Extensions::ToShortString(c.span), c.text) << c.span.TotalSeconds();
}

TEST(ShortTimeText, UsesTheLocalizedUnitWords) {
  HelperHooks::Get().localize = [](const std::string& term) -> std::string {
    if (term == "ShortTimeDays") return "T";
    if (term == "ShortTimeHours") return "Std";
    return {};  // missing: the default letter stays
  };
  EXPECT_EQ(Extensions::ToShortString(Span(2, 5, 0, 0)), "2T 5Std");
  EXPECT_EQ(Extensions::ToShortString(Span(0, 0, 1, 5)), "1m 5s");
  // Without this, later timer texts in the same process would come out with T and Std.
  HelperHooks::Reset();
}

TEST(Base64, RoundTripsTexts) {
  // A null here marks a text checked by round trip only; it mixes characters of one, two and four
  // bytes. The other cases cover the padding: a last group of one, two or three bytes ends in two,
  // one or no equals signs.
  struct Case {
    const char* text;
    const char* base64;
  } cases[] = {
      {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},
      {"foo", "Zm9v"},    {"foob", "Zm9vYg=="},  {"foobar", "Zm9vYmFy"},
      {"{\"coins\":125,\"name\":\"\xC3\x87\xC3\xA9\xF0\x9F\x99\x82\"}", nullptr},
  };
  for (const auto& c : cases) {
    std::string encoded = Extensions::ToBase64(c.text);
    if (c.base64) {
      EXPECT_EQ(encoded, c.base64);
    }
    auto decoded = Extensions::FromBase64(encoded);
    // The empty text must decode to an empty string, not to no value, so presence is tested before
    // the content.
    ASSERT_TRUE(decoded.has_value()) << encoded;
    EXPECT_EQ(*decoded, c.text);
  }
  // White space around the text is skipped, as in a file ending in a line break.
  EXPECT_EQ(Extensions::FromBase64(" Zm9vYmFy\r\n").value_or("?"), "foobar");
}

TEST(Base64, RejectsMalformedInput) {
  // The table covers wrong lengths (Z, Zg, Zg=), misplaced or excessive padding (=Zm8, Z===), text
  // after the padding, characters outside the standard alphabet such as the URL-safe - and _, and
  // a line break inside the text, which is refused although one at the end is skipped.
  for (const char* bad : {"Zg=", "Zg", "Z", "Z===", "====", "=Zm8", "Zm9v!", "Zm9v-_", "Zg==Zg==", "Zm8=a",
                          "Zm9vY", "Zm9v\nYmFy", "Zm\xC3\xA9v"}) {
    EXPECT_FALSE(Extensions::FromBase64(bad).has_value()) << bad;
  }
}

// EF BF BD is U+FFFD in UTF-8. The round trip is lossless for valid UTF-8 only, so raw binary data
// does not survive this pair. The literals are split because a hex escape would otherwise take the
// following b as another digit.
TEST(Base64, InvalidUtf8BecomesReplacementCharacters) {
  // 0xFF can start no UTF-8 sequence; 0xC3 alone is a cut-off one.
  EXPECT_EQ(Extensions::FromBase64(Extensions::ToBase64("a\xFF" "b\xC3")).value_or("?"),
            "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

TEST(RandomPicks, SeededDrawsRepeatAndCoverTheCollection) {
  const std::vector<int> items = {10, 11, 12, 13, 14};
  auto draw = [&](uint64_t seed) {
    // Seeding restarts the shared generator, so the same seed has to give the same 200 picks.
    engine::Random::Seed(seed);
    std::vector<int> picks;
    for (int i = 0; i < 200; ++i) picks.push_back(Extensions::Random(items));
    return picks;
  };
  std::vector<int> first = draw(42);
  EXPECT_EQ(first, draw(42));
  EXPECT_NE(first, draw(43));
  // The chance of 200 fair draws missing one of five items is about 5 × 0.8^200, or 2 in 10^19, so
  // a missing item points to a wrong index range.
  EXPECT_EQ(std::set<int>(first.begin(), first.end()), std::set<int>(items.begin(), items.end()));

  std::array<const char*, 1> one = {"only"};
  EXPECT_STREQ(Extensions::Random(one), "only");
}

TEST(RandomPicks, EmptyCollectionLogsAndGivesDefault) {
  engine::LogCapture log;
  engine::Log::SetStderr(false);
  // With nothing to pick from, the result is a value-initialized element, 0 for int, which a
  // caller cannot tell from a real 0.
  EXPECT_EQ(Extensions::Random(std::vector<int>{}), 0);
  engine::Log::SetStderr(true);
  testing_support::ExpectLoggedError("Extensions.Random: the collection is empty");
}

TEST(RandomPicks, RemoveRandomEmptiesTheSetOneByOne) {
  engine::Random::Seed(5);
  std::unordered_set<int> set = {1, 2, 3, 4, 5};
  std::set<int> removed;
  while (!set.empty()) {
    size_t before = set.size();
    int v = Extensions::RemoveRandom(set);
    // The value returned must be the one taken out, and exactly one; the loop ends only because
    // the set shrinks.
    EXPECT_EQ(set.size(), before - 1);
    EXPECT_FALSE(set.count(v));
    removed.insert(v);
  }
  EXPECT_EQ(removed, (std::set<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Extensions::RemoveRandom(set), 0);
}

TEST(Shuffle, TwoElementsSwapAboutHalfTheTimeAndNothingIsLost) {
  // Back-to-back calls must not reuse one seed (a clock-seeded generator would).
  int swapped = 0;
  for (int i = 0; i < 2000; ++i) {
    std::vector<int> pair = {1, 2};
    Extensions::Shuffle(pair);
    swapped += pair[0] == 2;
  }
  // A fair shuffle swaps 1000 times on average with a standard deviation of √(2000 × ¼), about 22,
  // so these bounds lie more than six deviations out and hardly ever fail by chance.
  EXPECT_GT(swapped, 850);
  EXPECT_LT(swapped, 1150);

  std::vector<int> many = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  Extensions::Shuffle(many);
  // Multisets ignore the order but notice a lost or doubled element.
  EXPECT_EQ(std::multiset<int>(many.begin(), many.end()), (std::multiset<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

  std::vector<int> empty, single = {7};
  Extensions::Shuffle(empty);
  Extensions::Shuffle(single);
  EXPECT_EQ(single, std::vector<int>{7});
}

TEST(Shift, MovesTheTailForwardAndClearsTheRest) {
  testing_support::ExpectLoggedError("Extensions.Shift: offset 7 is beyond");
  engine::LogCapture log;
  engine::Log::SetStderr(false);
  std::vector<float> a = {1, 2, 3, 4, 5};
  // Works in place and returns its own argument, so calls can be chained. Element i takes the
  // value at i + 2, and the last two places, which have no source, become 0.
  EXPECT_EQ(&Extensions::Shift(a, 2), &a);
  EXPECT_EQ(a, (std::vector<float>{3, 4, 5, 0, 0}));

  std::array<int, 3> b = {1, 2, 3};
  // Offset 0 leaves the array alone but still logs an error, which makes two in the count below
  // together with offset 7.
  Extensions::Shift(b, 0);
  EXPECT_EQ(b, (std::array<int, 3>{1, 2, 3}));
  testing_support::ExpectLoggedError("Implement Array.UnShift() and use that instead.");

  Extensions::Shift(b, 7);  // beyond the end: cleared, not overrun
  engine::Log::SetStderr(true);
  EXPECT_EQ(b, (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

TEST(CollectionHelpers, ToListAndContains) {
  std::array<int, 3> arr = {3, 1, 2};
  EXPECT_EQ(Extensions::ToList(arr), (std::vector<int>{3, 1, 2}));
  EXPECT_TRUE(Extensions::Contains(arr, 1));
  EXPECT_FALSE(Extensions::Contains(std::vector<std::string>{"a", "b"}, std::string("c")));
}

TEST(VectorHelpers, ConvertClampRotateReplace) {
  using engine::Vec2;
  using engine::Vec3;
  const float inf = engine::Mathf::Infinity;
  auto list = Extensions::ToVector2List({Vec3(1, 2, 3), Vec3(4, 5, 6)});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].x, 4);
  EXPECT_EQ(list[1].y, 5);
  // One infinite component is enough, but its sign must match.
  EXPECT_TRUE(Extensions::IsPositiveInfinity(Vec2(0, inf)));
  EXPECT_FALSE(Extensions::IsPositiveInfinity(Vec2(-inf, 0)));
  EXPECT_TRUE(Extensions::IsNegativeInfinity(Vec2(-inf, 0)));

  // The two flags switch clamping on per axis: x goes from 5 to 1, while y stays at -5, below its
  // minimum of 0.
  Vec2 c = Extensions::Clamp(Vec2(5, -5), Vec2(0, 0), Vec2(1, 1), true, false);
  EXPECT_EQ(c.x, 1);
  EXPECT_EQ(c.y, -5);
  // The angle is in degrees and turns counterclockwise, from the x axis to the y axis. Sine and
  // cosine in floats are not exact, hence the tolerance.
  Vec2 r = Extensions::Rotate(Vec2(1, 0), 90);
  EXPECT_NEAR(r.x, 0, 1e-6);
  EXPECT_NEAR(r.y, 1, 1e-6);
  Vec2 p = Extensions::Replace(Vec2(1, 2), std::nullopt, 9.0f);
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.y, 9);
  // An empty optional keeps the component, whereas 0 is a real replacement and not a sign for
  // "leave it".
  Vec3 q = Extensions::Replace(Vec3(1, 2, 3), {}, {}, 0.0f);
  EXPECT_EQ(q.y, 2);
  EXPECT_EQ(q.z, 0);
}

// Carries no data; it is only something to find, and in the tree below just the topmost object has
// it.
class Marker : public engine::Component {};

TEST(GetComponentInParents, ClimbsThroughLayersInTheMaskUpToTheDepth) {
  testing_support::TestGame game;
  auto* top = engine::GameObject::Create("top");
  top->AddComponent<Marker>();
  auto* middle = engine::GameObject::Create("middle", &top->transform());
  middle->SetLayer(3);
  auto* child = engine::GameObject::Create("child", &middle->transform());
  auto* leaf = engine::GameObject::Create("leaf", &child->transform());
  child->SetLayer(3);
  const int layer3 = 1 << 3;

  // The mask decides whether the search may climb past a parent, not whether that parent's
  // component counts: with mask 0 the marker on the direct parent is still found.
  EXPECT_EQ(Extensions::GetComponentInParents<Marker>(*middle, 0, 0), top->GetComponent<Marker>());
  // Depth 0 looks at the parent only.
  EXPECT_EQ(Extensions::GetComponentInParents<Marker>(*child, 0, layer3), nullptr);
  EXPECT_EQ(Extensions::GetComponentInParents<Marker>(*child, 1, layer3), top->GetComponent<Marker>());
  // From the leaf the marker is three parents up. Depth 1 allows two looks, at child and middle,
  // and stops one short.
  EXPECT_EQ(Extensions::GetComponentInParents<Marker>(*leaf, 1, layer3), nullptr);
  EXPECT_EQ(Extensions::GetComponentInParents<Marker>(*leaf, 5, layer3), top->GetComponent<Marker>());
  // A parent outside the mask ends the climb.
  EXPECT_EQ(Extensions::GetComponentInParents<Marker>(*leaf, 5, 1 << 4), nullptr);
  EXPECT_EQ(Extensions::GetComponentInParents<Marker>(*top, 5, ~0), nullptr);
}

TEST(Clipboard, GoesThroughTheDeviceHook) {
  std::string copied;
  HelperHooks::Get().copyToClipboard = [&](const std::string& s) { copied = s; };
  Extensions::CopyToClipboard("ABC-123");
  EXPECT_EQ(copied, "ABC-123");
  // The lambda refers to a local string, so it must be gone before the test returns. The reset
  // also brings back the state without a clipboard, in which a copy only logs a warning.
  HelperHooks::Reset();
  engine::LogCapture log;
  engine::Log::SetStderr(false);
  Extensions::CopyToClipboard("lost");
  engine::Log::SetStderr(true);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

}  // namespace
