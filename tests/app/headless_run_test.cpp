// The executable's headless runs are strict: a start scene that does not load, or any
// logged error, ends the run with exit code 1; --allow-errors waives only the second.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int exitCode = -1;
  std::string output;
};

// Starts the built treadfire with the arguments and waits for it. The paths are the
// test's own temporary folders, so the command line needs no quoting beyond this.
RunResult Treadfire(const std::string& args) {
  RunResult run;
  std::string command = std::string(TREADFIRE_EXE) + " " + args + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
  int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

class HeadlessRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* shipped = std::getenv("TREADFIRE_CONTENT_DIR");
    ASSERT_NE(shipped, nullptr);
    fs::copy(shipped, content_.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  void Write(const std::string& relative, const std::string& text) {
    std::ofstream(content_.path() + "/" + relative, std::ios::trunc) << text;
  }
  RunResult Headless(const std::string& extra = "") {
    return Treadfire("--headless --frames 120 --seed 3 --data-dir " + data_.path() + " --content-dir " +
                     content_.path() + " " + extra);
  }
  testing_support::TempDir content_, data_;
};

TEST_F(HeadlessRunTest, ACleanRunExitsZero) {
  RunResult run = Headless();
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST_F(HeadlessRunTest, ABrokenStartSceneFailsTheRunEvenWithErrorsAllowed) {
  Write("scenes/Start.json", R"({"objects": [{"name": "MainManager", "components": [{"type": "NoSuchManager"}]}]})");
  for (const char* extra : {"", "--allow-errors"}) {
    RunResult run = Headless(extra);
    EXPECT_EQ(run.exitCode, 1) << extra << "\n" << run.output;
    EXPECT_NE(run.output.find("the start scene did not load"), std::string::npos) << extra << "\n" << run.output;
    EXPECT_NE(run.output.find("unknown component type 'NoSuchManager'"), std::string::npos) << run.output;
  }
}

TEST_F(HeadlessRunTest, ALoggedErrorFailsTheRunUnlessErrorsAreAllowed) {
  Write("audio/mixer.json", "{ not json");  // the mixer falls back to Master and says so
  RunResult strict = Headless();
  EXPECT_EQ(strict.exitCode, 1) << strict.output;
  EXPECT_NE(strict.output.find("error(s) logged"), std::string::npos) << strict.output;
  RunResult allowed = Headless("--allow-errors");
  EXPECT_EQ(allowed.exitCode, 0) << allowed.output;
}

}  // namespace
