// The main of every test binary: GoogleTest with the logged-error watch
// (tests/support/logged_errors.h) and the process-state watch
// (tests/support/process_state.h) on each test.
#include <gtest/gtest.h>

#include "app/embedded_server.h"
#include "tests/support/logged_errors.h"
#include "tests/support/process_state.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  testing_support::WatchLoggedErrors();
  testing_support::WatchProcessState();
  // A started game's own server keeps its database in the test's throwaway data folder:
  // it need not wait for the disk, which on a busy machine takes most of its start.
  app::EmbeddedServer::syncToDisk = false;
  return RUN_ALL_TESTS();
}
