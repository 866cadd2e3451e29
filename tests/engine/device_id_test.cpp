// The device identifier and the owner-only files that keep secrets.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "engine/core/log.h"
#include "engine/storage/device_id.h"
#include "engine/storage/filesystem.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::TestGame;

namespace {

// Writes files through the engine's storage calls and reads their permission bits back from the
// operating system. This helper masks the mode with 0777, which drops the file type and leaves the
// bits for owner, group and others. The tests replace existing files, restart the game and damage
// the stored identifier to see what is kept and what is made anew.
mode_t ModeOf(const std::string& name) {
  struct stat st{};
  EXPECT_EQ(::stat(Files::PathFor(name).c_str(), &st), 0) << name;
  return st.st_mode & 0777;
}

TEST(OwnerOnlyFiles, AreWrittenWithMode0600EvenOverAReadableFile) {
  TestGame game;
  ASSERT_TRUE(Files::WriteAtomic("secret", "old").ok);
  // A leftover temporary file must neither block the write nor pass its contents or mode on to the
  // result.
  ASSERT_TRUE(Files::Write("secret.tmp", "left by a crash").ok);
  ASSERT_TRUE(Files::WriteAtomicOwnerOnly("secret", "new").ok);
  EXPECT_EQ(ModeOf("secret"), 0600u);
  std::string back;
  ASSERT_TRUE(Files::Read("secret", back).ok);
  EXPECT_EQ(back, "new");
  EXPECT_FALSE(Files::Exists("secret.tmp"));
}

TEST(DeviceIdTest, IsMadeOnceKeptPrivateAndRedactedFromTheLog) {
  TestGame game;
  std::string id = DeviceId::Get();
  ASSERT_EQ(id.size(), 32u);
  EXPECT_EQ(DeviceId::Get(), id) << "the same device keeps its identifier";
  EXPECT_EQ(ModeOf(DeviceId::kFileName), 0600u);
  // The test never registers the identifier as a secret; obtaining it was enough to have it
  // masked.
  EXPECT_EQ(Log::Redact("id " + id), "id ***");

  game.Restart();
  EXPECT_EQ(DeviceId::Get(), id) << "it survives a restart";

  Log::SetStderr(false);
  // Get has already answered since the restart, so a new identifier below means that it looked at
  // the file again.
  ASSERT_TRUE(Files::Write(DeviceId::kFileName, "not an id").ok);
  LogCapture capture;
  std::string fresh = DeviceId::Get();
  Log::SetStderr(true);
  EXPECT_NE(fresh, id);
  EXPECT_EQ(fresh.size(), 32u);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "malformed"));
}

}  // namespace
