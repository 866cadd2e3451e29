// The analytics fronts: the publisher's flag routing, the level-success counter, the
// attribution names, the engine events' parameter kinds, and the local record
// analytics.jsonl (every record one JSON line, written off the frame, capped and rotated
// once).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/catalogue/catalogue_records.h"
#include "core/types/shared_types.h"
#include "engine/storage/filesystem.h"
#include "engine/storage/preferences.h"
#include "services/analytics/analytics_file.h"
#include "services/analytics/analytics_services.h"
#include "services/analytics/tank_analytics.h"
#include "services/sdk/pelmar_ad_manager.h"
#include "services/sdk/pelmar_analytics.h"
#include "tests/support/harness.h"

namespace {

using Service = AnalyticsService;

// Sends events through the analytics fronts and checks where they end up: in the in-memory
// recorded lists of AnalyticsServices and TankAnalytics, or as lines of the local file. Those
// lists are static and outlive a test, so the fixture empties them before and after each one.
// Tests of the file must call Open before logging and Flush before reading. The fixture's game
// supplies the preferences, file paths and clock the tests read.
class Analytics : public testing::Test {
 protected:
  void SetUp() override {
    // The game member is constructed before SetUp runs, so this also drops anything recorded while
    // it started.
    AnalyticsServices::recorded.clear();
    TankAnalytics::recorded.clear();
  }
  void TearDown() override {
    // TearDown runs before the fixture's members are destroyed, so the file is closed while the
    // game still exists.
    AnalyticsFile::Close();
    AnalyticsServices::recorded.clear();
    TankAnalytics::recorded.clear();
  }
  // The services reached, with the name each got, in the order sent.
  static std::vector<std::pair<Service, std::string>> Sent() {
    std::vector<std::pair<Service, std::string>> out;
    // The bar keeps name and label apart: "ab|" is a joined name without a label, while "a|b"
    // would be two separate values.
    for (const auto& r : AnalyticsServices::recorded) out.push_back({r.service, r.name + "|" + r.label});
    return out;
  }
  static std::vector<std::string> Lines(const std::string& name) {
    std::ifstream in(engine::Files::PathFor(name));
    std::vector<std::string> lines;
    // Blank lines are kept and a missing file gives an empty list, so the size is the exact number
    // of lines.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  testing_support::TestGame game;
};

TEST_F(Analytics, PublisherEventsGoWhereTheirFlagsSay) {
  struct Case {
    int flags;
    const char* name;
    const char* label;
    std::vector<std::pair<Service, std::string>> sent;
  };
  // The flags add up as bits. 1 sends to Design with name and label joined, and 18 (16 + 2) sends
  // to Events with the label kept separate. 7 (1 + 2 + 4) reaches all three services, in the order
  // Events, Design, Attribution. 8 or 16 alone sends nothing, and neither does an empty name, even
  // with a label.
  const Case cases[] = {
      {1, "a", "b", {{Service::Design, "ab|"}}},
      {1, "a", "", {{Service::Design, "a|"}}},
      {18, "ad_click", "", {{Service::Events, "ad_click|"}}},
      {18, "video_show", "fail", {{Service::Events, "video_show|fail"}}},
      {8, "event_3", "", {}},
      {16, "event_3", "", {}},
      {7, "x", "y", {{Service::Events, "x|y"}, {Service::Design, "xy|"}, {Service::Attribution, "xy|"}}},
      {7, "", "y", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.flags) + " " + c.name + " " + c.label);
    AnalyticsServices::recorded.clear();
    PelmarAnalyticsManager::LogEvent(c.flags, c.name, c.label);
    EXPECT_EQ(Sent(), c.sent);
  }
  AnalyticsServices::recorded.clear();
  PelmarAnalyticsManager::LogEventToken("");
  EXPECT_TRUE(AnalyticsServices::recorded.empty()) << "an empty token sends nothing";
  PelmarAnalyticsManager::LogEventToken("abc123");
  EXPECT_EQ(Sent(), (std::vector<std::pair<Service, std::string>>{{Service::Attribution, "abc123|"}}));
}

TEST_F(Analytics, TheTenthLevelSuccessStoresMinusOneAndTheEleventhNothing) {
  for (int call = 1; call <= 11; ++call) {
    SCOPED_TRACE(call);
    PelmarAdManager::AddLevelSuccessCount();
    // Calls 1 to 9 store their own number and call 10 stores -1. Call 11 must leave -1 in place;
    // counting on from it would give 0.
    int expected = call <= 9 ? call : -1;
    EXPECT_EQ(engine::Prefs::GetInt(PelmarAdManager::kLevelSuccessCount, 0), expected);
  }
}

TEST_F(Analytics, AttributionNames) {
  using E = TankAnalytics::AttributionEvent;
  struct Case {
    E event;
    std::optional<int> intArg;
    const char* strArg;
    const char* name;
  };
  // The place of the number depends on the event: in front for RatingReached, in the middle for
  // TankUpgraded, and left out for PlatformConnected, where the 3 disappears. A missing number
  // adds no text, and a value outside the enum gives an empty name.
  const Case cases[] = {
      {E::RatingReached, 1000, "1v1", "1000RatingReached1v1"},
      {E::CoinsSpent, std::nullopt, "", "CoinsSpent"},
      {E::GemsSpent, 500, "", "500GemsSpent"},
      {E::TankUpgraded, 15, "", "TankUpgraded15Times"},
      {E::AdsWatched, 10, "shop", "10shopAdsWatched"},
      {E::PlatformConnected, 3, "Google", "GoogleConnected"},
      {static_cast<E>(99), 1, "x", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TankAnalytics::EventToString(c.event, c.intArg, c.strArg), c.name);
  }
  TankAnalytics::NewAttributionEvent(E::RatingReached, 1000, "1v1");
  EXPECT_TRUE(AnalyticsServices::recorded.empty()) << "the attribution name is formed, never sent";
}

TEST_F(Analytics, ADailyOfferSendsItsCurrencyByNameThenTheTankCards) {
  Tank tank;
  tank.name = "Joker";
  tank.id = "tank1";
  TankAnalytics::BoughtDailyOffer(tank, 4, 30, 2, CurrencyType::Gems);
  // Stops the test on a wrong count, because both entries are indexed below.
  ASSERT_EQ(TankAnalytics::recorded.size(), 2u);
  const auto& offer = TankAnalytics::recorded[0];
  EXPECT_EQ(offer.name, "BoughtDailyOffer");
  EXPECT_EQ(offer.Get("Currency"), "Gems");
  EXPECT_EQ(offer.Get("Product"), "tankCards");
  EXPECT_EQ(offer.Get("Level"), "2");
  EXPECT_EQ(TankAnalytics::recorded[1].name, "TankCardsRewarded");
  EXPECT_EQ(TankAnalytics::recorded[1].Get("Tank"), "tank1");
  EXPECT_EQ(TankAnalytics::recorded[1].Get("Count"), "4");
}

TEST_F(Analytics, TheLocalRecordHoldsOneJsonLineARecordWithItsKinds) {
  AnalyticsFile::Open();
  TankAnalytics::EventRunStarted(true);
  TankAnalytics::ReportGameSessionLength(12.5f);
  TankAnalytics::StageCleared("Midsummer", 3, 1200, "Cobra");
  TankAnalytics::DesignEvent("finish:adventure");
  PelmarAnalyticsManager::LogEvent(PelmarLogType::Event, "shop_click", "gems");
  // The name holds quotes, a line break and a byte that is not valid UTF-8; written raw, it would
  // split the record or make it unparsable.
  TankAnalytics::PlayerGotKilled("Tank \"Rex\"\n\xff", "Cobra", "Moon", 2, 10, 5);  // a name off the server
  // Records are written off the frame, so they have to be flushed before the file is read.
  AnalyticsFile::Flush();
  std::vector<std::string> lines = Lines(AnalyticsFile::kFileName);
  // Six calls give six lines, even though the last name contains a line break.
  ASSERT_EQ(lines.size(), 6u);
  nlohmann::json run = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(run["service"], "engine");
  EXPECT_EQ(run["name"], "EventRunStarted");
  EXPECT_EQ(run["parameters"]["BoughtWithGems"], true);
  // 12.5 is exact in binary, so the float survives the trip through JSON text and compares equal.
  EXPECT_EQ(nlohmann::json::parse(lines[1])["parameters"]["Length"], 12.5);
  nlohmann::json stage = nlohmann::json::parse(lines[2]);
  EXPECT_EQ(stage["parameters"]["Stage"], "3") << "the stage goes as text";
  EXPECT_EQ(stage["parameters"]["Score"], 1200);
  EXPECT_EQ(nlohmann::json::parse(lines[3])["service"], "design");
  nlohmann::json click = nlohmann::json::parse(lines[4]);
  EXPECT_EQ(click["service"], "events");
  EXPECT_EQ(click["label"], "gems");
  // No frame runs between logging and this check, so the game clock still shows the time of the
  // record.
  EXPECT_EQ(click["utcMs"], game.clock().UtcNowMs());
  // With exceptions off, a bad line gives a discarded value, and the assertion below can print it
  // instead of the test ending in a throw.
  nlohmann::json killed = nlohmann::json::parse(lines[5], nullptr, false);
  ASSERT_TRUE(killed.is_object()) << lines[5];
  EXPECT_EQ(killed["parameters"]["Killer"], "Tank \"Rex\"\n?") << "escaped, and the stray byte replaced";
}

TEST_F(Analytics, TheRecordIsCappedAndRotatedOnce) {
  AnalyticsFile::Open();
  const std::string name(200, 'n');  // each line a little over 240 bytes
  // Since a line is longer than 240 bytes, this many roughly fill a file. Logging three times as
  // many forces more than one rotation.
  const int perFile = static_cast<int>(AnalyticsFile::kMaxBytes / 240);
  // The label numbers each line, so the last one can be recognised at the end.
  for (int i = 0; i < perFile * 3; ++i) PelmarAnalyticsManager::LogEvent(PelmarLogType::Event, name, std::to_string(i));
  AnalyticsFile::Flush();
  namespace fs = std::filesystem;
  auto size = [](const char* file) { return static_cast<int64_t>(fs::file_size(engine::Files::PathFor(file))); };
  EXPECT_LE(size(AnalyticsFile::kFileName), AnalyticsFile::kMaxBytes);
  EXPECT_LE(size(AnalyticsFile::kRotatedName), AnalyticsFile::kMaxBytes);
  // 300 bytes is more than one line, so the file was rotated only when the next line no longer
  // fitted.
  EXPECT_GT(size(AnalyticsFile::kRotatedName), AnalyticsFile::kMaxBytes - 300) << "the rotated file was full";
  // A later rotation replaces the rotated file instead of adding another, which bounds the disk
  // use to two files.
  EXPECT_FALSE(fs::exists(engine::Files::PathFor("analytics.2.jsonl")));
  // The newest line is the last one logged, whole.
  std::vector<std::string> lines = Lines(AnalyticsFile::kFileName);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(nlohmann::json::parse(lines.back())["label"], std::to_string(perFile * 3 - 1));
}

}  // namespace
