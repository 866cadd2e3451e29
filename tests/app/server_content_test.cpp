// The game's own server's data files are game content: loading and the content check
// report their problems by file and JSON pointer, like every other content file.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/content/content_folder.h"
#include "engine/core/log.h"
#include "tests/support/expect_problem.h"
#include "tests/support/harness.h"
#include "tests/support/logged_errors.h"

namespace {

using nlohmann::json;
using testing_support::ExpectProblem;

// Each case takes one shipped file, spoils a single value and lays the result over the shipped
// content, so the game meets one known fault in otherwise good data. The same pointer and message
// must turn up from both routes: from the loading done while the game is built, and from a later
// Validate() call.
TEST(ServerContent, ProblemsInTheServersDataFilesNameTheirJsonPointer) {
  struct Case {
    const char* file;
    std::function<void(json&)> spoil;
    const char* path;
    const char* message;
  } cases[] = {
      {"events.json", [](json& j) { j["events"][1]["versusMode"] = 3; }, "/events/1/versusMode", "from 1 to 2"},
      {"events.json", [](json& j) { j["events"][0]["progressRewards"][0]["amount"] = "many"; },
       "/events/0/progressRewards/0/amount", "whole number"},
      {"events.json", [](json& j) { j["startDay"] = 7; }, "/startDay", "from 0 to 6"},
      {"starter_opponents.json", [](json& j) { j["countryCodes"][1] = "fin"; }, "/countryCodes/1", "country code"},
  };
  testing_support::AllowLoggedErrors("content: ");
  for (const Case& c : cases) {
    // Read afresh for each case, because the three events.json cases would otherwise pile their
    // faults on top of each other.
    json j;
    engine::ContentProblem problem;
    ASSERT_TRUE(engine::ContentFolder::Find().ReadJson(c.file, j, problem)) << problem.ToString();
    c.spoil(j);
    testing_support::TempDir overlay;
    overlay.Write(c.file, j.dump(2));
    // Stderr is silent only while the spoiled game is being built, and is switched back on before
    // the expectations run.
    engine::Log::SetStderr(false);
    testing_support::TestGameOptions options;
    options.contentOverlay = overlay.path();
    auto game = std::make_unique<testing_support::TestGame>(options);
    engine::Log::SetStderr(true);
    ExpectProblem(c.file, c.path, c.message);
    ExpectProblem(game->content().Validate(), c.file, c.path, c.message);
  }
}

}  // namespace
