/*
 * Collects the errors logged during a test and fails the test if they differ from what it
 * declared. At the start of a test the listener empties the shared Watch and adds a log sink; the
 * sink then gathers errors while the Expect and Allow calls gather expectations. At the end the
 * sink is removed and JudgeLoggedErrors compares the two lists, using only its arguments.
 */
#include "tests/support/logged_errors.h"

#include <gtest/gtest.h>


namespace testing_support {
namespace {

struct Watch {
  bool inTest = false;
  int sink = 0;
  std::vector<LoggedErrorExpectation> expected;
  std::vector<std::string> errors;
};

Watch& State() {
  static Watch watch;
  return watch;
}

// Fails the test that just ended for every error it did not expect and every expected
// error that never came. GoogleTest attributes failures raised in OnTestEnd to that test.
class LoggedErrorListener : public ::testing::EmptyTestEventListener {
  // GoogleTest calls this before it constructs the fixture, and OnTestEnd after destroying it, so
  // errors from constructors and destructors count too.
  void OnTestStart(const ::testing::TestInfo&) override {
    Watch& w = State();
    w.expected.clear();
    w.errors.clear();
    w.inTest = true;
    w.sink = engine::Log::AddSink([](const engine::LogRecord& r) {
      if (r.level == engine::LogLevel::Error) State().errors.push_back(r.message);
    });
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    Watch& w = State();
    engine::Log::RemoveSink(w.sink);
    w.inTest = false;
    LoggedErrorVerdict verdict = JudgeLoggedErrors(w.expected, w.errors);
    for (const std::string& error : verdict.unexpected)
      ADD_FAILURE() << "unexpected logged error: " << error
                    << "\n  (mend the code, or declare it with testing_support::ExpectLoggedError)";
    for (const std::string& fragment : verdict.unmet)
      ADD_FAILURE() << "expected a logged error containing \"" << fragment << "\"; none came";
  }
};

}  // namespace

LoggedErrorExpectation LoggedErrorExpectation::Containing(std::string fragment) {
  return {fragment, [fragment](const std::string& error) { return error.find(fragment) != std::string::npos; },
          false};
}

void ExpectLoggedError(LoggedErrorExpectation expectation) {
  // Outside a test the expectation would be wiped by the next OnTestStart, so the call fails
  // visibly instead.
  if (!State().inTest) {
    ADD_FAILURE() << "ExpectLoggedError outside a test (is tests/support/test_main.cpp the binary's main?)";
    return;
  }
  State().expected.push_back(std::move(expectation));
}

void ExpectLoggedError(std::string fragment) {
  ExpectLoggedError(LoggedErrorExpectation::Containing(std::move(fragment)));
}

void AllowLoggedErrors(std::string fragment) {
  LoggedErrorExpectation allowed = LoggedErrorExpectation::Containing(std::move(fragment));
  allowed.optional = true;
  ExpectLoggedError(std::move(allowed));
}

std::vector<std::string> LoggedErrors() { return State().errors; }

LoggedErrorVerdict JudgeLoggedErrors(const std::vector<LoggedErrorExpectation>& expected,
                                     const std::vector<std::string>& errors) {
  LoggedErrorVerdict verdict;
  std::vector<bool> met(expected.size(), false);
  for (const std::string& error : errors) {
    bool known = false;
    // Goes through all expectations without stopping at a match, since one error may meet several:
    // "a.json: bad size" meets both "a.json" and "size".
    for (size_t i = 0; i < expected.size(); ++i)
      if (expected[i].matches(error)) known = met[i] = true;
    if (!known) verdict.unexpected.push_back(error);
  }
  for (size_t i = 0; i < expected.size(); ++i)
    if (!met[i] && !expected[i].optional) verdict.unmet.push_back(expected[i].description);
  return verdict;
}

// GoogleTest takes ownership of the listener. Call this once: a second listener would overwrite
// the sink number in the shared Watch.
void WatchLoggedErrors() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new LoggedErrorListener);
}

}  // namespace testing_support
