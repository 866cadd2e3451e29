// The chest bars, crediting a chest, the luck counters, the open queue (kept in the
// profile across a restart), mailbox chest rewards and the daily chest's local times.
#include <algorithm>

#include "core/helpers/extensions.h"
#include "core/helpers/utc.h"
#include "engine/core/random.h"
#include "services/messages/event_records.h"
#include "tests/core/chest_test_support.h"
#include "tests/support/logged_errors.h"
#include "services/backend/cloud_sync.h"

namespace {

using PDM = PlayerDataManager;

class ChestProgressTest : public ChestProfileTest {
 protected:
  BackendReward ChestReward(int rarity, int amount) {
    BackendReward r;
    r.type = static_cast<int>(RewardType::Chest);
    r.rarity = rarity;
    r.amount = amount;
    return r;
  }
  // Runs frames until the queue has finished, at most a second's worth.
  void FinishQueue() { ASSERT_TRUE(game.RunUntil([] { return !PDM::IsOpeningChestQueue(); }, 60)); }
  int64_t LocalMs(int y, int mo, int d, int h, int mi, int s) {
    return DateTime(y, mo, d, h, mi, s).UnixMs();
  }
  // Puts the clock at that local time under the given offset from UTC.
  void SetLocal(int y, int mo, int d, int h, int mi, int s, int offsetHours) {
    game.clock().SetLocalOffsetSeconds(offsetHours * 3600);
    game.clock().SetUtcMs(LocalMs(y, mo, d, h, mi, s) - offsetHours * 3600000LL);
  }
};

TEST_F(ChestProgressTest, BarsCarryPointsOverAndRollTheirNextChest) {
  const auto type = ChestProgressionType::Pvp;
  int need = Variables::instance().GetChestPointsNeeded(type);
  EXPECT_EQ(PDM::GetNextChestRarity(type), Rarity::Lite) << "a bar never rolled gives a Lite chest";
  PDM::SetChestProgress(type, need - 1);
  EXPECT_FALSE(PDM::IsReadyToOpenChest(type));
  PDM::AddToChestProgress(type, need + 1);
  EXPECT_TRUE(PDM::IsReadyToOpenChest(type));
  PDM::ChestOpened(type);
  EXPECT_EQ(PDM::GetChestProgress(type), need) << "points above the need carry over";
  EXPECT_EQ(Saves(), 0) << "the bars leave saving to the caller";

  // The shipped weights never roll Lite (weight 0); over many rolls all three others come.
  std::map<Rarity, int> seen;
  for (int i = 0; i < 400; ++i) {
    PDM::SetNextChestRarity(type);
    ++seen[PDM::GetNextChestRarity(type)];
  }
  EXPECT_EQ(seen[Rarity::Lite], 0);
  EXPECT_GT(seen[Rarity::Common], seen[Rarity::Rare]);
  EXPECT_GT(seen[Rarity::Rare], 0);
  EXPECT_GT(seen[Rarity::Epic], 0);
  EXPECT_EQ(PDM::GetNextChest(type)->rarity, PDM::GetNextChestRarity(type));

  TankPrefs::SetInt("chestRarityPvp", 9);  // not a rarity: read as Lite, never out of the table
  EXPECT_EQ(PDM::GetNextChestRarity(type), Rarity::Lite);
  PDM::AddGems(Variables::instance().GetChest(Rarity::Rare)->gemValue);
  EXPECT_TRUE(PDM::CanBuyChest(Rarity::Rare));
  EXPECT_FALSE(PDM::CanBuyChest(Rarity::Epic));
}

TEST_F(ChestProgressTest, CreditingAChestAddsEverythingAndSavesOnce) {
  const Tank& joker = TankAt(1);
  std::string booster = PDM::GetBoosterId(TankAt(0), BoosterGameplayType::Mine);
  ChestRewards r;
  r.cards.push_back(joker.CreateCards(4));
  Card b = Variables::instance().boosters[4].CreateCards(6);
  b.id = booster;
  r.cards.push_back(b);
  for (int gems : {0, 5}) {
    r.coins = 100;
    r.gems = gems;
    int before = Saves();
    CloudSync::HasCloudBeenFetched = CloudSync::CloudSyncComplete = true;
    PDM::AddChestRewards(r);
    EXPECT_EQ(Saves() - before, 1) << "with " << gems << " gems";
  }
  EXPECT_EQ(PDM::GetTankCardCount(joker), 8);
  EXPECT_FALSE(PDM::IsTankLocked(joker));
  EXPECT_EQ(PDM::GetBoosterCardCount(booster), 12);
  EXPECT_EQ(PDM::GetCoins(), 200);
  EXPECT_EQ(PDM::GetGems(), 5);
}

TEST_F(ChestProgressTest, LuckCountersAndTheirUtcStamp) {
  EXPECT_EQ(PDM::GetDaysUnlucky(Rarity::Rare), 0) << "never lucky counts from now";
  PDM::OnChestOpened(Rarity::Rare, false);
  PDM::OnChestOpened(Rarity::Rare, false);
  EXPECT_EQ(PDM::GetChestsOpenedUnluckyCount(Rarity::Rare), 2);
  EXPECT_FALSE(TankPrefs::HasKey("unluckySinceRare"));

  // A new booster card is a new card as well: the caller passes true.
  PDM::OnChestOpened(Rarity::Rare, true);
  EXPECT_EQ(PDM::GetChestsOpenedUnluckyCount(Rarity::Rare), 0);
  EXPECT_EQ(TankPrefs::GetInt("unluckySinceRare"), Utc::TimestampNow());
  EXPECT_EQ(PDM::GetDaysUnlucky(Rarity::Rare), 0);
  game.clock().SetLocalOffsetSeconds(-5 * 3600);  // the stamp is UTC: the zone changes nothing
  game.clock().Advance(47 * 3600.0);
  EXPECT_EQ(PDM::GetDaysUnlucky(Rarity::Rare), 1);
  EXPECT_EQ(PDM::GetChestsOpenedCount(Rarity::Rare), 3);

  for (const auto& t : Variables::instance().tanks) PDM::SetTankCardCount(t, 1);
  PDM::OnChestOpened(Rarity::Rare, false);
  EXPECT_EQ(PDM::GetChestsOpenedUnluckyCount(Rarity::Rare), 0) << "nothing new is left to be unlucky about";
  EXPECT_EQ(PDM::GetChestsOpenedCount(Rarity::Rare), 4);
}

TEST_F(ChestProgressTest, TheProfileCreditsAChestBeforeAnyScreenShowsIt) {
  // The profile rolls, credits, counts and saves; the screen that answers OnChestReady
  // only shows the opening and says when it is closed.
  std::vector<PDM::ChestOpening> shown;
  std::function<void()> close;
  int link = PDM::OnChestReady.Add([&](const PDM::ChestOpening& o, std::function<void()> closed) {
    shown.push_back(o);
    close = std::move(closed);
    return true;
  });
  chests.closeAtOnce = false;
  int coins = PDM::GetCoins(), saves = Saves(), done = 0;
  PDM::OpenChest(Rarity::Rare, [&] { ++done; }, true);
  PDM::OnChestReady.Remove(link);
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_TRUE(shown[0].rewards);
  EXPECT_EQ(shown[0].showOpenAnother, true);
  EXPECT_EQ(PDM::GetCoins(), coins + shown[0].rewards->coins) << "credited at once";
  EXPECT_EQ(PDM::GetChestsOpenedCount(Rarity::Rare), 1);
  EXPECT_GT(Saves(), saves);
  EXPECT_EQ(done, 0) << "the chest is still on screen";
  ASSERT_TRUE(close);
  close();
  EXPECT_EQ(done, 1);
}

TEST_F(ChestProgressTest, MailChestsOpenOneAfterAnotherAndSendOnceAtTheEnd) {
  chests.closeAtOnce = false;
  chests.ShowOpenAnother = true;
  CloudSync::cloudCompared = true;  // the login has compared the copies: a forced send goes out
  CloudSync::HasCloudBeenFetched = false;
  PDM::AddRewardItem(ChestReward(static_cast<int>(Rarity::Rare), 3));
  auto& popup = chests;
  for (int i = 1; i <= 3; ++i) {
    ASSERT_EQ(popup.opened.size(), static_cast<size_t>(i));
    EXPECT_EQ(popup.opened.back().rarity, Rarity::Rare);
    EXPECT_TRUE(popup.opened.back().showOpenAnother) << "the popup's setting is passed on";
    EXPECT_EQ(PDM::GetChestsOpenedCount(Rarity::Rare), i) << "each chest is credited as it opens";
    game.RunFrames(3);
    EXPECT_EQ(popup.opened.size(), static_cast<size_t>(i)) << "the next waits for the popup to close";
    EXPECT_FALSE(CloudSync::HasCloudBeenFetched) << "the forced send comes once, at the end";
    popup.Close();
    game.RunFrames(1);
  }
  EXPECT_FALSE(PDM::IsOpeningChestQueue());
  EXPECT_TRUE(CloudSync::HasCloudBeenFetched && CloudSync::CloudSyncComplete);
  EXPECT_EQ(TankPrefs::GetString("chestQueue"), "");
}

TEST_F(ChestProgressTest, QueuedChestsSurviveTheProgramEndingMidQueue) {
  chests.closeAtOnce = false;
  PDM::AddRewardItem(ChestReward(static_cast<int>(Rarity::Epic), 2));
  PDM::AddToChestOpenQueue(Rarity::Common);
  ASSERT_EQ(chests.opened.size(), 1u);

  // The program ends with the first popup open: the credit and the rest of the queue are
  // both on disk. (Both save files get the last state: two writes within one
  // millisecond would tie in the store's choice of the newer file.)
  TankPrefs::Save();
  game.Restart();
  chests.Reset();
  TankPrefs::Initialize();
  EXPECT_EQ(PDM::GetChestsOpenedCount(Rarity::Epic), 1);
  EXPECT_EQ(TankPrefs::GetString("chestQueue"), "3,1");
  AddProfileObject();
  game.RunFrames(2);
  EXPECT_TRUE(chests.opened.empty()) << "nothing opens before the profile has started up";

  PDM::IsInitialized = true;
  ASSERT_TRUE(game.RunUntil([] { return PDM::GetChestsOpenedCount(Rarity::Common) == 1; }, 10));
  FinishQueue();
  EXPECT_EQ(PDM::GetChestsOpenedCount(Rarity::Epic), 2);
  EXPECT_EQ(TankPrefs::GetString("chestQueue"), "");
}

TEST_F(ChestProgressTest, SecondOpenWhileTheQueueRunsJoinsIt) {
  chests.closeAtOnce = false;
  int firstDone = 0, secondDone = 0;
  PDM::AddToChestOpenQueue(Rarity::Common);
  PDM::OpenChestQueue([&] { ++firstDone; });
  PDM::AddToChestOpenQueue(Rarity::Rare);
  PDM::OpenChestQueue([&] { ++secondDone; });
  EXPECT_EQ(chests.opened.size(), 1u) << "one popup at a time";
  chests.Close();
  game.RunFrames(1);
  ASSERT_EQ(chests.opened.size(), 2u);
  EXPECT_EQ(chests.opened[1].rarity, Rarity::Rare);
  EXPECT_EQ(firstDone + secondDone, 0);
  chests.Close();
  FinishQueue();
  EXPECT_EQ(firstDone, 1);
  EXPECT_EQ(secondDone, 1);

  int done = 0;
  PDM::OpenChestQueue([&] { ++done; });  // an empty queue ends at once
  EXPECT_EQ(done, 1);
}

TEST_F(ChestProgressTest, ServerRewardsOutsideTheirRangeAreRefused) {
  testing_support::ExpectLoggedError("is refused: there is no such chest");
  for (int rarity : {-1, 4, 1000})
    PDM::AddRewardItem(ChestReward(rarity, 1));
  EXPECT_TRUE(chests.opened.empty());
  EXPECT_EQ(TankPrefs::GetString("chestQueue"), "");

  TankPrefs::SetString("chestQueue", "2,x,7,-1,3");  // a damaged stored queue
  PDM::ResumeChestQueue();
  FinishQueue();
  ASSERT_EQ(chests.opened.size(), 2u);
  EXPECT_EQ(chests.opened[1].rarity, Rarity::Epic);

  BackendReward coins;
  coins.type = static_cast<int>(RewardType::Coin);
  coins.amount = 30;
  PDM::AddRewardItem(coins);
  BackendReward star;
  star.type = static_cast<int>(RewardType::GoldStar);
  star.amount = 5;
  PDM::AddRewardItem(star);
  EXPECT_EQ(PDM::GetCoins() - chests.opened[0].rewards->coins -
                chests.opened[1].rewards->coins,
            30);
}

TEST_F(ChestProgressTest, AMailOfManyChestsQueuesThemAllUpToASaneCap) {
  // The server has confirmed the claim: every chest is queued; only an implausible
  // number is clamped to the cap, with a warning, and never dropped whole.
  chests.closeAtOnce = false;  // the first chest stays open, the rest wait in the queue
  auto waiting = [] {
    std::string stored = TankPrefs::GetString("chestQueue");
    return stored.empty() ? 0 : 1 + static_cast<int>(std::count(stored.begin(), stored.end(), ','));
  };
  struct Case { int amount; int queued; bool warned; };
  for (Case c : {Case{101, 101, false}, Case{PDM::kMaxChestsPerReward, PDM::kMaxChestsPerReward, false},
                 Case{2000000000, PDM::kMaxChestsPerReward, true}}) {
    ForgetQueueInMemory();
    chests.Reset();
    chests.closeAtOnce = false;
    TankPrefs::SetString("chestQueue", "");
    engine::LogCapture log;
    PDM::AddRewardItem(ChestReward(static_cast<int>(Rarity::Rare), c.amount));
    ASSERT_EQ(chests.opened.size(), 1u) << c.amount;
    EXPECT_EQ(waiting() + 1, c.queued) << c.amount << " chests: one open, the rest stored in the queue";
    EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "are queued"), c.warned) << c.amount;
  }
}

TEST_F(ChestProgressTest, DailyChestIsDueAgainAtLocalMidnight) {
  SetLocal(2026, 3, 29, 1, 0, 0, 1);  // the night Europe moves its clocks forward
  EXPECT_EQ(PDM::GetDailyChestResetTime(), DateTime(2026, 3, 29));
  EXPECT_TRUE(PDM::IsTimeForDailyChestAlert()) << "never taken: the alert shows at once";
  PDM::DailyChestOpened();
  EXPECT_EQ(TankPrefs::GetString("dailyChestResetTime"), "03/30/2026 00:00:00");
  EXPECT_EQ(PDM::GetNextDailyChestAlertTime(), DateTime(2026, 3, 30));
  SetLocal(2026, 3, 29, 23, 59, 59, 2);
  EXPECT_FALSE(PDM::IsTimeForDailyChestAlert());
  SetLocal(2026, 3, 30, 0, 0, 1, 2);
  EXPECT_TRUE(PDM::IsTimeForDailyChestAlert());

  TankPrefs::SetString("nextDailyChestAlert", "not a date");
  EXPECT_EQ(PDM::GetNextDailyChestAlertTime(), DateTime(2026, 3, 30)) << "falls back to the reset time";
  PDM::SetNextBossRushFree(true);
  EXPECT_TRUE(PDM::IsNextBossRushFree());
}

}  // namespace
