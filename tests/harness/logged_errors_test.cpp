// The logged-error watch: which errors fail a test, and declared errors letting it pass.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/support/logged_errors.h"

namespace {

using testing_support::JudgeLoggedErrors;
using List = std::vector<std::string>;

// Checks the rule that compares the errors a test logged with the ones it declared.
// JudgeLoggedErrors takes both lists and returns two: errors that no fragment covers, and
// fragments that no error contains. Some tests call it directly with lists of their own, while
// others write to the real log and read back what was gathered for the running test.
TEST(LoggedErrors, EveryErrorNeedsAFragmentAndEveryFragmentAnError) {
  struct Case {
    const char* name;
    List expected, errors, unexpected, unmet;
  };
  // The last row fills both lists: "disk full" differs from "Disk full!" in its capital letter, so
  // the error stays uncovered and the fragment unmet.
  const Case cases[] = {
      {"a clean test", {}, {}, {}, {}},
      {"an undeclared error", {}, {"Disk full!"}, {"Disk full!"}, {}},
      {"a declared error", {"full"}, {"Disk full!"}, {}, {}},
      {"one fragment covers repeats", {"Disk full!"}, {"Disk full!", "Disk full!"}, {}, {}},
      {"a declared error that never came", {"Disk full!"}, {}, {}, {"Disk full!"}},
      {"another error beside the declared one", {"full"}, {"Disk full!", "no sprite 'x'"}, {"no sprite 'x'"}, {}},
      {"fragments match case and all", {"disk full"}, {"Disk full!"}, {"Disk full!"}, {"disk full"}},
  };
  for (const Case& c : cases) {
    std::vector<testing_support::LoggedErrorExpectation> expected;
    for (const auto& fragment : c.expected)
      expected.push_back(testing_support::LoggedErrorExpectation::Containing(fragment));
    auto verdict = JudgeLoggedErrors(expected, c.errors);
    EXPECT_EQ(verdict.unexpected, c.unexpected) << c.name;
    EXPECT_EQ(verdict.unmet, c.unmet) << c.name;
  }
}

TEST(LoggedErrors, ATestThatDeclaresItsErrorPassesAndSeesIt) {
  engine::Log::SetStderr(false);
  engine::Log::Error("settings.json:/serverHost: expected a text");
  engine::Log::SetStderr(true);
  // Without this declaration the error logged above would fail the test.
  testing_support::ExpectLoggedError("settings.json:/serverHost");  // after the fact is fine
  EXPECT_EQ(testing_support::LoggedErrors(), List{"settings.json:/serverHost: expected a text"});
}

TEST(LoggedErrors, AnAllowedErrorMayComeOrNot) {
  auto allowed = testing_support::LoggedErrorExpectation::Containing("content: ");
  // Optional only drops the demand that the error must come. A matching error is still covered,
  // and one that does not match is still unexpected.
  allowed.optional = true;
  EXPECT_TRUE(JudgeLoggedErrors({allowed}, {}).unmet.empty());
  EXPECT_TRUE(JudgeLoggedErrors({allowed}, {"content: ui/a.json: no sprite named 'x'"}).unexpected.empty());
  EXPECT_EQ(JudgeLoggedErrors({allowed}, {"Disk full!"}).unexpected, List{"Disk full!"});
}

TEST(LoggedErrors, WarningsAreNotWatched) {
  engine::Log::SetStderr(false);
  engine::Log::Warning("no server answered");
  engine::Log::SetStderr(true);
  // The test declares nothing, so it also passes only because a warning does not count as an
  // error.
  EXPECT_TRUE(testing_support::LoggedErrors().empty());
}

}  // namespace
