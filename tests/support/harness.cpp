/*
 * Runs the game without a display for a test: a TestGame picks its content folder, boots an engine
 * on a temporary data folder and moves the manual clock one step before each frame. Restart
 * replaces the engine while the data folder, the clock and any injected file faults stay. Each
 * game remembers the one before it and restores it when destroyed, so nested games must end in
 * reverse order of creation.
 */
#include "tests/support/harness.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/storage/preferences.h"

namespace testing_support {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "treadfire-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs the string's own writable buffer.
  char* made = ::mkdtemp(tmpl.data());
  path_ = made ? made : tmpl;
}

void TempDir::Write(const std::string& relative, const std::string& text) const {
  std::filesystem::path p = std::filesystem::path(path_) / relative;
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  std::ofstream(p, std::ios::binary) << text;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

namespace {
TestGame* g_current = nullptr;
}

TestGame* TestGame::Current() { return g_current; }

TestGame::TestGame(TestGameOptions options) : options_(options), clock_(options.startUtcMs) {
  previous_ = g_current;
  g_current = this;
  folder_ = options_.contentDir.empty() ? engine::ContentFolder::Find() : engine::ContentFolder(options_.contentDir);
  if (!options_.contentOverlay.empty()) folder_ = folder_.WithOverlay(options_.contentOverlay);
  app::RegisterEverything();
  Boot();
}

engine::Content& TestGame::content() { return engine_->content(); }

bool TestGame::ReloadContent() { return engine_->content().Load(folder_); }

TestGame::~TestGame() {
  g_current = previous_;
  Shutdown();
  // The faulty file system belongs to this game, so Files must let go of it before the member is
  // destroyed.
  engine::Files::SetFileSystem(nullptr);
  engine::Prefs::Reload();
}

void TestGame::Boot() {
  app::ResetGameState();
  // Null until a test has called faults(); after that, a Restart keeps the same faults in force.
  engine::Files::SetFileSystem(faults_.get());
  engine::Files::SetDataDir(dir_.path());
  engine::Prefs::Reload();
  engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{
      .clock = &clock_, .fixedDeltaTime = options_.fixedDeltaTime, .seed = options_.seed});
  app::LoadContent(*engine_, folder_);
  app::InstallModules(*engine_);
}

void TestGame::Restart() {
  Shutdown();
  Boot();
}

void TestGame::Shutdown() {
  if (!engine_) return;
  engine_->NotifyQuit();
  engine_.reset();
  // The count is meaningful only once the engine is gone, so it is read after the reset.
  EXPECT_EQ(engine::Engine::LeakedAtLastShutdown(), 0) << "objects outlived the test's engine";
  app::ResetGameState();  // the game's own statics end with the engine too
}

engine::FaultyFileSystem& TestGame::faults() {
  if (!faults_) {
    // Static, so that it outlives every wrapper built on it.
    static engine::DiskFileSystem disk;
    faults_ = std::make_unique<engine::FaultyFileSystem>(disk);
    engine::Files::SetFileSystem(faults_.get());
  }
  return *faults_;
}

void TestGame::RunFrames(int n) {
  for (int i = 0; i < n; ++i) {
    clock_.Advance(options_.frameStep);
    engine_->RunFrame();
  }
}

void TestGame::RunSeconds(double seconds) {
  // Rounds up to whole frames: at 60 a second, 0.06 s is 3.6 steps and runs 4. The subtraction
  // stops a rounding error just above a whole number from adding a frame.
  int frames = static_cast<int>(std::ceil(seconds / options_.frameStep - 1e-9));
  RunFrames(frames);
}

bool TestGame::RunUntil(const std::function<bool()>& condition, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (condition()) return true;
    RunFrames(1);
  }
  // One last check, for a condition that the final frame made true.
  return condition();
}

}  // namespace testing_support
