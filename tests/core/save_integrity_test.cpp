// Damaged save files: a damaged copy never beats an intact one, nothing the game cannot
// read is written over before it is kept aside, and a crash between a file and its
// checksum loses at most the last save.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "core/save/base64.h"
#include "core/save/save_files.h"
#include "core/save/save_format.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "engine/storage/filesystem.h"
#include "tests/core/save_test_support.h"
#include "tests/support/logged_errors.h"

// Found by argument-dependent lookup beside TankPrefs, for the tuple of the damage cases.
static void PrintTo(TankPrefs::SaveLocation l, std::ostream* os) {
  *os << (l == TankPrefs::SaveLocation::Primary ? "Primary" : "Secondary");
}

namespace {

using save_test::Bytes;
using save_test::Sum;
using SaveIntegrityTest = save_test::SaveStoreTest;
using Integrity = SaveFiles::Integrity;

constexpr int64_t kT = 1767225600000;  // file times of the test files

// The profile JSON inside a file of the current form, and the file bytes of a JSON text:
// a bit flipped here is a bit flipped in the file's decoded bytes.
std::string JsonIn(const std::string& fileBytes) {
  std::string scrambled;
  EXPECT_TRUE(Base64::Decode(fileBytes, scrambled));
  return SaveFormat::Decrypt(scrambled);
}
std::string FileOf(const std::string& json) { return SaveFormat::GetStringData(SaveFormat::Encrypt(json)); }

std::string FlipBit(std::string json, const std::string& near, size_t offset, char bit) {
  size_t at = json.find(near);
  EXPECT_NE(at, std::string::npos) << near;
  json[at + offset] = static_cast<char>(json[at + offset] ^ bit);
  return json;
}

using Damage = std::function<std::string(const std::string& fileBytes)>;

struct DamageCase {
  const char* name;
  Damage damage;
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// A profile whose summaries tie with its damaged copies, so without checksums the newer
// (damaged) file would win.
void PlayAndSaveTwice() {
  TankPrefs::Initialize();  // a first start: the conversion writes the secondary
  TankPrefs::SetInt("tank0_unlocked", 1);
  TankPrefs::SetInt("tank0Cards", 50);
  TankPrefs::SetInt("level0Unlocked", 1);
  TankPrefs::SetInt("chestProgressAdventure", 3);
  TankPrefs::SetInt("sessionCount", 2);
  TankPrefs::SetString("name", "Tanker");
  TankPrefs::Save();  // primary
  TankPrefs::Save();  // secondary
}

ProfileDictionary WithoutSaveTime(ProfileDictionary d) {
  d.Remove("lastSaved");
  return d;
}

class DamagedCopy : public SaveIntegrityTest,
                    public ::testing::WithParamInterface<std::tuple<DamageCase, TankPrefs::SaveLocation>> {};

TEST_P(DamagedCopy, TheIntactOlderCopyLoadsAndBothFilesEndIntact) {
  const auto& [c, damagedSlot] = GetParam();
  PlayAndSaveTwice();
  ProfileDictionary intact = WithoutSaveTime(TankPrefs::data());
  const std::string& damagedName = damagedSlot == TankPrefs::SaveLocation::Primary ? TankPrefs::SavePath : TankPrefs::SavePathAlt;
  const std::string& intactName = damagedName == TankPrefs::SavePath ? TankPrefs::SavePathAlt : TankPrefs::SavePath;

  std::string damaged = c.damage(Bytes(damagedName));
  ASSERT_NE(damaged, Bytes(damagedName));
  ASSERT_TRUE(engine::Files::Write(damagedName, damaged).ok);  // its checksum stays as it was
  ASSERT_TRUE(engine::Files::SetLastWriteTimeMs(intactName, kT).ok);
  ASSERT_TRUE(engine::Files::SetLastWriteTimeMs(damagedName, kT + 60000).ok);  // the damaged one is newer

  TankPrefs::Reset();
  TankPrefs::Initialize();
  EXPECT_EQ(WithoutSaveTime(TankPrefs::data()), intact);
  EXPECT_EQ(TankPrefs::nextSaveLocation, damagedSlot) << "the next save goes to the damaged file";
  EXPECT_EQ(Bytes(SaveFiles::AsideName(damagedName, 1)), damaged) << "kept aside first";

  TankPrefs::Save();  // the start-up's first two saves
  TankPrefs::Save();
  for (const std::string& name : {TankPrefs::SavePath, TankPrefs::SavePathAlt}) {
    SaveFiles::Loaded file = SaveFiles::Read(name);
    EXPECT_EQ(file.integrity, Integrity::ChecksumHolds) << name;
    EXPECT_EQ(WithoutSaveTime(file.dictionary), intact) << name;
  }
}

const DamageCase kDamages[] = {
    // "chestProgressAdventure" becomes "chestProgzessAdventure": the file still reads.
    {"BitInAKey", [](const std::string& b) { return FileOf(FlipBit(JsonIn(b), "chestProgress", 9, 0x08)); }},
    // "sessionCount":2 becomes 0.
    {"BitInAValue", [](const std::string& b) { return FileOf(FlipBit(JsonIn(b), "\"sessionCount\":2", 15, 0x02)); }},
    // One Base64 character becomes another one of the alphabet.
    {"BitInTheBase64",
     [](const std::string& b) {
       std::string out = b;
       for (size_t i = out.size() / 2; i < out.size(); ++i)
         if (std::isalnum(static_cast<unsigned char>(out[i] ^ 0x01))) {
           out[i] = static_cast<char>(out[i] ^ 0x01);
           break;
         }
       return out;
     }},
    // Without "tank0Cards" the unlocked tank would count its maximum card count.
    {"KeyRemoved",
     [](const std::string& b) {
       std::string json = JsonIn(b);
       size_t at = json.find("\"tank0Cards\":50,");
       EXPECT_NE(at, std::string::npos);
       return FileOf(json.erase(at, std::string("\"tank0Cards\":50,").size()));
     }},
    // A byte that is not UTF-8 inside the player's name.
    {"InvalidUtf8",
     [](const std::string& b) {
       std::string scrambled;
       EXPECT_TRUE(Base64::Decode(b, scrambled));
       size_t at = JsonIn(b).find("Tanker");  // the JSON is ASCII: same offsets
       scrambled[at + 2] = '\xFF';
       return Base64::Encode(scrambled);
     }},
};

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedCopy,
    ::testing::Combine(::testing::ValuesIn(kDamages),
                       ::testing::Values(TankPrefs::SaveLocation::Primary, TankPrefs::SaveLocation::Secondary)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) == TankPrefs::SaveLocation::Primary ? "InPrimary" : "InSecondary");
    });

struct RankCase {
  const char* name;
  Sum primarySum;
  const char* primary;
  Sum secondarySum;
  const char* secondary;
  const char* expected;
};
void PrintTo(const RankCase& c, std::ostream* os) { *os << c.name; }

class IntegrityRank : public SaveIntegrityTest, public ::testing::WithParamInterface<RankCase> {};

TEST_P(IntegrityRank, DecidesBeforeTheProgress) {
  const RankCase& c = GetParam();
  WriteSave(TankPrefs::SavePath, c.primary, true, c.primarySum);
  WriteSave(TankPrefs::SavePathAlt, c.secondary, true, c.secondarySum);
  game.faults().SetLastWriteTimeMs(kT);
  EXPECT_EQ(Loaded(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, IntegrityRank,
    ::testing::Values(
        RankCase{"HoldingBeatsMissingWithMoreCards", Sum::Good, R"({"which":"p","tank0Cards":5})", Sum::None,
                 R"({"which":"s","tank0Cards":9})", "p"},
        RankCase{"HoldingBeatsFailingWithMoreCards", Sum::Bad, R"({"which":"p","tank0Cards":9})", Sum::Good,
                 R"({"which":"s","tank0Cards":5})", "s"},
        RankCase{"MissingBeatsFailing", Sum::Bad, R"({"which":"p","tank0Cards":9})", Sum::None,
                 R"({"which":"s","tank0Cards":5})", "s"},
        RankCase{"BothHoldingMoreCardsWins", Sum::Good, R"({"which":"p","tank0Cards":5})", Sum::Good,
                 R"({"which":"s","tank0Cards":9})", "s"},
        RankCase{"BothFailingMoreCardsWins", Sum::Bad, R"({"which":"p","tank0Cards":9})", Sum::Bad,
                 R"({"which":"s","tank0Cards":5})", "p"}),
    [](const ::testing::TestParamInfo<RankCase>& info) { return std::string(info.param.name); });

TEST_F(SaveIntegrityTest, AFailingBackupNeverBeatsAnIntactMainFile) {
  WriteSave(TankPrefs::SavePath, R"({"which":"p","tank0Cards":5})", true, Sum::Good);
  WriteSave(TankPrefs::SavePathBackup, R"({"which":"b","tank0Cards":9,"level2Unlocked":1})", true, Sum::Bad);
  EXPECT_EQ(Loaded(), "p");
  EXPECT_TRUE(engine::Files::Exists(SaveFiles::AsideName(TankPrefs::SavePathBackup, 1)));
}

TEST_F(SaveIntegrityTest, AtMostThreeDamagedCopiesStayAndTheSameBytesAreKeptOnce) {
  WriteSave(TankPrefs::SavePathAlt, R"({"which":"s"})", true, Sum::Good);
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(engine::Files::Write(TankPrefs::SavePath, "garbage " + std::to_string(i)).ok);
    ASSERT_TRUE(engine::Files::SetLastWriteTimeMs(TankPrefs::SavePath, kT + i * 1000).ok);
    EXPECT_EQ(Loaded(), "s");
    EXPECT_EQ(Loaded(), "s") << "a second start with the same damaged file";
  }
  EXPECT_EQ(Bytes(SaveFiles::AsideName(TankPrefs::SavePath, 1)), "garbage 4");
  EXPECT_EQ(Bytes(SaveFiles::AsideName(TankPrefs::SavePath, 2)), "garbage 3");
  EXPECT_EQ(Bytes(SaveFiles::AsideName(TankPrefs::SavePath, 3)), "garbage 2");
  EXPECT_FALSE(engine::Files::Exists(SaveFiles::AsideName(TankPrefs::SavePath, 4)));
}

TEST_F(SaveIntegrityTest, ADamagedFileIsCopiedOrLinkedAndAnUnreadableOneMoved) {
  WriteSave(TankPrefs::SavePath, R"({"which":"p","tank0Cards":9})", true, Sum::Bad);
  std::string damaged = Bytes(TankPrefs::SavePath);
  WriteSave(TankPrefs::SavePathAlt, R"({"which":"s"})", true, Sum::Good);
  game.faults().FailNextWrites(1, ENOSPC);  // no room for a copy: a second name
  EXPECT_EQ(Loaded(), "s");
  EXPECT_EQ(Bytes(SaveFiles::AsideName(TankPrefs::SavePath, 1)), damaged);
  EXPECT_EQ(Bytes(TankPrefs::SavePath), damaged) << "the file itself stays until a save replaces it";
  TankPrefs::Save();
  EXPECT_EQ(Bytes(SaveFiles::AsideName(TankPrefs::SavePath, 1)), damaged) << "and the kept name outlives that";

  game.faults().SetNoLinks(true);

  ASSERT_TRUE(engine::Files::Write(TankPrefs::SavePathBackup, "torn").ok);
  game.faults().FailReadsOf(TankPrefs::SavePathBackup);
  EXPECT_EQ(Loaded(), "s");
  game.faults().FailReadsOf("");
  EXPECT_FALSE(engine::Files::Exists(TankPrefs::SavePathBackup)) << "bytes that cannot be read are moved";
  EXPECT_EQ(Bytes(SaveFiles::AsideName(TankPrefs::SavePathBackup, 1)), "torn");
}

TEST_F(SaveIntegrityTest, ADamagedFileThatCannotBeKeptIsNotWrittenOver) {
  game.faults().SetNoLinks(true);
  WriteSave(TankPrefs::SavePath, R"({"which":"p","tank0Cards":9})", true, Sum::Bad);
  std::string damaged = Bytes(TankPrefs::SavePath);
  WriteSave(TankPrefs::SavePathAlt, R"({"which":"s","tank0Cards":5})", true, Sum::Good);
  engine::LogCapture capture;
  game.faults().FailNextWrites(2, ENOSPC);  // no room for a copy, now and at the first save
  EXPECT_EQ(Loaded(), "s");
  testing_support::ExpectLoggedError("could not be kept aside");
  ASSERT_EQ(TankPrefs::nextSaveLocation, TankPrefs::SaveLocation::Primary);

  TankPrefs::SetInt("coins", 1);
  TankPrefs::Save();
  EXPECT_EQ(Bytes(TankPrefs::SavePath), damaged) << "the save went to the other main file";
  EXPECT_EQ(SaveFiles::Read(TankPrefs::SavePathAlt).dictionary.GetInt("coins", 0), 1);

  TankPrefs::SetInt("coins", 2);
  TankPrefs::Save();  // the disk has room again: kept aside now, then written
  EXPECT_EQ(Bytes(SaveFiles::AsideName(TankPrefs::SavePath, 1)), damaged);
  EXPECT_EQ(SaveFiles::Read(TankPrefs::SavePath).dictionary.GetInt("coins", 0), 2);
  EXPECT_EQ(SaveFiles::Read(TankPrefs::SavePath).integrity, Integrity::ChecksumHolds);
}

// The process dies after each possible number of replaced files during four saves (a
// save replaces its file, then its checksum, then returns): a restart loads the last
// save that returned or the one that was under way, never anything older.
TEST_F(SaveIntegrityTest, ACrashAtAnyPointLosesAtMostTheLastSave) {
  // The saves after the crash fail, as they would in a dying process, and say so.
  testing_support::ExpectLoggedError("(the process has died)");
  for (int crashAfter = 0; crashAfter <= 8; ++crashAfter) {
    SCOPED_TRACE("crash after " + std::to_string(crashAfter) + " replaced files");
    for (const std::string& name : {TankPrefs::SavePath, TankPrefs::SavePathAlt})
      for (const std::string& f : {name, SaveFiles::ChecksumName(name), SaveFiles::AsideName(name, 1)})
        engine::Files::Delete(f);
    TankPrefs::Reset();
    TankPrefs::Initialize();
    TankPrefs::SetInt("coins", 0);
    TankPrefs::Save();
    game.faults().CrashAfterReplaces(crashAfter);
    for (int coins = 1; coins <= 4; ++coins) {
      TankPrefs::SetInt("coins", coins);
      TankPrefs::Save();
    }
    game.faults().CrashAfterReplaces(-1);  // the next run
    TankPrefs::Reset();
    TankPrefs::Initialize();
    // Dying just after a save's second file, that save has not returned.
    int returned = crashAfter % 2 == 1 ? crashAfter / 2 : std::max(crashAfter / 2 - 1, 0);
    EXPECT_GE(TankPrefs::GetInt("coins", -1), returned);
    EXPECT_LE(TankPrefs::GetInt("coins", -1), returned + 1);
  }
}

}  // namespace
