// The headless test harness: an engine on a manual clock with a temporary data folder,
// seeded random streams and its own content registry, driven frame by frame.
//
//   TestGame game;
//   game.RunFrames(3);
//   game.RunSeconds(1.5);
//   ASSERT_TRUE(game.RunUntil([&] { return done; }, 600));
//
// The engine loads the shipped content, or the shipped content with a test's own
// folder laid over it (TestGameOptions::contentOverlay), or a folder alone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/content/content_folder.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/storage/filesystem.h"

namespace testing_support {

// A fresh folder under the system temp dir, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes a file at a path relative to the folder, making the folders it needs.
  void Write(const std::string& relative, const std::string& text) const;

 private:
  std::string path_;
};

struct TestGameOptions {
  double frameStep = 1.0 / 60.0;
  uint64_t seed = 12345;
  int64_t startUtcMs = 1767225600000;  // 2026-01-01 00:00:00 UTC
  float fixedDeltaTime = 0.02f;
  // A folder whose files add to or replace the shipped content's ("": none).
  std::string contentOverlay;
  // A folder that stands in for the shipped content ("": the shipped data/).
  std::string contentDir;
};

class TestGame {
 public:
  explicit TestGame(TestGameOptions options = {});
  ~TestGame();

  // The TestGame alive the latest (nullptr when none is).
  static TestGame* Current();

  engine::Engine& engine() { return *engine_; }
  // Every line logged since this game was made.
  const engine::LogCapture& log() const { return log_; }
  engine::Content& content();
  // The content folder the engine loaded.
  const engine::ContentFolder& contentFolder() const { return folder_; }
  // Reads the content folder again (after a test wrote files into its overlay); true
  // when it had no problems.
  bool ReloadContent();
  engine::ManualClock& clock() { return clock_; }
  const std::string& dataDir() const { return dir_.path(); }
  double frameStep() const { return options_.frameStep; }

  void RunFrames(int n);
  // Runs whole frames until at least `seconds` of real (unscaled) time have passed.
  void RunSeconds(double seconds);
  // Runs frames until the condition holds (checked before each frame); false when it
  // still does not hold after maxFrames.
  bool RunUntil(const std::function<bool()>& condition, int maxFrames);

  // Ends the engine (as at quit) and starts a new one on the same data folder. Every
  // shutdown checks that no object outlived the engine.
  void Restart();
  // Routes file access through a filesystem that fails on request.
  engine::FaultyFileSystem& faults();

 private:
  void Boot();
  void Shutdown();

  TestGameOptions options_;
  engine::LogCapture log_;
  TestGame* previous_ = nullptr;
  engine::ContentFolder folder_;
  TempDir dir_;
  engine::ManualClock clock_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::FaultyFileSystem> faults_;
};

}  // namespace testing_support
