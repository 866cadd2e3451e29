// The save store: which file loads, how saves alternate, disk-full handling and the
// long-term backup.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "core/player/player_data_manager.h"
#include "core/save/save_dates.h"
#include "core/save/save_format.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "engine/storage/filesystem.h"
#include "engine/storage/preferences.h"
#include "menus/popups/disk_full_popup.h"
#include "tests/core/save_test_support.h"
#include "tests/support/harness.h"
#include "tests/support/logged_errors.h"

using testing_support::TestGame;

namespace {

using TankPrefsTest = save_test::SaveStoreTest;

// With no file to load, Initialize converts the empty profile and saves it at once, which uses up
// the secondary file's turn. That is why the explicit Save goes to the primary, an order several
// tests below build on.
TEST_F(TankPrefsTest, FirstStartConvertsAndWritesTheSecondaryFile) {
  TankPrefs::Initialize();
  EXPECT_TRUE(TankPrefs::IsInitialized);
  EXPECT_FALSE(TankPrefs::LocalLoadSucceeded);
  EXPECT_EQ(TankPrefs::GetInt("saveFileConverted"), 1);
  EXPECT_TRUE(engine::Files::Exists(TankPrefs::SavePathAlt));
  EXPECT_FALSE(engine::Files::Exists(TankPrefs::SavePath));
  TankPrefs::Save();
  EXPECT_TRUE(engine::Files::Exists(TankPrefs::SavePath));
}

// One set of save files for the load to choose from. A null pointer means that file is not
// written. Each JSON names itself in "which", so expected tells the file that won. next is the
// file the following save will write: after the primary or the legacy file it is the secondary,
// after the secondary or the backup it is the primary, so a loaded primary or secondary is not the
// one overwritten first.
struct ChoiceCase {
  const char* name;
  const char* primary;
  const char* secondary;
  const char* backup;
  const char* legacy;
  const char* expected;
  TankPrefs::SaveLocation next;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class LoadChoice : public TankPrefsTest, public ::testing::WithParamInterface<ChoiceCase> {};

// WriteSave marks these profiles as converted. Otherwise loading would save at once and move
// nextSaveLocation on before it is checked.
TEST_P(LoadChoice, PicksTheSaveWithMoreProgress) {
  const ChoiceCase& c = GetParam();
  if (c.primary) WriteSave(TankPrefs::SavePath, c.primary);
  if (c.secondary) WriteSave(TankPrefs::SavePathAlt, c.secondary);
  if (c.backup) WriteSave(TankPrefs::SavePathBackup, c.backup);
  if (c.legacy) WriteSave(TankPrefs::LegacySavePath, c.legacy);
  // All files carry the same modification time (written in the same second or two);
  // pin it so the file-time step ties.
  game.faults().SetLastWriteTimeMs(1000);
  EXPECT_EQ(Loaded(), c.expected);
  EXPECT_EQ(TankPrefs::nextSaveLocation, c.next);
}

using L = TankPrefs::SaveLocation;
// EachTankIsOneVote: the secondary wins tank0 with 90 to 5 but loses tank1 and tank2 with 4 to 5,
// so the primary leads by two votes to one, however large the single difference.
// UnlockedWithoutCardsCountsItsMaximum: tank1_unlocked is present, even as 0, and there is no card
// count, so the catalogue's 200 for tank1 stands in and beats 150. Where the votes tie, as in
// RatingsDoNotVoteLocally, the primary stays.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadChoice,
    ::testing::Values(
        ChoiceCase{"OnlyLegacy", nullptr, nullptr, nullptr, R"({"which":"legacy","saveFileConverted":1})", "legacy",
                   L::Secondary},
        ChoiceCase{"EqualFilesKeepPrimary", R"({"which":"p","tank0Cards":5})", R"({"which":"s","tank0Cards":5})",
                   nullptr, nullptr, "p", L::Secondary},
        ChoiceCase{"SecondaryWithMoreCards", R"({"which":"p","tank0Cards":5})", R"({"which":"s","tank0Cards":6})",
                   nullptr, nullptr, "s", L::Primary},
        ChoiceCase{"EachTankIsOneVote", R"({"which":"p","tank0Cards":5,"tank1Cards":5,"tank2Cards":5})",
                   R"({"which":"s","tank0Cards":90,"tank1Cards":4,"tank2Cards":4})", nullptr, nullptr, "p",
                   L::Secondary},
        ChoiceCase{"BackupWithMoreLevels", R"({"which":"p","tank0Cards":5})", R"({"which":"s","tank0Cards":5})",
                   R"({"which":"b","tank0Cards":5,"level1Unlocked":1})", nullptr, "b", L::Primary},
        ChoiceCase{"UnlockedWithoutCardsCountsItsMaximum", R"({"which":"p","tank1Cards":150})",
                   R"({"which":"s","tank1_unlocked":0})", nullptr, nullptr, "s", L::Primary},
        ChoiceCase{"ScoresVote", R"({"which":"p","best_level0":10})", R"({"which":"s","best_level0":20})", nullptr,
                   nullptr, "s", L::Primary},
        // A lost match lowers the ratings: a newer save with more coins but a lower rating
        // must not lose to the older one.
        ChoiceCase{"RatingsDoNotVoteLocally", R"({"which":"p","rating":900,"coins":10})",
                   R"({"which":"s","rating":880,"coins":500})", nullptr, nullptr, "p", L::Secondary}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// The two profiles differ only in "which", which has no vote, so the file time is left to decide.
// The secondary must be the newer one, since a full tie would keep the primary and prove nothing.
TEST_F(TankPrefsTest, LaterFileTimeDecidesATie) {
  WriteSave(TankPrefs::SavePath, R"({"which":"p"})");
  WriteSave(TankPrefs::SavePathAlt, R"({"which":"s"})");
  // The real files were written a moment apart; make the secondary clearly newer.
  std::string path = engine::Files::PathFor(TankPrefs::SavePathAlt);
  // The first entry is the access time, left as it is by UTIME_OMIT. The second is the
  // modification time in seconds, decades ahead of any file written by this run.
  struct timespec times[2] = {{0, UTIME_OMIT}, {4000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  EXPECT_EQ(Loaded(), "s");
}

// The garbage counts as an empty profile, so a single card in the secondary is enough to outvote
// it. One readable file also suffices for LocalLoadSucceeded.
TEST_F(TankPrefsTest, UnreadableFilesCountAsEmptyAndNeverWin) {
  ASSERT_TRUE(engine::Files::Write(TankPrefs::SavePath, "\x01\x02garbage").ok);
  WriteSave(TankPrefs::SavePathAlt, R"({"which":"s","tank0Cards":1})");
  EXPECT_EQ(Loaded(), "s");
  EXPECT_TRUE(TankPrefs::LocalLoadSucceeded);
  EXPECT_EQ(TankPrefs::nextSaveLocation, TankPrefs::SaveLocation::Primary)
      << "the next save overwrites the unreadable file, not the good one";
}

// After the two saves the primary holds 77 coins and the secondary 78. Coins have no vote, so once
// the file times are pinned to the same value the older primary loads; the 77 is intended and
// shows that both files were written.
TEST_F(TankPrefsTest, SavesAlternateAndRoundTrip) {
  TankPrefs::Initialize();
  TankPrefs::SetString("name", "Ünïcødé ☃");
  TankPrefs::SetInt("coins", 77);
  TankPrefs::Save();  // primary (the conversion wrote the secondary)
  TankPrefs::SetInt("coins", 78);
  TankPrefs::Save();  // secondary
  TankPrefs::Reset();
  game.faults().SetLastWriteTimeMs(5);
  TankPrefs::Initialize();
  EXPECT_EQ(TankPrefs::GetString("name"), "Ünïcødé ☃");
  EXPECT_EQ(TankPrefs::GetInt("coins"), 77) << "equal votes and file times keep the primary";
  EXPECT_FALSE(TankPrefs::GetString("lastSaved").empty());
}

// The saves alternate from the primary on: it ends with 12 coins and the secondary with 13. Coins
// do not vote and a tie would load the primary's 12, so getting 13 needs an order between the
// files even when they are written within one tick. The file times are deliberately not pinned
// here.
TEST_F(TankPrefsTest, TheNewestOfTwoSavesInOneClockTickLoads) {
  TankPrefs::Initialize();
  for (int coins : {10, 11, 12, 13}) {  // far quicker than a file-time tick
    TankPrefs::SetInt("coins", coins);
    TankPrefs::Save();
  }
  TankPrefs::Reset();
  TankPrefs::Initialize();
  EXPECT_EQ(TankPrefs::GetInt("coins"), 13);
}

// Alternating is what protects the player: the torn write hits the secondary, while the primary
// with 3 cards is not touched.
TEST_F(TankPrefsTest, AWriteKilledHalfWayLosesOnlyTheLastSave) {
  TankPrefs::Initialize();
  TankPrefs::SetInt("tank0Cards", 3);
  TankPrefs::Save();  // primary holds 3 cards
  TankPrefs::SetInt("tank0Cards", 4);
  // Armed only after the primary is saved, so the next write, to the secondary, is the one that
  // breaks.
  game.faults().TearNextWrite();
  testing_support::ExpectLoggedError("Save to /krvsavebackup failed: write");
  TankPrefs::Save();  // secondary write dies half-way
  TankPrefs::Reset();
  TankPrefs::Initialize();
  EXPECT_EQ(TankPrefs::GetInt("tank0Cards"), 3);
}

// Failures one to five only raise the stored count. The sixth shows the popup and sets the count
// back to 0, so another popup needs six new failures as well as enough time.
TEST_F(TankPrefsTest, DiskFullPopupOnTheSixthFailureAtMostHourly) {
  TankPrefs::Initialize();
  // The counter is static and keeps its value between tests, so it is cleared first.
  DiskFullPopup::timesShown = 0;
  // Set after Initialize, whose own conversion save would otherwise be counted as the first
  // failure.
  game.faults().SetDiskFull(true);
  engine::LogCapture capture;
  for (int i = 0; i < 5; ++i) TankPrefs::Save();
  EXPECT_EQ(DiskFullPopup::timesShown, 0);
  EXPECT_EQ(engine::Prefs::GetInt("failedWriteAttempts"), 5);
  TankPrefs::Save();
  EXPECT_EQ(DiskFullPopup::timesShown, 1);
  EXPECT_EQ(engine::Prefs::GetInt("failedWriteAttempts"), 0);
  testing_support::ExpectLoggedError("Disk full!");
  testing_support::ExpectLoggedError("failed: write " + game.dataDir() + "/krvsavedata: No space left on device");
  testing_support::AllowLoggedErrors("Preferences: write");  // the device preferences share the full disk

  // More than an hour has to pass: after 59 and after exactly 60 minutes the total stays at 1,
  // after 61 it becomes 2. shownAfter is the running total, not the number of popups in that step.
  struct Step { int minutes; int shownAfter; };
  for (Step s : {Step{59, 1}, Step{60, 1}, Step{61, 2}}) {
    // Six more failures at this many minutes after the first popup.
    game.clock().SetUtcMs(1767225600000 + s.minutes * 60000LL);
    for (int i = 0; i < 6; ++i) TankPrefs::Save();
    EXPECT_EQ(DiskFullPopup::timesShown, s.shownAfter) << s.minutes << " minutes";
  }
  game.faults().SetDiskFull(false);
  TankPrefs::Save();
  EXPECT_EQ(engine::Prefs::GetInt("failedWriteAttempts"), 0);
}

class FailedSave : public TankPrefsTest, public ::testing::WithParamInterface<int> {};

// A failed save must not move on to the other file, because that one holds the last good save and
// would be the next to be damaged.
TEST_P(FailedSave, IsLoggedWithItsOsErrorAndRetriesTheSameFile) {
  int error = GetParam();
  TankPrefs::Initialize();
  auto before = TankPrefs::nextSaveLocation;
  engine::LogCapture capture;
  // Just one write fails, so unlike with a full disk the device preferences can still be written,
  // and no errors from them need to be allowed.
  game.faults().FailNextWrites(1, error);
  TankPrefs::Save();
  EXPECT_EQ(TankPrefs::nextSaveLocation, before);
  testing_support::ExpectLoggedError(std::string(std::strerror(error)) + " (error " + std::to_string(error) + ")");
  if (error == ENOSPC) testing_support::ExpectLoggedError("Disk full!");
  EXPECT_EQ(engine::Prefs::GetInt("failedWriteAttempts"), error == ENOSPC ? 1 : 0) << "only a full disk counts";
}

// A read-only folder, a refused access, a failing disk and a full one.
INSTANTIATE_TEST_SUITE_P(Errors, FailedSave, ::testing::Values(EROFS, EACCES, EIO, ENOSPC));

// Adding one to 2147483647 would overflow a signed int, which is undefined behaviour. The largest
// count must instead lead to the popup and the reset to 0. The smallest is treated as 0, so the
// next failure makes it 1 and not a huge negative number that would hold back the popup.
TEST_F(TankPrefsTest, AFailedWriteCountAtThe32BitLimitDoesNotOverflow) {
  TankPrefs::Initialize();
  DiskFullPopup::timesShown = 0;
  game.faults().SetDiskFull(true);
  engine::Prefs::SetInt("failedWriteAttempts", 2147483647);
  testing_support::ExpectLoggedError("Disk full!");
  testing_support::ExpectLoggedError("No space left on device (error 28)");
  testing_support::AllowLoggedErrors("Preferences: write");  // the device preferences share the full disk
  TankPrefs::Save();
  EXPECT_EQ(DiskFullPopup::timesShown, 1) << "far past the allowed count: the popup decision comes";
  EXPECT_EQ(engine::Prefs::GetInt("failedWriteAttempts"), 0);
  engine::Prefs::SetInt("failedWriteAttempts", -2147483647 - 1);
  TankPrefs::Save();
  EXPECT_EQ(engine::Prefs::GetInt("failedWriteAttempts"), 1) << "a count below zero counts as none";
}

// Two values for the same key and the outcome expected: 1 if mine wins, -1 if theirs wins, 0 for a
// tie.
struct LimitCase {
  const char* name;
  int mine, theirs;
  int sign;  // of mine compared with theirs
};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class ComparisonAtLimits : public TankPrefsTest, public ::testing::WithParamInterface<LimitCase> {};

// Each value votes by its sign alone, also where the difference does not fit 32 bits.
TEST_P(ComparisonAtLimits, CardsAndScoresVoteByTheirSign) {
  const LimitCase& c = GetParam();
  // CompareTo promises a sign and no particular size, so its result is reduced to -1, 0 or 1
  // before it is compared.
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  // One key each for cards, ratings and scores. Ratings do count in CompareTo, although they have
  // no vote when the local files are compared at load.
  for (const char* key : {"tank0Cards", "rating", "best_level0"}) {
    ProfileDictionary a, b;
    a.Set(key, ProfileValue::Int(c.mine));
    b.Set(key, ProfileValue::Int(c.theirs));
    auto mine = TankPrefs::SaveData::FromDictionary(a), theirs = TankPrefs::SaveData::FromDictionary(b);
    // Checked in both directions, since the winner must not depend on which profile is asked.
    EXPECT_EQ(sign(mine.CompareTo(theirs)), c.sign) << key;
    EXPECT_EQ(sign(theirs.CompareTo(mine)), -c.sign) << key;
  }
}

// The minimum is written as a subtraction because 2147483648 does not fit an int, so its negation
// would not be an int constant.
constexpr int kMin = -2147483647 - 1, kMax = 2147483647;
// MaxOverMinusOne shows the danger of subtracting: 2147483647 - (-1) is 2147483648, which wraps to
// a negative 32-bit number and would make the smaller value win.
INSTANTIATE_TEST_SUITE_P(
    Values, ComparisonAtLimits,
    ::testing::Values(LimitCase{"MaxOverMin", kMax, kMin, 1}, LimitCase{"ZeroOverMin", 0, kMin, 1},
                      LimitCase{"MinUnderOne", kMin, 1, -1}, LimitCase{"MaxOverMinusOne", kMax, -1, 1},
                      LimitCase{"MinEqualsMin", kMin, kMin, 0}, LimitCase{"MaxEqualsMax", kMax, kMax, 0}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// The backup is first created as soon as the player has been in the app before, then replaced only
// when its file is old enough. The age comes from the pinned file time, so the clock itself does
// not move.
TEST_F(TankPrefsTest, LongTermBackupEveryFiveDays) {
  TankPrefs::Initialize();
  // A first start leaves this false; setting it stands for a profile that was loaded from a file.
  TankPrefs::LocalLoadSucceeded = true;
  PlayerDataManager::BeenInAppBefore = false;
  TankPrefs::CheckAndCreateLongtermBackup();
  EXPECT_FALSE(engine::Files::Exists(TankPrefs::SavePathBackup)) << "never on a first run";
  PlayerDataManager::BeenInAppBefore = true;
  TankPrefs::CheckAndCreateLongtermBackup();
  ASSERT_TRUE(engine::Files::Exists(TankPrefs::SavePathBackup));

  int64_t now = game.clock().UtcNowMs();
  constexpr int64_t day = 86400000;
  // Added after the first backup, so its presence in the backup file tells whether that file was
  // rewritten: not at four days, but at six.
  TankPrefs::SetInt("marker", 1);
  game.faults().SetLastWriteTimeMs(now - 4 * day);
  TankPrefs::CheckAndCreateLongtermBackup();
  // FromFile reads the backup alone, without the choice between files that Initialize makes.
  TankPrefs::SaveData four = TankPrefs::SaveData::FromFile(TankPrefs::SavePathBackup);
  EXPECT_FALSE(four.dataDictionary.Contains("marker"));
  game.faults().SetLastWriteTimeMs(now - 6 * day);
  TankPrefs::CheckAndCreateLongtermBackup();
  TankPrefs::SaveData six = TankPrefs::SaveData::FromFile(TankPrefs::SavePathBackup);
  EXPECT_TRUE(six.dataDictionary.Contains("marker"));
  // This static outlives the fixture, so it is put back for the tests that follow.
  PlayerDataManager::BeenInAppBefore = false;
}

// The legacy file is written without the converted mark, so loading it runs the conversion and
// saves the result to the secondary. tank1 is unlocked and gets the catalogue's 200 cards; its
// level 20 is cut to 14, and Gun 3 does not raise it. tank0 goes from level 2 to 9 because of its
// Armor. Here the value of the unlocked key matters: with 0, tank2 gets no card count.
TEST_F(TankPrefsTest, OldFormatConversion) {
  WriteSave(TankPrefs::LegacySavePath,
            R"({"which":"old","tank1_unlocked":1,"tank1Level":20,"tank1Gun":3,"tank2_unlocked":0,"tank0_unlocked":1,"tank0Armor":9,"tank0Level":2})",
            false);
  EXPECT_EQ(Loaded(), "old");
  EXPECT_EQ(TankPrefs::GetInt("tank1Cards"), 200);
  EXPECT_EQ(TankPrefs::GetInt("tank1Level"), 14) << "clamped to 0..14, then raised to the largest part";
  EXPECT_EQ(TankPrefs::GetInt("tank0Level"), 9);
  EXPECT_FALSE(TankPrefs::HasKey("tank2Cards"));
  EXPECT_FALSE(TankPrefs::ConvertOldSaveFile()) << "runs once";
  EXPECT_TRUE(engine::Files::Exists(TankPrefs::SavePathAlt));
}

}  // namespace
