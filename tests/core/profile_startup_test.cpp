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
#include "tests/support/harness.h"

using testing_support::TestGame;

namespace {

class ProfileStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetStderr(false);
    BackendManager::mailbox.clear();
    TankAnalytics::recorded.clear();
  }
  void TearDown() override {
    BackendManager::SetMailTransport({});
    engine::Log::SetStderr(true);
  }
  // One start of the game, run until the profile's routine has finished.
  void Start() {
    app::StartGame(game.engine());
    ASSERT_TRUE(game.RunUntil([] { return PlayerDataManager::IsInitialized; }, 30));
    game.RunFrames(3);
  }
  void Restart() {
    game.Restart();
    Start();
  }
  const Tank& First() { return *Variables::instance().GetTank(0); }
  TestGame game;
};

TEST_F(ProfileStartupTest, FirstStartGivesTheStartingTankChestAndCounters) {
  Start();
  EXPECT_FALSE(PlayerDataManager::BeenInAppBefore);
  EXPECT_EQ(TankPrefs::GetInt("BeenInAppBefore"), 1);
  EXPECT_EQ(PlayerDataManager::GetTankCardCount(First()), 1);
  EXPECT_EQ(PlayerDataManager::GetTankUpgradeLevel(First()), 0);
  int needed = Variables::instance().GetChestPointsNeeded(ChestProgressionType::Adventure);
  EXPECT_EQ(PlayerDataManager::GetChestProgress(ChestProgressionType::Adventure), needed);
  EXPECT_EQ(TankPrefs::GetString("firstOnline"), Extensions::DateTimeToString(DateTime::Now().Date()));
  EXPECT_EQ(TankPrefs::GetInt("playedDays"), 1);
  EXPECT_EQ(TankPrefs::GetInt("sessionCount"), 1);
  EXPECT_EQ(TankPrefs::GetInt("whatsNewSeen"), 1);
  EXPECT_EQ(TankPrefs::GetInt("version"), 1);
  EXPECT_EQ(engine::Prefs::GetInt("audioOn", 0), 1);
  ASSERT_FALSE(TankAnalytics::recorded.empty());
}

TEST_F(ProfileStartupTest, SecondStartSameDayCountsTheSessionNotTheDay) {
  Start();
  int fetches = 0;
  BackendManager::SetMailTransport({[&](bool, std::function<void(const FetchMailboxResponse&)> cb) {
                                      ++fetches;
                                      FetchMailboxResponse r;
                                      r.error = BackendError::Ok;
                                      cb(r);
                                    },
                                    nullptr});
  PlayerDataManager::SetTankCardCount(First(), 7);
  TankPrefs::Save();
  Restart();
  EXPECT_TRUE(PlayerDataManager::BeenInAppBefore);
  EXPECT_EQ(PlayerDataManager::GetTankCardCount(First()), 7) << "no first-run defaults";
  EXPECT_EQ(TankPrefs::GetInt("playedDays"), 1);
  EXPECT_EQ(TankPrefs::GetInt("sessionCount"), 2);
  EXPECT_EQ(fetches, 1);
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
  std::vector<Mail> mails = {
      mail("a", -1, static_cast<int>(RewardType::Coin), -50, ""),
      mail("b", -1, static_cast<int>(RewardType::TankCard), -9, tank.id),
      mail("c", -1, static_cast<int>(RewardType::BoosterCard), -5, booster),
      mail("d", 4, static_cast<int>(SaveDataKeyType::Int), 42, "", "brandNewKey"),
      mail("e", 2, static_cast<int>(RewardType::Gem), 500, ""),  // a gift: left for the mailbox screen
  };
  std::vector<std::string> claimed;
  BackendManager::SetMailTransport(
      {nullptr, [&](const std::string& id, bool silent, std::function<void(const ClaimMailboxItemResponse&)> cb) {
         EXPECT_TRUE(silent);
         claimed.push_back(id);
         ClaimMailboxItemResponse r;
         r.error = BackendError::Ok;
         cb(r);
       }});
  BackendManager::mailbox = mails;
  int gemsBefore = PlayerDataManager::GetGems();
  PlayerDataManager::HandleSilentMailboxItems();
  game.RunSeconds(6);
  EXPECT_EQ(claimed, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(PlayerDataManager::GetCoins(), 0);
  EXPECT_EQ(PlayerDataManager::GetTankCardCount(tank), 0);
  EXPECT_EQ(TankPrefs::GetInt(tank.id + "_unlocked", -1), 0) << "the tank is locked again";
  EXPECT_EQ(TankPrefs::GetInt(booster + "Count", -1), 0);
  EXPECT_EQ(TankPrefs::GetInt(booster + "Level", -1),
            std::max(0, Variables::instance().GetBoosterPossibleLevel(booster, 0)));
  EXPECT_EQ(TankPrefs::GetInt("brandNewKey"), 42);
  EXPECT_EQ(PlayerDataManager::GetGems(), gemsBefore);
  ASSERT_EQ(BackendManager::mailbox.size(), 1u);
  EXPECT_EQ(BackendManager::mailbox[0].mailId, "e");
}

TEST_F(ProfileStartupTest, AClaimAnsweredAfterTheRoutineIsStillSaved) {
  Start();
  std::vector<std::function<void(const ClaimMailboxItemResponse&)>> pending;
  BackendManager::SetMailTransport(
      {nullptr, [&](const std::string&, bool, std::function<void(const ClaimMailboxItemResponse&)> cb) {
         pending.push_back(std::move(cb));
       }});
  Mail m;
  m.mailId = "late";
  m.mailType = -1;
  m.reward.type = static_cast<int>(RewardType::Gem);
  m.reward.amount = 77;
  BackendManager::mailbox = {m};
  int gems = PlayerDataManager::GetGems();
  PlayerDataManager::HandleSilentMailboxItems();
  game.RunSeconds(3);  // the routine has ended without a reply
  ASSERT_EQ(pending.size(), 1u);
  ClaimMailboxItemResponse ok;
  ok.error = BackendError::Ok;
  pending[0](ok);
  game.RunFrames(5);
  game.Restart();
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
  EXPECT_EQ(PlayerDataManager::GetDailyBonusIndex(), -1);
  PlayerDataManager::GetDailyBonusAndSetNext();
  EXPECT_EQ(PlayerDataManager::GetGems(), gems + amounts[0]) << "nothing before the window opens";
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
  EXPECT_EQ(PlayerDataManager::GetDailyBonusIndex(), 0);
  // After day 7 the cycle starts again.
  TankPrefs::SetInt("dailyBonusIndex", 6);
  TankPrefs::DeleteKey("nextDailyBonusBeginTime");
  TankPrefs::DeleteKey("nextDailyBonusEndTime");
  TankPrefs::SetString("nextDailyBonusBeginTime", Extensions::DateTimeToString(DateTime::Now().AddHours(-1)));
  TankPrefs::SetString("nextDailyBonusEndTime", Extensions::DateTimeToString(DateTime::Now().AddHours(1)));
  EXPECT_EQ(PlayerDataManager::GetDailyBonusIndex(), 6);
  PlayerDataManager::GetDailyBonusAndSetNext();
  EXPECT_EQ(TankPrefs::GetInt("dailyBonusIndex"), 0);
}

TEST_F(ProfileStartupTest, ResumeOnANewDayCountsOnePlayedDay) {
  Start();
  game.clock().SetUtcMs(1767225600000 + 30 * 3600000LL);
  game.engine().SetApplicationPaused(true);
  game.engine().SetApplicationPaused(false);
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
  game.RunFrames(2);
  EXPECT_EQ(game.faults().writes(), before + 1);
  game.RunFrames(5);
  EXPECT_EQ(game.faults().writes(), before + 1);
  EXPECT_FALSE(TankPrefs::SavingEOF);
}

TEST_F(ProfileStartupTest, IntervalCloudSaveCountsOnlyMenuTime) {
  Start();
  bool inMenus = true;
  PlayerDataManager::menuTimeProbe = [&] { return inMenus; };
  std::vector<std::string> posted;
  BackendManager::SetTransport({[] { return true; }, nullptr,
                                [&](const std::string& data, std::function<void(const PostSaveGameResponse&)> cb) {
                                  posted.push_back(data);
                                  PostSaveGameResponse r;
                                  r.error = BackendError::Ok;
                                  cb(r);
                                }});
  TankPrefs::HasCloudBeenFetched = TankPrefs::CloudSyncComplete = true;
  TankPrefs::cloudCompared = true;
  PlayerDataManager::MenuSaveTimer = 0;
  PlayerDataManager::SaveToCloudOnNextInterval = true;
  game.RunSeconds(10);
  inMenus = false;  // a battle of any length
  game.RunSeconds(60);
  EXPECT_TRUE(posted.empty());
  inMenus = true;  // the garage
  game.RunSeconds(5.2);
  EXPECT_EQ(posted.size(), 1u);
  EXPECT_FALSE(PlayerDataManager::SaveToCloudOnNextInterval);
  PlayerDataManager::menuTimeProbe = nullptr;
  BackendManager::SetTransport({});
}

TEST_F(ProfileStartupTest, SignOutMarksTheCloudCopyUnknown) {
  Start();
  TankPrefs::HasCloudBeenFetched = TankPrefs::CloudSyncComplete = true;
  PlayerDataManager::DeauthenticateGooglePlay();
  EXPECT_EQ(engine::Prefs::GetInt("explicitSignOut"), 1);
  EXPECT_FALSE(TankPrefs::IsSafeToSendCloud());
}

}  // namespace
