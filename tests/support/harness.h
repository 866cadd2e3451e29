// The headless test harness: an engine on a manual clock with a temporary data folder
// and seeded random streams, driven frame by frame.
//
//   TestGame game;
//   game.RunFrames(3);
//   game.RunSeconds(1.5);
//   ASSERT_TRUE(game.RunUntil([&] { return done; }, 600));
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/clock.h"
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

 private:
  std::string path_;
};

struct TestGameOptions {
  double frameStep = 1.0 / 60.0;
  uint64_t seed = 12345;
  int64_t startUtcMs = 1767225600000;  // 2026-01-01 00:00:00 UTC
  float fixedDeltaTime = 0.02f;
};

class TestGame {
 public:
  explicit TestGame(TestGameOptions options = {});
  ~TestGame();

  engine::Engine& engine() { return *engine_; }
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
  TempDir dir_;
  engine::ManualClock clock_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::FaultyFileSystem> faults_;
};

}  // namespace testing_support
