/*
 * Looks for a reported content problem by file, JSON path and wording, either in a list of
 * problems or in the running TestGame's log. On a miss both forms list what they did see. The log
 * form first declares the error as expected and then searches the records logged so far, so it has
 * to be called after the error was logged.
 */
#include "tests/support/expect_problem.h"

#include "tests/support/harness.h"
#include "tests/support/logged_errors.h"

namespace testing_support {
namespace {

std::string Listing(const std::vector<std::string>& lines) {
  std::string s;
  for (auto& l : lines) s += "\n  " + l;
  return s.empty() ? " (none)" : s;
}

}  // namespace

::testing::AssertionResult HasProblem(const std::vector<engine::ContentProblem>& problems, const std::string& file,
                                      const std::string& path, const std::string& text) {
  std::vector<std::string> seen;
  for (const auto& p : problems) {
    if (p.file == file && p.path == path && p.message.find(text) != std::string::npos)
      return ::testing::AssertionSuccess();
    seen.push_back(p.ToString());
  }
  return ::testing::AssertionFailure() << "no problem " << file << ":" << path << ": ..." << text << "... among"
                                       << Listing(seen);
}

void ExpectProblem(const std::vector<engine::ContentProblem>& problems, const std::string& file,
                   const std::string& path, const std::string& text) {
  EXPECT_TRUE(HasProblem(problems, file, path, text));
}

void ExpectProblem(const std::string& file, const std::string& path, const std::string& text) {
  TestGame* game = TestGame::Current();
  if (!game) {
    ADD_FAILURE() << "ExpectProblem(file, path, text) looks in the running TestGame's log; none runs";
    return;
  }
  std::string place = engine::ContentProblem{file, path, ""}.ToString();  // "file:path: "
  // The error is the test's to expect: the logged-error watch lets it pass.
  ExpectLoggedError({place + "..." + text, [place, text](const std::string& error) {
                       // The text counts only after the place: for "a.json:/size: " the text
                       // "size" must occur again behind that prefix, so a word in the path cannot
                       // satisfy the check by itself.
                       size_t at = error.find(place);
                       return at != std::string::npos && error.find(text, at + place.size()) != std::string::npos;
                     }});
  std::vector<std::string> seen;
  for (const auto& r : game->log().Records()) {
    if (r.level != engine::LogLevel::Error) continue;
    size_t at = r.message.find(place);
    if (at != std::string::npos && r.message.find(text, at + place.size()) != std::string::npos) return;
    // Only errors are kept, so the failure message is not swamped by other log lines.
    seen.push_back(r.message);
  }
  ADD_FAILURE() << "no logged error " << place << "..." << text << "... among" << Listing(seen);
}

}  // namespace testing_support
