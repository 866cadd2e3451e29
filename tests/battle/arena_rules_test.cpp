// The rules of arena and event matches that need no battle: payload counts, record
// clamping, spawn places and levels, card names, the result table, rating milestones and
// the event run's counters.
#include <gtest/gtest.h>

#include "battle/arena/arena_rules.h"
#include "core/catalogue/variables.h"
#include "tests/support/harness.h"

namespace {

// Leaves the levels and actualRating at their defaults; tests that need them set them afterwards.
Challenge Record(const std::string& name, int rating) {
  Challenge c;
  c.name = name;
  c.tankId = "tank1";
  c.rating = rating;
  return c;
}

// The mode decides which payload is looked at. Arena and Event take the single record, and
// Arena2v2 takes a list of exactly three, so a payload of the other kind is refused just like a
// missing one or a list of 0, 2 or 4.
TEST(ArenaRules, AMatchTakesExactlyOneOpponentOrThreePlayers) {
  ArenaMatchData one{Record("a", 1)};
  ArenaMultiMatchData none, two{{Record("a", 1), Record("b", 2)}}, three{{Record("a", 1), Record("b", 2), Record("c", 3)}},
      four{{Record("a", 1), Record("b", 2), Record("c", 3), Record("d", 4)}};
  struct Case {
    GameMode mode;
    const ArenaMatchData* one;
    const ArenaMultiMatchData* many;
    int records;  // -1: refused
  };
  const Case cases[] = {
      {GameMode::Arena, &one, nullptr, 1},      {GameMode::Event, &one, nullptr, 1},
      {GameMode::Arena, nullptr, &three, -1},   {GameMode::Arena2v2, nullptr, &three, 3},
      {GameMode::Arena2v2, nullptr, &none, -1}, {GameMode::Arena2v2, nullptr, &two, -1},
      {GameMode::Arena2v2, nullptr, &four, -1}, {GameMode::Arena2v2, nullptr, nullptr, -1},
      {GameMode::Arena2v2, &one, nullptr, -1},
  };
  for (const Case& c : cases) {
    auto records = arena::PayloadFor(c.mode, c.one, c.many);
    if (c.records < 0) EXPECT_FALSE(records) << static_cast<int>(c.mode) << " " << c.records;
    else {
      // A fatal check, because the next line reads through the optional and an empty one must not
      // be dereferenced.
      ASSERT_TRUE(records);
      EXPECT_EQ(static_cast<int>(records->size()), c.records);
    }
  }
}

// The order matters because the level limits belong to a tank: tank99 has no entry to take them
// from, so the id must be replaced first. After that 500 comes down to tank0's maximum, -3 goes up
// to 0, and a level equal to the maximum stays.
TEST(ArenaRules, AnUnknownTankBecomesTank0BeforeItsLevelsAreClamped) {
  testing_support::TestGame game;
  const Variables& vars = Variables::instance();
  int max0 = vars.GetMaxTankUpgradeLevel("tank0");
  // With a maximum of 0 the checks below could not tell a right clamp from one made against an
  // empty tank.
  ASSERT_GT(max0, 0);
  Challenge c = Record("x", 100000);
  c.tankId = "tank99";
  c.gunLevel = 500;
  c.engineLevel = -3;
  c.armorLevel = max0;
  c.skin = 7;
  c.boosterLevel = 40;
  c.boosterCount = -1;
  Challenge out = arena::Clamp(c, vars);
  EXPECT_EQ(out.tankId, "tank0");
  EXPECT_EQ(out.gunLevel, max0) << "clamped to tank0's maximum, not to an empty tank's";
  EXPECT_EQ(out.engineLevel, 0);
  EXPECT_EQ(out.armorLevel, max0);
  EXPECT_EQ(out.skin, 2);
  EXPECT_EQ(out.boosterLevel, 14);
  EXPECT_EQ(out.boosterCount, 0);
  EXPECT_EQ(out.rating, vars.GetMaxTrophies());
  EXPECT_EQ(out.tankLevel, c.tankLevel) << "the tank level is used as fetched";
}

// The highest rating comes first, which makes that player the ally. With the blockers at -30 and
// 40, the ally stands at -23 and the two opponents at 27 and 24; the lone opponent of index 0
// stands at 30.
TEST(ArenaRules, TwoAgainstTwoRatingsGiveTheAllyAndTheSpawnPlaces) {
  std::vector<Challenge> records{Record("low", 500), Record("high", 900), Record("mid", 700)};
  arena::SortByRating(records);
  ASSERT_EQ(records[0].name, "high");
  EXPECT_EQ(records[1].name, "mid");
  EXPECT_EQ(records[2].name, "low");
  const float back = -30, front = 40;
  EXPECT_FLOAT_EQ(arena::SpawnX(true, 0, back, front), back + 7);
  EXPECT_FLOAT_EQ(arena::SpawnX(false, 1, back, front), front - 13);
  EXPECT_FLOAT_EQ(arena::SpawnX(false, 2, back, front), front - 16);
  EXPECT_FLOAT_EQ(arena::SpawnX(false, 0, back, front), front - 10) << "the lone opponent of one against one";
}

TEST(ArenaRules, SpawnLevelsAndShownRatings) {
  struct Case {
    int tankLevel, gun, armor, engine, level;
  };
  // A tank level above zero is used as it is, even when the parts are higher: 5 stays 5 against 9,
  // 9, 9. Otherwise the highest part level counts, so 3, 7, 2 gives 7, and the result is never
  // below 1, as the all-zero parts show.
  const Case cases[] = {{5, 9, 9, 9, 5}, {-1, 0, 0, 0, 1}, {0, 3, 7, 2, 7}, {1, 9, 0, 0, 1}};
  for (const Case& c : cases) {
    Challenge r;
    r.tankLevel = c.tankLevel;
    r.gunLevel = c.gun;
    r.armorLevel = c.armor;
    r.engineLevel = c.engine;
    EXPECT_EQ(arena::SpawnLevel(r), c.level) << c.tankLevel;
  }
  // With actualRating left at its default, the plain rating of 300 is shown. Once actualRating is
  // set, it takes precedence, so 1200 is shown although rating is still 300.
  Challenge r;
  r.rating = 300;
  EXPECT_EQ(arena::ShownRating(r), 300);
  r.actualRating = 1200;
  EXPECT_EQ(arena::ShownRating(r), 1200);
}

// A name of eleven characters fits. A longer one keeps its first nine and gets three dots, which
// makes twelve in all. Two against two shows the full name.
TEST(ArenaRules, NamesOfMoreThanElevenCharactersAreShortenedInOneAgainstOne) {
  struct Case {
    std::string name;
    bool oneAgainstOne;
    std::string shown;
  };
  const Case cases[] = {
      {"ElevenChars", true, "ElevenChars"},
      {"TwelveCharsX", true, "TwelveCha..."},
      {"TwelveCharsX", false, "TwelveCharsX"},
      // Counted in characters, not bytes: 11 two-byte letters stay whole, 12 are cut.
      {"ÄÖÜäöüßÄÖÜä", true, "ÄÖÜäöüßÄÖÜä"},
      {"ÄÖÜäöüßÄÖÜäö", true, "ÄÖÜäöüßÄÖ..."},
  };
  for (const Case& c : cases) EXPECT_EQ(arena::CardName(c.name, c.oneAgainstOne), c.shown) << c.name;
}

// Without a surrender, the side with tanks left wins, and it is a tie when both or neither have
// any. A surrender is always a loss. The reports are worked out separately: success looks only at
// the tanks left, so it can be true together with failure.
TEST(ArenaRules, TheResultTable) {
  struct Case {
    bool surrendered;
    int allies, enemies;
    MatchResult result;
    bool success, failure;
  };
  const Case cases[] = {
      {false, 1, 0, MatchResult::Win, true, false},   {false, 2, 0, MatchResult::Win, true, false},
      {false, 0, 1, MatchResult::Loss, false, true},  {false, 1, 1, MatchResult::Tie, false, false},
      {false, 0, 0, MatchResult::Tie, false, false},  {true, 1, 1, MatchResult::Loss, false, true},
      {true, 1, 0, MatchResult::Loss, true, true},  // surrender after the last enemy fell
      {true, 0, 2, MatchResult::Loss, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(arena::Result(c.surrendered, c.allies, c.enemies), c.result) << c.allies << " " << c.enemies;
    arena::ResultReports r = arena::ReportsOf(c.surrendered, c.allies, c.enemies);
    EXPECT_EQ(r.success, c.success);
    EXPECT_EQ(r.failure, c.failure);
  }
}

// A milestone counts when the rating was below it before and is at or above it after. So 99 to 100
// reports 100, while 100 to 130 reports nothing, because 100 had been reached earlier.
TEST(ArenaRules, RatingMilestonesAreSentOnceWhenCrossed) {
  struct Case {
    int before, after;
    std::optional<int> reached;
  };
  const Case cases[] = {{95, 105, 100}, {99, 100, 100}, {100, 130, std::nullopt}, {990, 1010, 1000},
                        {999, 1000, 1000}, {1000, 1030, std::nullopt}, {40, 70, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(arena::RatingReached(c.before, c.after), c.reached) << c.before;
}

// A win raises wins and streak, a loss raises losses and clears the streak, and a tie only clears
// the streak. The run ends with the third loss or the fifteenth win.
TEST(ArenaRules, EventCountersAfterAResult) {
  struct Case {
    int wins, losses, streak;
    MatchResult result;
    // The expected values in the order wins, losses, streak, winCountReached, runEnded.
    arena::EventTally tally;
  };
  const Case cases[] = {
      {2, 2, 0, MatchResult::Loss, {2, 3, 0, false, true}},
      {2, 0, 2, MatchResult::Win, {3, 0, 3, true, false}},
      {3, 1, 1, MatchResult::Loss, {3, 2, 0, true, false}},  // a loss at 3 wins reports 3 again
      {14, 1, 4, MatchResult::Win, {15, 1, 5, true, true}},
      {5, 1, 2, MatchResult::Tie, {5, 1, 0, false, false}},
  };
  for (const Case& c : cases) {
    arena::EventTally t = arena::TallyEvent(c.wins, c.losses, c.streak, c.result);
    EXPECT_EQ(t.wins, c.tally.wins);
    EXPECT_EQ(t.losses, c.tally.losses);
    EXPECT_EQ(t.streak, c.tally.streak);
    EXPECT_EQ(t.winCountReached, c.tally.winCountReached) << c.wins;
    EXPECT_EQ(t.runEnded, c.tally.runEnded) << c.wins;
  }
  EXPECT_EQ(arena::PowerLevel(6, 9), 24);
  // Ordinary rounding would turn 30.5 into 31. Halves go to the even neighbour here, so 29.5 and
  // 30.5 both show 30.
  EXPECT_EQ(arena::ClockSeconds(29.5f), 30) << "halves to even";
  EXPECT_EQ(arena::ClockSeconds(30.5f), 30);
  EXPECT_EQ(arena::ClockSeconds(59.98f), 60);
}

}  // namespace
