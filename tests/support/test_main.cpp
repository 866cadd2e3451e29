// The main of every test binary: GoogleTest with the logged-error watch
// (tests/support/logged_errors.h) and the process-state watch
// (tests/support/process_state.h) on each test.
#include <gtest/gtest.h>

#include "tests/support/logged_errors.h"
#include "tests/support/process_state.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  testing_support::WatchLoggedErrors();
  testing_support::WatchProcessState();
  return RUN_ALL_TESTS();
}
