// Command-line options of the treadfire executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  bool validateContent = false;
  bool help = false;
  bool allowErrors = false;  // a headless run that logged errors still exits 0
  std::optional<int64_t> frames;
  std::optional<double> seconds;
  double frameStep = 1.0 / 60.0;
  uint64_t seed = 0;
  bool seedGiven = false;
  std::string dataDir;
  std::string contentDir;
  std::string screenshot;
  int width = 1280;
  int height = 720;
  // The battle harness: a battle of this mode straight from the start scene, timed
  // button presses from a script, and the battle's state hash printed at exit.
  std::string battleMode;
  // The catalogue id of a booster the player's tank gets selected (with a card) before
  // that battle ("": the profile's own choice).
  std::string booster;
  // The level (from 1) of an adventure or classic battle, selected before it (0: the
  // profile's own).
  int level = 0;
  std::string inputScript;
  bool stateHash = false;
  // Timed menu actions from a JSON file (taps by node path, keys, clicks, screenshots,
  // dumps), and what the screens show written at exit.
  std::string uiScript;
  std::string dumpUi;
};

// Parses argv; on a bad option returns false with a message in error.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
const char* UsageText();

}  // namespace app
