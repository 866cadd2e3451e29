/*
 * Holds the shared enums to the numbers and texts that stored data and profile keys are built on.
 * EnumName turns a value into its member name and EnumFromName reads it back, while two of the
 * tests walk the EnumText tables behind a whole enum. Values are checked as plain numbers, so a
 * member inserted or moved ahead of them fails here before it can change the meaning of saved
 * data. The tests share no state and need no order.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/types/country_code.h"
#include "core/types/game_mode_text.h"
#include "core/types/shared_types.h"

TEST(SharedTypes, StoredValuesAndNamesAgree) {
  EXPECT_EQ(static_cast<int>(GameMode::Count), 6);
  EXPECT_EQ(static_cast<int>(MatchResult::Loss), -1);
  EXPECT_EQ(static_cast<int>(MailboxType::Silent), -1);
  EXPECT_EQ(static_cast<int>(MailboxType::ModifySaveData), 4);
  EXPECT_EQ(static_cast<int>(EventTimeType::Previous), -1);
  EXPECT_EQ(static_cast<int>(BulletType::Battery), 7);
  EXPECT_EQ(static_cast<int>(LeaderboardID::Adventure), 6);
  EXPECT_EQ(static_cast<int>(PlayerTankType::Atlas), 9);
  // Profile keys are composed from member names.
  EXPECT_EQ("chestProgress" + std::string(EnumName(ChestProgressionType::Pvp)), "chestProgressPvp");
  EXPECT_EQ("chestsOpened" + std::string(EnumName(Rarity::Rare)), "chestsOpenedRare");
  EXPECT_EQ(EnumName(BoosterGameplayType::CircleSaw), "CircleSaw");
}

// A failed lookup returns false and leaves the output alone, so a caller can preset a default. In
// the other direction, a number without a member gives an empty name.
TEST(SharedTypes, NamesReadBackExactlyAndUnknownsAreRejected) {
  GameMode mode = GameMode::Adventure;
  EXPECT_TRUE(EnumFromName("Arena2v2", mode));
  EXPECT_EQ(mode, GameMode::Arena2v2);
  EXPECT_FALSE(EnumFromName("arena2v2", mode));  // case matters, as in stored keys
  EXPECT_FALSE(EnumFromName("", mode));
  EXPECT_EQ(mode, GameMode::Arena2v2);            // unchanged on failure
  EXPECT_EQ(EnumName(static_cast<Rarity>(9)), "");
  EXPECT_EQ(EnumNameList<Rarity>(), "Lite, Common, Rare, Epic");
}

// The counter rises with each entry, so the table must list the values from 0 without gaps or
// swaps. None takes 0 and the last is 33, hence 34 entries. The set would shrink if a name
// appeared twice.
TEST(SharedTypes, AchievementsAreNoneAndThirtyThreeInOrder) {
  int expected = 0;
  std::set<std::string_view> names;
  for (const auto& [value, name] : EnumText<AchievementID>::entries) {
    EXPECT_EQ(static_cast<int>(value), expected++) << name;
    names.insert(name);
  }
  EXPECT_EQ(expected, 34);
  EXPECT_EQ(names.size(), 34u);
  EXPECT_EQ(EnumName(AchievementID::None), "None");
  EXPECT_EQ(static_cast<int>(AchievementID::EliteTrooper), 33);
}

// A code's number is its place in the list, so one insertion shifts all that follow.
TEST(SharedTypes, CountryCodesAreTwoHundredFiftyCodesInTheOrderOfTheirEnglishNames) {
  int expected = 0;
  std::set<std::string_view> names;
  for (const auto& [value, name] : EnumText<CountryCode>::entries) {
    // Stops at the first wrong entry, because after a shift every later one would fail too.
    ASSERT_EQ(static_cast<int>(value), expected++) << name;
    ASSERT_EQ(name.size(), 2u);
    // The casts are needed because isupper is undefined for a negative char.
    ASSERT_TRUE(std::isupper(static_cast<unsigned char>(name[0])) && std::isupper(static_cast<unsigned char>(name[1])));
    names.insert(name);
  }
  EXPECT_EQ(expected, kCountryCodeCount);
  EXPECT_EQ(names.size(), 250u) << "every code once";
  // Afghanistan, Aland Islands, Albania, Algeria, ... Korea (Republic of), Kosovo,
  // Kuwait, ... Zambia, Zimbabwe: the English short names, not the codes, decide.
  struct Place { CountryCode code; int value; };
  // KR, XK, KW at 119 to 121 show the rule: sorted by code, KW would come before XK.
  for (Place p : {Place{CountryCode::AF, 0}, Place{CountryCode::AX, 1}, Place{CountryCode::AL, 2},
                  Place{CountryCode::DZ, 3}, Place{CountryCode::AD, 5}, Place{CountryCode::DE, 83},
                  Place{CountryCode::KR, 119}, Place{CountryCode::XK, 120}, Place{CountryCode::KW, 121},
                  Place{CountryCode::GB, 235}, Place{CountryCode::US, 236}, Place{CountryCode::ZW, 249}})
    EXPECT_EQ(static_cast<int>(p.code), p.value) << EnumName(p.code);
  CountryCode code{};
  EXPECT_TRUE(EnumFromName("US", code));
  EXPECT_EQ(EnumName(code), "US");
  EXPECT_TRUE(EnumFromName("XK", code));
  EXPECT_FALSE(EnumFromName("us", code));
  EXPECT_FALSE(EnumFromName("ZZ", code));
}

// The array index is the mode's number. 3 has no analytics name and 6 is Count, not a mode, so
// both give "unknown", as do numbers outside the enum. These texts are separate from the member
// names that EnumName returns.
TEST(SharedTypes, GameModeNamesForAnalytics) {
  const char* expected[] = {"adventure", "1v1", "2v2", "unknown", "classic", "challenge", "unknown"};
  for (int mode = 0; mode <= 6; ++mode) EXPECT_EQ(GameModeToString(static_cast<GameMode>(mode)), expected[mode]) << mode;
  EXPECT_EQ(GameModeToString(static_cast<GameMode>(42)), "unknown");
  EXPECT_EQ(GameModeToString(static_cast<GameMode>(-1)), "unknown");
}
