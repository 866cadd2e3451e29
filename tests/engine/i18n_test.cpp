// Localization: lookup, named and positional parameters, global sources, the current
// language, live labels and date texts by language.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/i18n/culture.h"
#include "engine/i18n/localization.h"
#include "engine/core/calendar.h"
#include "engine/ui/localize.h"
#include "engine/ui/text.h"
#include "tests/engine/ui_test_util.h"
#include "tests/support/expect_problem.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::TestGame;

namespace {

// Drives the static Localization and Culture calls against the shipped language tables, and
// against broken tables laid over them. The fixture starts a game and then selects English, so
// each of its tests begins in a known language and must not rely on the device's setting. Texts go
// through term lookup first and then parameter replacement, with named parameters in {[NAME]} form
// and positional ones as {0}. The date tests form a separate suite that takes its language as a
// parameter.
class I18n : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Localization::SetLanguage("en"));
  }
  TestGame game;
};

TEST_F(I18n, ShippedTablesOfferEnglishAndASecondLanguage) {
  auto codes = Localization::LanguageCodes();
  EXPECT_NE(std::find(codes.begin(), codes.end(), "en"), codes.end());
  EXPECT_GE(codes.size(), 2u);
  EXPECT_EQ(Localization::CurrentLanguage(), "English");
  EXPECT_EQ(Localization::Get("LevelUp"), "Level up");
  // SetLanguage accepts the language's name here and its code in the fixture; both lead to the
  // same table.
  ASSERT_TRUE(Localization::SetLanguage("Deutsch"));
  EXPECT_EQ(Localization::CurrentLanguageCode(), "de");
  EXPECT_EQ(Localization::Get("LevelUp"), "Aufwerten");
}

TEST(I18nTables, BadTablesNameTheirPathAndAreLeftOut) {
  // Each case breaks one rule of the table format and gives the JSON path and part of the message
  // that must be reported.
  struct Case {
    const char* text;
    const char* path;
    const char* message;
  } cases[] = {
      {R"({"code": "fr", "name": "Francais", "terms": {}, "termz": {}})", "/termz", "unknown key 'termz'"},
      {R"({"code": "fr", "name": "Francais"})", "/terms", "missing field"},
      {R"({"code": "fr", "name": "", "terms": {}})", "/name", "non-empty"},
      {R"({"code": "fr", "name": "Francais", "terms": {}, "culture": {"dayNames": ["Dimanche"]}})",
       "/culture/dayNames", "7 day names"},
      {R"({"code": "fr", "name": "Francais", "terms": {}, "culture": {"pm": "PM", "noon": "midi"}})", "/culture/noon",
       "unknown key"},
      {R"({"code": "fr", "name": "Francais", "terms": {"Yes": 1}})", "/terms/Yes", "expected a text"},
      {R"({"code": "en", "name": "English again", "terms": {}})", "/code", "a second table"},
  };
  for (const Case& c : cases) {
    testing_support::TempDir overlay;
    // The table has to be on disk before the game is made, because loading happens as the game
    // starts.
    overlay.Write("i18n/zz.json", c.text);
    // Stderr is silenced only while the broken table loads, since the problem it causes is
    // expected.
    Log::SetStderr(false);
    TestGame game({.contentOverlay = overlay.path()});
    Log::SetStderr(true);
    testing_support::ExpectProblem("i18n/zz.json", c.path, c.message);
    // One bad entry drops the whole table, not just the entry, so the language is not offered at
    // all.
    EXPECT_FALSE(Localization::HasLanguage("Francais")) << c.text;
    // This matters most for the last case: a second table with the code en must not push out the
    // first.
    EXPECT_TRUE(Localization::HasLanguage("English")) << c.text;
  }
}

TEST_F(I18n, NamedParametersComeFromTheCallerThenFromEachSourceThatKnowsThem) {
  EXPECT_EQ(Localization::Get("ShareMessage", {{"SCORE", "1200"}}), "I scored 1200 points in Treadfire!");
  // A source answers nullopt for names it does not know, which lets the next source be asked. The
  // returned token is needed to remove the source later.
  int platform = Localization::AddParameterSource([](const std::string& p) -> std::optional<std::string> {
    if (p == "SOCIAL_PLATFORM") return "Google Play Games";
    return std::nullopt;  // only its own parameter
  });
  int mode = Localization::AddParameterSource([](const std::string& p) -> std::optional<std::string> {
    if (p == "GAMEMODE") return "1VS1";
    return std::nullopt;
  });
  // No source knows AMOUNT, so its placeholder stays in the text as written.
  EXPECT_EQ(Localization::ApplyParameters("{[SOCIAL_PLATFORM]} / {[GAMEMODE]} / {[AMOUNT]}"),
            "Google Play Games / 1VS1 / {[AMOUNT]}");
  // Both origins meet in one text: the caller gives the amount and a source gives the mode.
  EXPECT_EQ(Localization::Get("ShareMessageArena", {{"AMOUNT", "1500"}}), "My 1VS1 rating in Treadfire is 1500!");
  Localization::RemoveParameterSource(platform);
  Localization::RemoveParameterSource(mode);
  // With the sources gone the known name stays unreplaced, and a placeholder without its closing
  // brackets is copied as it is.
  EXPECT_EQ(Localization::ApplyParameters("{[GAMEMODE]} {[unclosed"), "{[GAMEMODE]} {[unclosed");
  EXPECT_EQ(Localization::Format(Localization::Get("RemainingTimes"), {"2", "5"}), "2/5 left today");
  // Positional parameters may come in any order. An index past the list, 9 of 2, and a non-number
  // such as x are left in place.
  EXPECT_EQ(Localization::Format("{1}{0}{9}{x}", {"a", "b"}), "ba{9}{x}");
}

TEST_F(I18n, MissingTermShowsItsNameWithOneWarning) {
  LogCapture log;
  EXPECT_EQ(Localization::Get("NoSuchTerm"), "NoSuchTerm");
  EXPECT_EQ(Localization::Get("NoSuchTerm"), "NoSuchTerm");
  // Two lookups, one warning: the repeat is silent, so a label that asks again and again does not
  // flood the log.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "NoSuchTerm"));
  EXPECT_FALSE(Localization::SetLanguage("Klingon"));
  // A refused language leaves the current one in force.
  EXPECT_EQ(Localization::CurrentLanguageCode(), "en");
}

TEST_F(I18n, LanguageChangeUpdatesAnOpenLabelWithItsParameters) {
  GameObject* canvas = ui_test::MakeCanvas();
  auto* rt = ui_test::MakeElement(canvas, "Deal");
  auto* text = rt->gameObject().AddComponent<Text>();
  auto* params = rt->gameObject().AddComponent<LocalizationParams>();
  auto* loc = rt->gameObject().AddComponent<Localize>();
  // The value is set before the term, so the text is complete the first time it is composed.
  params->SetParameterValue("AMOUNT", "+500");
  loc->SetTerm("CoinDeal");
  EXPECT_EQ(text->text(), "+500 extra");
  // The label is inactive while the language changes, so it cannot take up the change at that
  // moment.
  rt->gameObject().SetActive(false);
  ASSERT_TRUE(Localization::SetLanguage("de"));
  rt->gameObject().SetActive(true);  // a label that was closed catches up when shown
  // This term reads the same in both languages, so the check shows that the parameter survived;
  // the German wording is checked with the next term.
  EXPECT_EQ(text->text(), "+500 extra");
  loc->SetTerm("Free");
  EXPECT_EQ(text->text(), "Gratis");
  Localization::SetLanguage("en");
  // The label is active this time and follows the change without a new SetTerm.
  EXPECT_EQ(text->text(), "Free");
  // The new value shows once SetTerm composes the text again from the term and its parameters.
  params->SetParameterValue("AMOUNT", "+1");
  loc->SetTerm("CoinDeal");
  EXPECT_EQ(text->text(), "+1 extra");
}

TEST_F(I18n, ChosenLanguageIsRememberedOnTheDevice) {
  Localization::SetLanguage("de");
  game.Restart();
  // The fixture's SetUp does not run again on Restart, so the code can only come from what was
  // stored.
  EXPECT_EQ(Localization::CurrentLanguageCode(), "de");
  Localization::SetLanguage("en");
}

struct DateCase {
  const char* code;  // "" for the invariant culture
  const char* expected;
};
// GoogleTest finds this function by its name and uses it to print the parameter, where it would
// otherwise dump raw bytes.
void PrintTo(const DateCase& c, std::ostream* os) { *os << (*c.code ? c.code : "invariant"); }

class DateTexts : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateTexts, WeekdayShortDateAndShortTimeByLanguage) {
  TestGame game;
  int64_t ms = 0;
  // An evening hour tells the 12-hour clock from the 24-hour one: 7:05 PM against 19:05.
  ASSERT_TRUE(Calendar::ToMs(2026, 1, 1, 19, 5, 0, 0, ms));  // a Thursday
  auto c = GetParam();
  const Culture* culture = *c.code ? Culture::Find(c.code) : &Culture::Invariant();
  // An unknown code gives a null pointer, which the next line would dereference.
  ASSERT_NE(culture, nullptr);
  // Joins the short weekday, short date and short time with spaces, so one string covers three
  // formats.
  EXPECT_EQ(culture->Format(ms, "ddd") + " " + culture->Format(ms, "d") + " " + culture->Format(ms, "t"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cultures, DateTexts,
                         ::testing::Values(DateCase{"en", "Thu 01/01/2026 7:05 PM"},
                                           DateCase{"de", "Do 01.01.2026 19:05"},
                                           DateCase{"", "Thu 01/01/2026 19:05"}));

TEST(DateTextsUnknown, NoCultureForAnUnknownCode) {
  TestGame game;
  EXPECT_EQ(Culture::Find("xx"), nullptr);
  int64_t ms = 0;
  ASSERT_TRUE(Calendar::ToMs(2026, 3, 9, 7, 0, 0, 0, ms));
  // The quotes make the h literal text instead of an hour field. Day and month differ here, so
  // 09/03 also fixes their order and the padding with zeros.
  EXPECT_EQ(Culture::Invariant().Format(ms, "dddd dd/MM/yyyy HH:mm 'h'"), "Monday 09/03/2026 07:00 h");
}

}  // namespace
