// The game saves its profile when it ends: a run stopped by SIGTERM in the middle of a
// battle keeps the session count of its start.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/save/save_format.h"
#include "core/save/tank_prefs.h"
#include "core/startup/globals.h"
#include "tests/support/harness.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The highest session count in the data folder's two main save files (-1: none readable).
int SavedSessionCount(const std::string& dataDir) {
  int best = -1;
  for (const std::string& name : {TankPrefs::SavePath, TankPrefs::SavePathAlt}) {
    ProfileDictionary profile;
    if (SaveFormat::ReadFileBytes(ReadAll(dataDir + name), profile))
      best = std::max(best, profile.GetInt("sessionCount", -1));
  }
  return best;
}

struct Child {
  pid_t pid = -1;
  std::string logFile;
};

// Starts treadfire headless with its output in logFile.
Child Start(const std::vector<std::string>& args, const std::string& logFile) {
  Child run{-1, logFile};
  run.pid = ::fork();
  if (run.pid == 0) {
    int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    std::vector<char*> argv{const_cast<char*>(TREADFIRE_EXE)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(TREADFIRE_EXE, argv.data());
    ::_exit(127);
  }
  return run;
}

int Wait(const Child& run) {
  int status = 0;
  ::waitpid(run.pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(QuitSave, SigtermDuringABattleKeepsTheSessionCount) {
  testing_support::TestGame game;  // the shipped settings' scramble strings, to read the saves
  ASSERT_TRUE(Globals::Load());
  testing_support::TempDir data, logs;
  const char* content = std::getenv("TREADFIRE_CONTENT_DIR");
  ASSERT_NE(content, nullptr);
  std::vector<std::string> common{"--headless", "--seed", "5", "--data-dir", data.path(), "--content-dir", content};

  // A first run makes the profile.
  std::vector<std::string> first = common;
  first.insert(first.end(), {"--frames", "300"});
  ASSERT_EQ(Wait(Start(first, logs.path() + "/first.log")), 0) << ReadAll(logs.path() + "/first.log");
  int before = SavedSessionCount(data.path());
  ASSERT_GE(before, 1);

  // A second run goes into a two-against-two battle and is stopped there.
  std::vector<std::string> second = common;
  second.insert(second.end(), {"--battle", "arena2v2", "--frames", "100000000"});
  Child run = Start(second, logs.path() + "/second.log");
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool inBattle = false;
  while (!inBattle && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The session counts once the start-up load is over, which here is with the battle's.
    std::string log = ReadAll(run.logFile);
    inBattle = log.find("TankGame: battle seed") != std::string::npos &&
               log.find("Profile: session " + std::to_string(before + 1) + " counted") != std::string::npos;
  }
  ::kill(run.pid, SIGTERM);
  Wait(run);
  ASSERT_TRUE(inBattle) << ReadAll(run.logFile);
  EXPECT_EQ(ReadAll(run.logFile).find("Arena: Arena2v2 ended"), std::string::npos) << "stopped before the battle's end";
  EXPECT_NE(ReadAll(run.logFile).find("Profile saved at quit"), std::string::npos) << ReadAll(run.logFile);
  EXPECT_EQ(SavedSessionCount(data.path()), before + 1);
}

}  // namespace
