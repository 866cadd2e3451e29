// Tests leave the process as they found it: every test binary watches the state that
// lives beside any engine (tests/support/test_main.cpp), and a test fails when it ends
// with some of it changed, so the order of tests cannot decide what another one sees
// (a screen size, a language or a device hook left by an earlier test). The engine's
// modules and the TestGame put back what they set when they end; a test that sets such
// state by hand resets it before it ends.
//
// Watched: a running engine, live objects, the screen size, the safe area, running
// tweens, the time scale and fixed step outside an engine, the current language, the
// helpers' device hooks and the selected game mode.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Installs the watch; test_main calls it once.
void WatchProcessState();

// The watched values now, by name ("screen size" = "1280x720", ...).
std::vector<std::pair<std::string, std::string>> ProcessState();

// The names and values that differ between two snapshots: "screen size is 2400x1080
// (was 1280x720)".
std::vector<std::string> ChangedProcessState(const std::vector<std::pair<std::string, std::string>>& before,
                                             const std::vector<std::pair<std::string, std::string>>& after);

}  // namespace testing_support
