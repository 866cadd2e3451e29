// The profile component: start-up on first and later runs, silent mails, the daily
// bonus, played days, the deferred and interval saves.
#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "core/catalogue/variables.h"
#include "core/helpers/extensions.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "engine/storage/filesystem.h"
#include "engine/storage/preferences.h"
#include "services/analytics/tank_analytics.h"
#include "services/backend/backend_manager.h"
#include "core/startup/globals.h"
#include "tests/support/fake_game_server.h"
#include "tests/support/harness.h"
#include "services/backend/cloud_sync.h"

using testing_support::TestGame;

namespace {

// Plays real starts of the game against a fake server and checks what the profile holds
// afterwards. Start launches the game, attaches the server and pumps both until the profile's
// routine reports that it is done. Restart does the same again on the same game object, so the
// second run meets what the first one stored. The tests then change the profile, mailbox or clock
// directly, let time pass and read the values back. Mailbox, recorded events, server host and log
// setting are static and outlive a test, so SetUp and TearDown put them back.
class ProfileStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetStderr(false);
    BackendManager::mailbox.clear();
    TankAnalytics::recorded.clear();
  }
  void TearDown() override {
    Globals::SetServerHost("");
    engine::Log::SetStderr(true);
  }
  // One start of the game against the fake server, run until the profile's routine has
  // finished.
  void Start() {
    app::StartGame(game.engine());
    server.Attach();
    // A failed ASSERT leaves just this helper: the test is marked as failed, but its body runs on
    // after Start.
    ASSERT_TRUE(testing_support::Pump(game, server, [] { return PlayerDataManager::IsInitialized; }));
    game.RunFrames(3);
  }
  void PumpSeconds(double seconds) { testing_support::PumpSeconds(game, server, seconds); }
  // The claims the server was asked for, by mail id, all silent.
  std::vector<std::string> SilentClaims() {
    // Pumped first, so that requests still under way are in the list too.
    testing_support::PumpReplies(game, server);
    std::vector<std::string> ids;
    for (const std::string& body : server.RawBodies("claimMailboxItem")) {
      nlohmann::json j = nlohmann::json::parse(body);
      EXPECT_TRUE(j["silent"].get<bool>());
      ids.push_back(j["id"]);
    }
    return ids;
  }
  void Restart() {
    game.Restart();
    Start();
  }
  // Needs a loaded catalogue with at least one tank, as the pointer is dereferenced unchecked. The
  // tests call Start before it.
  const Tank& First() { return *Variables::instance().GetTank(0); }
  TestGame game;
  testing_support::FakeGameServer server;
};

TEST_F(ProfileStartupTest, FirstStartGivesTheStartingTankChestAndCounters) {
  Start();
  // The flag tells how this run began and stays false, while the stored key is already 1, so the
  // next start counts as a returning player's.
  EXPECT_FALSE(PlayerDataManager::BeenInAppBefore);
  EXPECT_EQ(TankPrefs::GetInt("BeenInAppBefore"), 1);
  EXPECT_EQ(PlayerDataManager::GetTankCardCount(First()), 1);
  EXPECT_EQ(PlayerDataManager::GetTankUpgradeLevel(First()), 0);
  int needed = Variables::instance().GetChestPointsNeeded(ChestProgressionType::Adventure);
  // Progress equals the points needed, so the first adventure chest starts out full.
  EXPECT_EQ(PlayerDataManager::GetChestProgress(ChestProgressionType::Adventure), needed);
  EXPECT_EQ(TankPrefs::GetString("firstOnline"), Extensions::DateTimeToString(DateTime::Now().Date()));
  EXPECT_EQ(TankPrefs::GetInt("playedDays"), 1);
  EXPECT_EQ(TankPrefs::GetInt("sessionCount"), 1);
  EXPECT_EQ(TankPrefs::GetInt("whatsNewSeen"), 1);
  EXPECT_EQ(TankPrefs::GetInt("version"), 1);
  // This setting lives in the engine's preferences, not in the profile. The default of 0 means
  // that a 1 must have been stored.
  EXPECT_EQ(engine::Prefs::GetInt("audioOn", 0), 1);
  ASSERT_FALSE(TankAnalytics::recorded.empty());
}

TEST_F(ProfileStartupTest, SecondStartSameDayCountsTheSessionNotTheDay) {
  Start();
  server.On("fetchMailbox", [](const nlohmann::json&) {
    return testing_support::FakeReply::Json({{"error", 0}, {"mailbox", nlohmann::json::array()}});
  });
  // Seven differs from the single card of a first run, so defaults applied a second time would
  // show.
  PlayerDataManager::SetTankCardCount(First(), 7);
  TankPrefs::Save();
  // The server's count runs on across the restart, hence the comparison with the number before it.
  int fetchedBefore = server.Count("fetchMailbox");
  Restart();
  EXPECT_TRUE(PlayerDataManager::BeenInAppBefore);
  EXPECT_EQ(PlayerDataManager::GetTankCardCount(First()), 7) << "no first-run defaults";
  // The session is counted once the loading screen is done, after the mailbox fetch.
  ASSERT_TRUE(testing_support::Pump(game, server, [] { return TankPrefs::GetInt("sessionCount") >= 2; }));
  EXPECT_EQ(TankPrefs::GetInt("playedDays"), 1);
  EXPECT_EQ(TankPrefs::GetInt("sessionCount"), 2);
  testing_support::PumpReplies(game, server);
  EXPECT_GE(server.Count("fetchMailbox"), fetchedBefore + 1) << "the returning player's start fetches the mailbox";
}

TEST_F(ProfileStartupTest, SilentMailsChangeBalancesButNeverBelowZero) {
  Start();
  const Tank& tank = First();
  PlayerDataManager::SetTankCardCount(tank, 4);
  TankPrefs::SetInt("coins", 30);
  std::string booster = PlayerDataManager::GetTankBoosters(tank).at(0).id;
  TankPrefs::SetInt(booster + "Count", 3);
  auto mail = [](std::string id, int mailType, int type, int amount, std::string data, std::string key = "") {
    Mail m;
    m.mailId = std::move(id);
    m.mailType = mailType;
    m.reward.type = type;
    m.reward.amount = amount;
    m.reward.data = std::move(data);
    m.reward.id = std::move(key);
    return m;
  };
  // The first three amounts exceed what is held: 30 - 50, 4 - 9 and 3 - 5 would give -20, -5 and
  // -2, and each must stop at 0. Mail d instead sets the key named by its reward id to 42.
  std::vector<Mail> mails = {
      mail("a", -1, static_cast<int>(RewardType::Coin), -50, ""),
      mail("b", -1, static_cast<int>(RewardType::TankCard), -9, tank.id),
      mail("c", -1, static_cast<int>(RewardType::BoosterCard), -5, booster),
      mail("d", 4, static_cast<int>(SaveDataKeyType::Int), 42, "", "xp"),
      mail("e", 2, static_cast<int>(RewardType::Gem), 500, ""),  // a gift: left for the mailbox screen
  };
  server.On("claimMailboxItem", [](const nlohmann::json&) { return testing_support::FakeReply::Json({{"error", 0}}); });
  BackendManager::mailbox = mails;
  int gemsBefore = PlayerDataManager::GetGems();
  PlayerDataManager::HandleSilentMailboxItems();
  PumpSeconds(6);
  // Claims go out in mailbox order, and the gift e is not among them.
  EXPECT_EQ(SilentClaims(), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(PlayerDataManager::GetCoins(), 0);
  EXPECT_EQ(PlayerDataManager::GetTankCardCount(tank), 0);
  // The default of -1 tells a stored 0 from a key that is absent.
  EXPECT_EQ(TankPrefs::GetInt(tank.id + "_unlocked", -1), 0) << "the tank is locked again";
  EXPECT_EQ(TankPrefs::GetInt(booster + "Count", -1), 0);
  // The level falls to what 0 cards allow. The floor at 0 covers a negative answer from the
  // catalogue.
  EXPECT_EQ(TankPrefs::GetInt(booster + "Level", -1),
            std::max(0, Variables::instance().GetBoosterPossibleLevel(booster, 0)));
  EXPECT_EQ(TankPrefs::GetInt("xp"), 42);
  EXPECT_EQ(PlayerDataManager::GetGems(), gemsBefore);
  // Handled mails leave the mailbox, so they cannot be applied again from it.
  ASSERT_EQ(BackendManager::mailbox.size(), 1u);
  EXPECT_EQ(BackendManager::mailbox[0].mailId, "e");
}

TEST_F(ProfileStartupTest, AClaimAnsweredAfterTheRoutineIsStillSaved) {
  Start();
  server.On("claimMailboxItem", [](const nlohmann::json&) { return testing_support::FakeReply::Json({{"error", 0}}); });
  // The request reaches the server, but its reply is kept back until the hold is lifted.
  server.Hold("claimMailboxItem", true);
  Mail m;
  m.mailId = "late";
  m.mailType = -1;
  m.reward.type = static_cast<int>(RewardType::Gem);
  m.reward.amount = 77;
  BackendManager::mailbox = {m};
  int gems = PlayerDataManager::GetGems();
  PlayerDataManager::HandleSilentMailboxItems();
  PumpSeconds(3);  // the routine has ended without a reply
  ASSERT_EQ(server.Count("claimMailboxItem"), 1);
  EXPECT_EQ(PlayerDataManager::GetGems(), gems);
  server.Hold("claimMailboxItem", false);
  testing_support::PumpReplies(game, server);
  // Leaves room for a deferred save, which runs three frames after its request.
  game.RunFrames(5);
  game.Restart();
  // Loads the profile without a new start against the server, so the 77 gems can only come from
  // what was saved when the late reply arrived.
  TankPrefs::Initialize();
  EXPECT_EQ(PlayerDataManager::GetGems(), gems + 77);
}

TEST_F(ProfileStartupTest, DailyBonusWindowsFollowLocalMidnight) {
  Start();
  const auto& amounts = Variables::instance().dailyBonusAmounts;
  ASSERT_EQ(amounts.size(), 7u);
  // 2026-01-01 23:59 local.
  game.clock().SetUtcMs(1767225600000 + (23 * 60 + 59) * 60000LL);
  EXPECT_TRUE(PlayerDataManager::IsTimeForDailyBonus()) << "a fresh profile can claim at once";
  EXPECT_EQ(PlayerDataManager::GetDailyBonusIndex(), 0);
  int gems = PlayerDataManager::GetGems();
  PlayerDataManager::GetDailyBonusAndSetNext();
  EXPECT_EQ(PlayerDataManager::GetGems(), gems + amounts[0]);
  // -1 means that no bonus can be claimed now.
  EXPECT_EQ(PlayerDataManager::GetDailyBonusIndex(), -1);
  PlayerDataManager::GetDailyBonusAndSetNext();
  EXPECT_EQ(PlayerDataManager::GetGems(), gems + amounts[0]) << "nothing before the window opens";
  // 24 hours and 60000 ms after 00:00 on 1 January is 00:01 on 2 January, two minutes after the
  // first claim. A window counted as 24 hours from the claim would still be shut.
  game.clock().SetUtcMs(1767225600000 + 24 * 3600000LL + 60000);  // one minute later, next day
  EXPECT_TRUE(PlayerDataManager::IsTimeForDailyBonus());
  EXPECT_EQ(PlayerDataManager::GetDailyBonusIndex(), 1);
  PlayerDataManager::GetDoubleDailyBonusAndSetNext();
  EXPECT_EQ(PlayerDataManager::GetGems(), gems + amounts[0] + 2 * amounts[1]);
  auto events = TankAnalytics::recorded;
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events.back().name, "DailyReward");
  // Day 3 missed: back to the first day.
  game.clock().SetUtcMs(1767225600000 + 4 * 24 * 3600000LL);
  // The claim on 2 January opened a window for the 3rd. The clock now stands at 00:00 on the 5th,
  // past its end.
  EXPECT_EQ(PlayerDataManager::GetDailyBonusIndex(), 0);
  // After day 7 the cycle starts again.
  TankPrefs::SetInt("dailyBonusIndex", 6);
  TankPrefs::DeleteKey("nextDailyBonusBeginTime");
  TankPrefs::DeleteKey("nextDailyBonusEndTime");
  // A window from an hour ago to an hour ahead is open now, whatever the clock says.
  TankPrefs::SetString("nextDailyBonusBeginTime", Extensions::DateTimeToString(DateTime::Now().AddHours(-1)));
  TankPrefs::SetString("nextDailyBonusEndTime", Extensions::DateTimeToString(DateTime::Now().AddHours(1)));
  EXPECT_EQ(PlayerDataManager::GetDailyBonusIndex(), 6);
  PlayerDataManager::GetDailyBonusAndSetNext();
  // Index 6 is the last of seven amounts, so the step to 7 wraps to 0.
  EXPECT_EQ(TankPrefs::GetInt("dailyBonusIndex"), 0);
}

TEST_F(ProfileStartupTest, ResumeOnANewDayCountsOnePlayedDay) {
  Start();
  // 30 hours after 00:00 on 1 January is 06:00 on the 2nd.
  game.clock().SetUtcMs(1767225600000 + 30 * 3600000LL);
  game.engine().SetApplicationPaused(true);
  game.engine().SetApplicationPaused(false);
  // No frame has run since the resume, so the day is counted inside that call. The second pause
  // and resume fall on the same day and add nothing.
  EXPECT_EQ(TankPrefs::GetInt("playedDays"), 2);
  game.engine().SetApplicationPaused(true);
  game.engine().SetApplicationPaused(false);
  EXPECT_EQ(TankPrefs::GetInt("playedDays"), 2);
}

TEST_F(ProfileStartupTest, DeferredSaveJoinsRequestsAndSavesThreeFramesAfterTheFirst) {
  Start();
  int before = game.faults().writes();
  TankPrefs::SaveAtEndOfFrame();
  game.RunFrames(1);  // frame F sets the save for F + 3
  TankPrefs::SaveAtEndOfFrame();
  game.RunFrames(1);
  TankPrefs::SaveAtEndOfFrame();
  EXPECT_EQ(game.faults().writes(), before);
  // These are frames F + 2 and F + 3, and the save falls due on the second. Had the later requests
  // pushed it back, no write would show yet.
  game.RunFrames(2);
  EXPECT_EQ(game.faults().writes(), before + 1);
  game.RunFrames(5);
  EXPECT_EQ(game.faults().writes(), before + 1);
  EXPECT_FALSE(TankPrefs::SavingEOF);
}

TEST_F(ProfileStartupTest, IntervalCloudSaveCountsOnlyMenuTime) {
  Start();
  bool inMenus = true;
  // The probe is static but captures a local by reference, so it must be cleared before the test
  // ends.
  PlayerDataManager::menuTimeProbe = [&] { return inMenus; };
  server.On("postSaveGame", [](const nlohmann::json&) { return testing_support::FakeReply::Json({{"error", 0}}); });
  auto posted = [&] {
    testing_support::PumpReplies(game, server);
    return server.Count("postSaveGame");
  };
  CloudSync::HasCloudBeenFetched = CloudSync::CloudSyncComplete = true;
  CloudSync::cloudCompared = true;
  // Starts the count at zero, so that just the seconds pumped below make up the interval.
  PlayerDataManager::MenuSaveTimer = 0;
  PlayerDataManager::SaveToCloudOnNextInterval = true;
  PumpSeconds(10);
  inMenus = false;  // a battle of any length
  // Ten menu seconds plus these sixty would be well past the interval if battle time counted.
  PumpSeconds(60);
  EXPECT_EQ(posted(), 0);
  inMenus = true;  // the garage
  // Menu time is now 10 + 5.2 = 15.2 seconds, which is enough for one save. The ten seconds before
  // the battle were kept, not reset.
  PumpSeconds(5.2);
  EXPECT_EQ(posted(), 1);
  EXPECT_FALSE(PlayerDataManager::SaveToCloudOnNextInterval);
  PlayerDataManager::menuTimeProbe = nullptr;
}

TEST_F(ProfileStartupTest, SignOutMarksTheCloudCopyUnknown) {
  Start();
  // Both flags are raised first, so that the false at the end comes from the sign-out.
  CloudSync::HasCloudBeenFetched = CloudSync::CloudSyncComplete = true;
  PlayerDataManager::DeauthenticateGooglePlay();
  EXPECT_EQ(engine::Prefs::GetInt("explicitSignOut"), 1);
  EXPECT_FALSE(CloudSync::IsSafeToSendCloud());
}

}  // namespace
