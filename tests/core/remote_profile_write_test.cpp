// Profile writes from the server (ModifySaveData mails, claimed silently at start): a
// write the game would refuse is neither claimed nor made, and says why in the log; a
// good one is logged with its old and new value, after the profile was kept in a backup
// that puts it back.
#include <gtest/gtest.h>

#include <climits>

#include "app/game_setup.h"
#include "core/catalogue/variables.h"
#include "core/player/player_data_manager.h"
#include "core/player/remote_profile_write.h"
#include "core/save/tank_prefs.h"
#include "core/startup/globals.h"
#include "engine/core/log.h"
#include "engine/storage/filesystem.h"
#include "services/backend/backend_manager.h"
#include "tests/support/fake_game_server.h"
#include "tests/support/harness.h"

namespace {

using testing_support::FakeReply;

// Sends single mails that write to the profile through the silent claim routine and checks the
// profile, the log, the server's claim count and the backup file. SetUp starts the game, answers
// claims with success and stores known values: an integer, a text and a card count whose key
// depends on the catalogue. Claim puts one mail in the mailbox, runs the routine and returns how
// many claims reached the server, so 0 stands for a refusal and 1 for a write that was accepted.
class RemoteProfileWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetStderr(false);
    BackendManager::mailbox.clear();
    app::StartGame(game.engine());
    server.Attach();
    // A fatal failure in SetUp skips the test body, so no test runs on a half-started profile.
    ASSERT_TRUE(testing_support::Pump(game, server, [] { return PlayerDataManager::IsInitialized; }));
    game.RunFrames(3);
    testing_support::PumpReplies(game, server);
    server.On("claimMailboxItem", [](const nlohmann::json&) { return FakeReply::Json({{"error", 0}}); });
    TankPrefs::SetInt("coins", 26);
    TankPrefs::SetString("countryCode", "DE");
    tankCards = Variables::instance().GetTank(0)->id + "Cards";
    TankPrefs::SetInt(tankCards, 1);
  }
  void TearDown() override {
    Globals::SetServerHost("");
    engine::Log::SetStderr(true);
  }
  // Claims the mail as at start; the claims the server saw.
  int Claim(int type, const std::string& key, int amount, const std::string& data) {
    Mail m;
    // A fresh id for each mail keeps claims within one test apart.
    m.mailId = "m" + std::to_string(++mails);
    m.mailType = static_cast<int>(MailboxType::ModifySaveData);
    m.reward.type = type;
    m.reward.id = key;
    m.reward.amount = amount;
    m.reward.data = data;
    // The server counts over the whole test, so the result is the difference.
    int before = server.Count("claimMailboxItem");
    BackendManager::mailbox = {m};
    PlayerDataManager::HandleSilentMailboxItems();
    testing_support::PumpSeconds(game, server, 2);
    testing_support::PumpReplies(game, server);
    return server.Count("claimMailboxItem") - before;
  }
  static constexpr int kInt = static_cast<int>(SaveDataKeyType::Int);
  static constexpr int kText = static_cast<int>(SaveDataKeyType::String);

  testing_support::TestGame game;
  testing_support::FakeGameServer server;
  std::string tankCards;
  int mails = 0;
};

TEST_F(RemoteProfileWriteTest, ARefusedWriteChangesNothingAndSaysWhy) {
  // The upper bound comes from the catalogue, so the case one card past it stays right when the
  // catalogue changes.
  const int maxCards = Variables::instance().GetMaxTankCardCount(*Variables::instance().GetTank(0));
  struct Case {
    const char* name;
    int type;
    std::string key;
    int amount;
    std::string data;
    const char* why;
  };
  const Case cases[] = {
      {"a text for an integer key", kText, "coins", 0, "50", "the key holds an integer"},
      {"an integer for a text key", kInt, "countryCode", 5, "", "the key holds a text"},
      {"an unknown key", kInt, "noSuchKey", 5, "", "a key the game does not know"},
      {"an empty text", kText, "countryCode", 0, "", "an empty text would drop the key's value"},
      {"negative coins", kInt, "coins", -5, "", "outside 0 to"},
      {"cards past the catalogue's most", kInt, tankCards, maxCards + 1, "", "outside 0 to"},
      {"an unknown kind of value", 7, "coins", 5, "", "an unknown kind of value"},
  };
  // The profile is not reset between cases. Each refusal must leave it untouched, so every case
  // starts from the same 26, "DE" and 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Claim(c.type, c.key, c.amount, c.data), 0) << "a refused write stays on the server";
    EXPECT_EQ(TankPrefs::GetInt("coins"), 26);
    EXPECT_EQ(TankPrefs::GetString("countryCode"), "DE");
    EXPECT_EQ(TankPrefs::GetInt(tankCards), 1);
    EXPECT_FALSE(TankPrefs::HasKey("noSuchKey"));
    EXPECT_TRUE(game.log().Contains(engine::LogLevel::Warning, "refused (key \"" + c.key + "\""));
    EXPECT_TRUE(game.log().Contains(engine::LogLevel::Warning, c.why));
  }
  // The backup is tied to a write that is made, not to the arrival of a mail, so seven refusals
  // leave no file.
  EXPECT_FALSE(engine::Files::Exists(RemoteProfileWrite::kBackupFile)) << "nothing written, nothing kept";
}

TEST_F(RemoteProfileWriteTest, AGoodWriteIsLoggedAfterABackupThatPutsTheProfileBack) {
  EXPECT_EQ(Claim(kInt, "coins", 40, ""), 1);
  EXPECT_EQ(TankPrefs::GetInt("coins"), 40);
  // The old value in the log has to be read before the new one is set.
  EXPECT_TRUE(game.log().Contains(engine::LogLevel::Info, "Profile write from the server: coins 26 -> 40"));
  ASSERT_TRUE(engine::Files::Exists(RemoteProfileWrite::kBackupFile));

  // A second write of the same start keeps the first backup.
  EXPECT_EQ(Claim(kText, "countryCode", 0, "FR"), 1);
  EXPECT_EQ(TankPrefs::GetString("countryCode"), "FR");
  EXPECT_TRUE(game.log().Contains(engine::LogLevel::Info, "countryCode \"DE\" -> \"FR\""));

  // One restore undoes both writes. Had the second write renewed the backup, coins would come back
  // as 40 instead of 26.
  ASSERT_TRUE(RemoteProfileWrite::RestoreBackup());
  EXPECT_EQ(TankPrefs::GetInt("coins"), 26);
  EXPECT_EQ(TankPrefs::GetString("countryCode"), "DE");
  EXPECT_EQ(TankPrefs::GetInt(tankCards), 1);
}

}  // namespace
