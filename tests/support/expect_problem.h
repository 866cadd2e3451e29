// The check of every test that feeds the game a broken content file: the problem is
// reported, and it names the file, the JSON path inside it and what is wrong.
//
//   // a list of problems, from Content::Validate or a reader:
//   ExpectProblem(game.content().Validate(), "scenes/Bad.json", "/objects/0/colour", "unknown key");
//   // an error the running TestGame logged (when its content loaded, or since):
//   ExpectProblem("ui/broken.json", "/root/children/0/rect/size", "expected an array");
//
// A problem matches when its file and path are exactly the ones given and its message
// contains the text. A logged error matches when it holds "file:path: " followed, later
// in the line, by the text; the second form also declares that error expected, so the
// logged-error watch (tests/support/logged_errors.h) lets it pass.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/content_problem.h"

namespace testing_support {

::testing::AssertionResult HasProblem(const std::vector<engine::ContentProblem>& problems, const std::string& file,
                                      const std::string& path, const std::string& text);

void ExpectProblem(const std::vector<engine::ContentProblem>& problems, const std::string& file,
                   const std::string& path, const std::string& text);
void ExpectProblem(const std::string& file, const std::string& path, const std::string& text);

}  // namespace testing_support
