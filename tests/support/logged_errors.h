// Errors are loud in tests: every test binary watches the log (tests/support/test_main.cpp),
// and a test fails when an error is logged that it did not declare it expects.
//
//   TEST(Saves, AFileThatIsNotJsonIsRefused) {
//     testing_support::ExpectLoggedError("krvsavedata: not a save file");
//     ...
//   }
//
// An expectation is a fragment of the error's text; it may be declared before or after
// the error is logged, anywhere in the test (fixture set-up included). Each logged error
// must contain one of the test's fragments, and each fragment must be met by at least
// one error: an expected error that never came fails the test too. Warnings are not
// watched (a test that cares asserts them with engine::LogCapture).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace testing_support {

void ExpectLoggedError(std::string fragment);

// Errors containing the fragment may come or not: for what a deliberately broken file
// sets off in the content that names it, beside the problem the test checks.
void AllowLoggedErrors(std::string fragment);

// One expected error: what it is (for a failure message) and which texts it accepts;
// an optional one may never come.
struct LoggedErrorExpectation {
  std::string description;
  std::function<bool(const std::string&)> matches;
  bool optional = false;
  static LoggedErrorExpectation Containing(std::string fragment);
};
// An expectation with its own test of the text (ExpectProblem's "file:path: ... text").
void ExpectLoggedError(LoggedErrorExpectation expectation);

// The errors logged so far in the running test, expected or not.
std::vector<std::string> LoggedErrors();

// The watch's verdict on one test: the errors no fragment matches, and the fragments
// no error met.
struct LoggedErrorVerdict {
  std::vector<std::string> unexpected;
  std::vector<std::string> unmet;
};
LoggedErrorVerdict JudgeLoggedErrors(const std::vector<LoggedErrorExpectation>& expected,
                                     const std::vector<std::string>& errors);

// Installs the watch on the test binary's listeners; test_main.cpp calls it.
void WatchLoggedErrors();

}  // namespace testing_support
