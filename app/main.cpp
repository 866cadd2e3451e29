// treadfire: the game's executable. With --headless it runs the main loop on a simulated
// clock with no window and no sound device; with --validate-content it checks the data.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "app/options.h"
#include "engine/content/content.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/engine.h"
#include "engine/storage/filesystem.h"
#include "engine/storage/preferences.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

int ValidateContent() {
  engine::ManualClock clock;
  engine::Engine engine({.clock = &clock});
  app::InstallModules(engine);
  auto problems = engine::Content::ValidateAll();
  for (auto& p : problems) std::fprintf(stderr, "%s\n", p.ToString().c_str());
  std::printf("validate-content: %zu problem(s) in %s\n", problems.size(), engine::Content::Root().c_str());
  return problems.empty() ? 0 : 1;
}

int RunHeadless(const app::Options& o) {
  engine::ManualClock clock;
  engine::Engine engine({.clock = &clock});
  app::InstallModules(engine);
  app::StartGame(engine);
  int64_t frames = o.frames.value_or(-1);
  if (o.seconds) {
    int64_t bySeconds = static_cast<int64_t>(*o.seconds / o.frameStep + 0.5);
    frames = frames < 0 ? bySeconds : std::min(frames, bySeconds);
  }
  if (frames < 0) frames = 600;
  for (int64_t i = 0; i < frames && !g_stop && !engine.quitRequested(); ++i) {
    clock.Advance(o.frameStep);
    engine.RunFrame();
  }
  engine.NotifyQuit();
  engine::Log::Info(engine::Str("headless run: ", engine.time().frameCount, " frames, ",
                                engine.time().unscaledTime, " s simulated"));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::Options o;
  std::string error;
  if (!app::ParseOptions(args, o, error)) {
    std::fprintf(stderr, "treadfire: %s\n\n%s", error.c_str(), app::UsageText());
    return 2;
  }
  if (o.help) {
    std::fputs(app::UsageText(), stdout);
    return 0;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  if (!o.contentDir.empty()) engine::Content::SetRoot(o.contentDir);
  else engine::Content::DetectRoot(argv[0]);
  app::RegisterEverything();
  if (o.validateContent) return ValidateContent();

  engine::Files::SetDataDir(engine::Files::ResolveDataDir(o.dataDir));
  engine::Log::SetLogFile(engine::Files::DataDir() + "/treadfire.log");
  engine::Prefs::Reload();
  engine::Random::Seed(o.seedGiven ? o.seed : static_cast<uint64_t>(engine::SystemClock().UtcNowMs()));

  if (o.headless) return RunHeadless(o);
  std::fprintf(stderr, "treadfire: this build has no window backend yet; run with --headless\n");
  return 2;
}
