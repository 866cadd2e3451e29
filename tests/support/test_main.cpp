// The main of every test binary: GoogleTest with the logged-error watch
// (tests/support/logged_errors.h) on each test.
#include <gtest/gtest.h>

#include "tests/support/logged_errors.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  testing_support::WatchLoggedErrors();
  return RUN_ALL_TESTS();
}
