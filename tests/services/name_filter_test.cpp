// The player-name filter over small word lists of its own, and the shipped lists.
#include <gtest/gtest.h>

#include "services/filter/name_word_lists.h"
#include "services/filter/profanity_filter.h"
#include "tests/support/harness.h"

namespace {

const ProfanityFilter kFilter({{"fuck", "shit"}, {"хуй", "suka"}, {"vittu"}});

TEST(ProfanityFilter, FindsTheFirstListedWordAsWrittenOrInTheNormalisedSpelling) {
  struct Case {
    const char* name;
    std::optional<std::string> found;
  };
  const Case cases[] = {
      {"", std::nullopt},
      {"TankCommander", std::nullopt},
      {"BigSHITdriver", "shit"},
      {"shitfuck", "fuck"},  // lists and their words are tried in order, not by position
      {"f.u.c.k", "fuck"},
      {"sh1t_tank", "shit"},
      {"vi-tt-u", "vittu"},
      {"ХУЙ", "хуй"},      // Cyrillic lowered whatever the locale
      {"su-k4", "suka"},   // digit for a letter and a dash between
      {"сукa", std::nullopt},  // Cyrillic letters with a Latin a are not the Latin word
  };
  for (const Case& c : cases) EXPECT_EQ(kFilter.FindIn(c.name), c.found) << c.name;
}

TEST(ProfanityFilter, MasksEveryWordWithItsLengthInStarsAndLeavesTheRest) {
  struct Case {
    const char* name;
    const char* filtered;
  };
  const Case cases[] = {
      {"TankCommander", "TankCommander"},
      {"BigSHITdriver", "Big****driver"},
      {"ShitShit", "********"},
      {"shit-and-fuck", "****-and-****"},  // two words, one per pass
      {"f.u.c.k", "*******"},              // found only normalised: masked where it stands
      {"xx sh1t yy", "xx **** yy"},
      {"Пилот ХУЙ", "Пилот ***"},          // code points, not bytes
      {"vi-tt-u_ok", "*******_ok"},
  };
  for (const Case& c : cases) EXPECT_EQ(kFilter.FilterIn(c.name, U'*'), c.filtered) << c.name;
}

TEST(ProfanityFilter, NormalisedSpellingDropsSpecialCharactersAndReadsLookAlikes) {
  EXPECT_EQ(ProfanityFilter::ConvertSpecialCharacters("a.b_c-d"), "abcd");
  EXPECT_EQ(ProfanityFilter::ConvertSpecialCharacters("4310"), "aeio");
  EXPECT_EQ(ProfanityFilter::ConvertSpecialCharacters("\u0430\u0434\u0437\u044D"), "aaee");
}

TEST(NameWordLists, ShippedListsAreReadInOrderAndCatchTheirWords) {
  testing_support::TestGame game;
  const NameWordLists& lists = NameWordLists::Current();
  ASSERT_EQ(lists.languages().size(), 3u);
  for (const auto& list : lists.languages()) EXPECT_FALSE(list.empty());
  EXPECT_FALSE(lists.lexicon().empty());
  EXPECT_EQ(ProfanityFilter::Find("FastFucker"), "fuck");
  EXPECT_EQ(ProfanityFilter::Find("Пиздец"), "пиздец");
  EXPECT_EQ(ProfanityFilter::Find("perkele77"), "perkele");
  EXPECT_EQ(ProfanityFilter::Filter("xVITTUx", '*'), "x*****x");
  EXPECT_EQ(ProfanityFilter::Find("Sergeant"), std::nullopt);
}

TEST(NameWordLists, SplitsAtEveryLineBreakAndDropsEmptyEntries) {
  EXPECT_EQ(NameWordLists::SplitLines("\xEF\xBB\xBF" "one\r\ntwo\n\n\rthree"),
            (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_TRUE(NameWordLists::SplitLines("\r\n\n").empty());
}

}  // namespace
