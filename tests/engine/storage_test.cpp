// Files in the data folder and device preferences under faults.
#include <gtest/gtest.h>

#include <cerrno>

#include "engine/core/log.h"
#include "engine/storage/filesystem.h"
#include "engine/storage/preferences.h"
#include "tests/support/harness.h"
#include "tests/support/logged_errors.h"

using namespace engine;
using testing_support::TestGame;

namespace {

TEST(Files, NamesCannotLeaveTheDataFolder) {
  testing_support::ExpectLoggedError("Files: refused the name '../escape'");
  TestGame game;
  // A leading slash does not make the name absolute; it still resolves under the data folder.
  EXPECT_EQ(Files::PathFor("/krvsavedata"), game.dataDir() + "/krvsavedata");
  EXPECT_EQ(Files::PathFor("sub/file"), game.dataDir() + "/sub/file");
  // Refused names give an empty path. "a/../../x" first goes down and then climbs out, while
  // "a//b" and "./a" would stay inside but are refused for their empty or dot segments.
  for (const char* bad : {"../x", "a/../../x", "", "/", "a//b", "./a"}) EXPECT_EQ(Files::PathFor(bad), "") << bad;
  LogCapture capture;
  Log::SetStderr(false);
  IoResult r = Files::Write("../escape", "x");
  Log::SetStderr(true);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, EINVAL);
}

TEST(Files, WritesReportTheOsErrorCode) {
  TestGame game;
  game.faults().SetDiskFull(true);
  IoResult r = Files::WriteAtomic("save", "data");
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.diskFull());
  EXPECT_EQ(r.error, ENOSPC);
  game.faults().SetDiskFull(false);
  // This write both shows that the fault has cleared and puts down the old content that the failed
  // replace below must leave untouched.
  ASSERT_TRUE(Files::WriteAtomic("save", "data").ok);
  game.faults().FailNextWrites(1, EACCES);
  r = Files::WriteAtomic("save", "new");
  EXPECT_EQ(r.error, EACCES);
  std::string back;
  ASSERT_TRUE(Files::Read("save", back).ok);
  EXPECT_EQ(back, "data") << "a failed atomic replace keeps the old file";
}

// A failed read becomes a visible marker, so a missing file cannot pass for an empty one in the
// comparisons.
std::string Contents(const std::string& name) {
  std::string out;
  return Files::Read(name, out).ok ? out : "<unreadable>";
}

TEST(Files, FilesReplacedTogetherLandTogetherOrNotAtAll) {
  TestGame game;
  ASSERT_TRUE(Files::ReplaceTogether({{"a", "old a"}, {"b", "old b"}}).ok);
  game.faults().FailNextWrites(1, ENOSPC);
  IoResult r = Files::ReplaceTogether({{"a", "new a"}, {"b", "new b"}});
  EXPECT_EQ(r.error, ENOSPC);
  EXPECT_EQ(Contents("a"), "old a");
  EXPECT_EQ(Contents("b"), "old b");
  // The fault covered a single write, so the same call now succeeds. The failed attempt must leave
  // nothing that blocks it, and neither attempt may leave a .tmp file.
  ASSERT_TRUE(Files::ReplaceTogether({{"a", "new a"}, {"b", "new b"}}).ok);
  EXPECT_EQ(Contents("a"), "new a");
  EXPECT_EQ(Contents("b"), "new b");
  EXPECT_FALSE(Files::Exists("a.tmp"));
  EXPECT_FALSE(Files::Exists("b.tmp"));
}

// Replacing together protects against a failed write, but not against a crash between the renames.
// Whoever reads such a pair has to cope with a new first file beside an old second one.
TEST(Files, ACrashBetweenTwoRenamesLeavesTheFirstNewAndTheSecondOld) {
  TestGame game;
  ASSERT_TRUE(Files::ReplaceTogether({{"a", "old a"}, {"b", "old b"}}).ok);
  game.faults().CrashAfterReplaces(1);
  EXPECT_FALSE(Files::ReplaceTogether({{"a", "new a"}, {"b", "new b"}}).ok);
  EXPECT_FALSE(Files::Write("c", "x").ok) << "a dead process writes nothing more";
  EXPECT_FALSE(Files::Exists("c"));
  // Switches the crash off, so the reads below see the disk as the next start would find it.
  game.faults().CrashAfterReplaces(-1);
  EXPECT_EQ(Contents("a"), "new a");
  EXPECT_EQ(Contents("b"), "old b");
}

TEST(Files, ALinkKeepsTheOldBytesWhenTheFileIsReplaced) {
  TestGame game;
  ASSERT_TRUE(Files::WriteAtomic("save", "first").ok);
  ASSERT_TRUE(Files::Link("save", "kept").ok);
  EXPECT_FALSE(Files::Link("save", "kept").ok) << "never over an existing name";
  // An atomic write puts a new file under the name and does not write into the old one, so the
  // link still leads to "first". Writing in place would have changed both names.
  ASSERT_TRUE(Files::WriteAtomic("save", "second").ok);
  EXPECT_EQ(Contents("kept"), "first");
  game.faults().SetNoLinks(true);
  EXPECT_EQ(Files::Link("save", "kept2").error, EPERM);
  ASSERT_TRUE(Files::Rename("save", "moved").ok);
  EXPECT_FALSE(Files::Exists("save"));
  EXPECT_EQ(Contents("moved"), "second");
}

TEST(Prefs, SurviveARestart) {
  TestGame game;
  Prefs::SetInt("audioOn", 0);
  Prefs::SetString("sessionTokenKey", "abc");
  game.RunFrames(1);  // written at the end of the frame
  game.Restart();
  EXPECT_EQ(Prefs::GetInt("audioOn", 1), 0);
  EXPECT_EQ(Prefs::GetString("sessionTokenKey"), "abc");
  // A stored value of the other type counts as absent: the caller's default comes back, with no
  // conversion.
  EXPECT_EQ(Prefs::GetInt("sessionTokenKey", 7), 7) << "a text is not read as a number";
  EXPECT_EQ(Prefs::GetString("audioOn", "d"), "d") << "a number is not read as a text";
}

TEST(Prefs, ATornWriteLeavesTheLastGoodFile) {
  testing_support::ExpectLoggedError("Preferences: write ");
  TestGame game;
  Prefs::SetInt("a", 1);
  ASSERT_TRUE(Prefs::Save());
  // Memory now holds 2 while the disk holds 1. After the torn save, Reload drops the value in
  // memory, so reading 1 proves that the earlier file survived.
  Prefs::SetInt("a", 2);
  game.faults().TearNextWrite();
  LogCapture capture;
  Log::SetStderr(false);
  EXPECT_FALSE(Prefs::Save());
  Log::SetStderr(true);
  Prefs::Reload();  // what a crash right now would find on disk
  EXPECT_EQ(Prefs::GetInt("a"), 1);
}

TEST(Prefs, ACorruptFileReadsAsEmptyWithALoggedError) {
  TestGame game;
  // The text breaks off after the key "b". The complete entry for "a" is not salvaged, so reading
  // it gives the default of -1.
  ASSERT_TRUE(Files::Write(Prefs::kFileName, "{\"a\": 1, \"b\": ").ok);
  Prefs::Reload();
  LogCapture capture;
  Log::SetStderr(false);
  EXPECT_EQ(Prefs::GetInt("a", -1), -1);
  Log::SetStderr(true);
  testing_support::ExpectLoggedError("torn or corrupt");
  // The bad bytes are set aside under another name, and the next Save can write a fresh file in
  // their place.
  EXPECT_TRUE(Files::Exists("prefs.json.corrupt"));
  Prefs::SetInt("a", 5);
  EXPECT_TRUE(Prefs::Save());
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("a"), 5);
}

TEST(Prefs, AFullDiskRetriesLaterWithoutLosingTheValue) {
  testing_support::ExpectLoggedError("No space left on device");
  TestGame game;
  game.faults().SetDiskFull(true);
  Prefs::SetInt("k", 3);
  LogCapture capture;
  Log::SetStderr(false);
  game.RunFrames(10);
  Log::SetStderr(true);
  // Retrying on every frame would have logged up to 10 errors in these 10 frames.
  EXPECT_EQ(capture.Count(LogLevel::Error), 1) << "one failed write, then a pause before retrying";
  game.faults().SetDiskFull(false);
  // These frames outlast the pause, and no new Set call is made: the value stayed pending in
  // memory. The Reload afterwards makes the check read from disk.
  game.RunFrames(130);
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("k"), 3);
}

}  // namespace
