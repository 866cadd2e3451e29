// The executable's headless runs are strict: a start scene that does not load, or any
// logged error, ends the run with exit code 1; --allow-errors waives only the second.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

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

// ---- The UI script and the dump of the screens ---------------------------------------

// A run of the shipped game on a fresh data folder with a UI script written to the
// folder; the script's dumps land there too.
class UiScriptRun : public ::testing::Test {
 protected:
  RunResult Run(const std::string& script, const std::string& extra) {
    std::string file = dir_.path() + "/script.json";
    std::ofstream(file, std::ios::trunc) << script;
    return Treadfire("--headless --seed 3 --data-dir " + dir_.path() + "/data --ui-script " + file + " " + extra);
  }
  std::string At(const std::string& name) const { return dir_.path() + "/" + name; }
  static nlohmann::json Read(const std::string& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
  }
  static std::vector<std::string> ScreenNames(const nlohmann::json& dump) {
    std::vector<std::string> names;
    for (const auto& s : dump["screens"]) names.push_back(s["name"].get<std::string>());
    return names;
  }
  static const nlohmann::json* Screen(const nlohmann::json& dump, const std::string& name) {
    for (const auto& s : dump["screens"])
      if (s["name"] == name) return &s;
    return nullptr;
  }
  testing_support::TempDir dir_;
};

constexpr const char* kHud = "Menu/MenuCanvas/Container/GameMenu/OtherThanBoss/Adventure/";
constexpr const char* kPause = "Menu/MenuCanvas/Container/PauseMenu/Panel/";

TEST_F(UiScriptRun, OpensThePauseMenuInABattleAndResumes) {
  std::string script = std::string(R"({"events": [)") +
                       R"({"t": 8, "tap": ")" + kHud + R"(Pause"}, {"t": 9, "dump": ")" + At("paused.json") +
                       R"("}, {"t": 10, "tap": ")" + kPause + R"(Resume"}, {"t": 11, "dump": ")" +
                       At("resumed.json") + R"("}]})";
  RunResult run = Run(script, "--battle adventure --seconds 12 --dump-ui " + At("exit.json"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  nlohmann::json paused = Read(At("paused.json")), resumed = Read(At("resumed.json"));
  ASSERT_TRUE(paused.is_object()) << run.output;
  ASSERT_TRUE(resumed.is_object()) << run.output;
  std::vector<std::string> names = ScreenNames(paused);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), "PauseMenu") << "the pause menu is in front";
  const nlohmann::json* pause = Screen(paused, "PauseMenu");
  ASSERT_NE(pause, nullptr);
  // The texts a player reads on the pause menu, with the buttons' state.
  std::map<std::string, nlohmann::json> nodes;
  for (const auto& n : (*pause)["nodes"]) nodes[n["path"].get<std::string>()] = n;
  EXPECT_EQ(nodes[std::string(kPause) + "Title"]["text"], "Paused");
  EXPECT_EQ(nodes[std::string(kPause) + "Resume/Label"]["text"], "Resume");
  EXPECT_EQ(nodes[std::string(kPause) + "Resign/Label"]["text"], "Back to menu");
  EXPECT_EQ(nodes[std::string(kPause) + "Resume"]["interactable"], true);
  EXPECT_EQ(nodes[std::string(kPause) + "Resume"]["active"], true);

  EXPECT_EQ(Screen(resumed, "PauseMenu"), nullptr) << resumed.dump(1);
  EXPECT_NE(Screen(resumed, "GameMenu"), nullptr) << "the battle's HUD is back";
  EXPECT_EQ(ScreenNames(Read(At("exit.json"))), ScreenNames(resumed)) << "--dump-ui writes the screens at exit";
}

TEST_F(UiScriptRun, ATapOnAMissingOrInactiveNodeFailsTheRunWithItsPath) {
  struct Case {
    std::string path, says;
  };
  const Case cases[] = {
      {"Menu/MenuCanvas/Container/NoSuchMenu/Play", "'Menu/MenuCanvas/Container/NoSuchMenu/Play' is missing"},
      {std::string(kPause) + "Resume", "'" + std::string(kPause) + "Resume' is inactive"},
  };
  for (const Case& c : cases) {
    RunResult run = Run(R"({"events": [{"t": 8, "tap": ")" + c.path + R"("}]})", "--battle adventure --seconds 9");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

TEST_F(UiScriptRun, ABadScriptStopsTheRunBeforeItStarts) {
  RunResult run = Run(R"({"events": [{"t": 1, "key": "F13"}]})", "--seconds 1");
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find("/events/0"), std::string::npos) << run.output;
}

// ---- Replays of the modes against the game's own server ------------------------------

// Matches against the embedded server replay: one seed, one script and identical data
// folders give one state hash (same opponents, same result), however fast the server
// answers; another seed plays another match.
TEST(ServerModeReplay, OneSeedGivesOneHash) {
  testing_support::TempDir dir;
  std::string script = dir.path() + "/drive.json";
  std::ofstream(script) << R"({"events": [{"t": 0.5, "press": "right"}, {"t": 1, "press": "shoot"},)"
                           R"( {"t": 1.2, "release": "shoot"}, {"t": 3, "press": "shoot"}]})";
  int run = 0;
  auto hash = [&](const std::string& mode, int seed) {
    std::string data = dir.path() + "/data" + std::to_string(run++);
    RunResult r = Treadfire("--headless --seconds 20 --state-hash --seed " + std::to_string(seed) +
                            " --data-dir " + data + " --battle " + mode + " --input-script " + script);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    size_t at = r.output.find("state-hash: ");
    return at == std::string::npos ? std::string() : r.output.substr(at, 28);
  };
  for (const char* mode : {"arena", "arena2v2"}) {
    std::string first = hash(mode, 4);
    ASSERT_FALSE(first.empty()) << mode;
    EXPECT_EQ(hash(mode, 4), first) << mode;
    EXPECT_NE(hash(mode, 5), first) << mode;
  }
}

}  // namespace
