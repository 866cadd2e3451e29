// treadfire: the game's executable. Without options it opens a window and runs the main
// loop on the system clock; with --headless it runs on a simulated clock with no window
// and no sound device; with --validate-content it checks the data.
#include <SDL2/SDL.h>

#include <csignal>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "app/battle_harness.h"
#include "app/game_setup.h"
#include "app/options.h"
#include "app/ui_script.h"
#include "core/helpers/helper_hooks.h"
#include "engine/content/content.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/device/url_opener.h"
#include "engine/engine.h"
#include "engine/input/sdl_events.h"
#include "engine/net/http_client.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "engine/render/sdl_backend.h"
#include "engine/storage/filesystem.h"
#include "engine/storage/preferences.h"
#include "menus/sponsor/desktop_channel_host.h"
#include "services/platform/local_platform.h"
#include "services/platform/platform_manager.h"
#include "services/sdk/sdk.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// The battle harness: its battle starts once the start scene has brought the menu up.
BattleHarness::Script g_script;
UiScript::Events g_uiScript;
void StartBattleHarness(engine::Engine& engine, const app::Options& o) {
  if (auto mode = BattleHarness::ParseMode(o.battleMode))
    BattleHarness::Start(engine, *mode, g_script, BattleHarness::ParseBooster(o.booster),
                         o.level > 0 ? std::optional<int>(o.level - 1) : std::nullopt);
}
// What a run leaves at its end: the state hash line and the dump of the screens.
void ReportAtExit(const app::Options& o) {
  if (o.stateHash) std::printf("%s\n", BattleHarness::StateHashLine().c_str());
  if (!o.dumpUi.empty()) UiScript::WriteDump(o.dumpUi);
}

// Reads every content file with the schema the game loads it with, links the names
// between them and builds every tree; prints each problem and each name an allowance
// list lets wait for its content.
int ValidateContent(const engine::ContentFolder& folder) {
  engine::ManualClock clock;
  engine::Engine engine({.clock = &clock});
  app::AddGameContent(engine.content());
  engine.content().Load(folder, /*logProblems=*/false);
  app::InstallModules(engine);
  auto problems = engine.content().Validate();
  for (auto& p : problems) std::fprintf(stderr, "%s\n", p.ToString().c_str());
  const auto& awaiting = engine.content().awaiting();
  for (auto& r : awaiting)
    std::printf("awaiting content: %s:%s: %s (%s)\n", r.file.c_str(), r.path.c_str(),
                engine::DanglingMessage(r.kind, r.name).c_str(), r.allowance.c_str());
  std::printf("validate-content: %zu problem(s), %zu name(s) awaiting content, in %s\n", problems.size(),
              awaiting.size(), folder.Describe().c_str());
  return problems.empty() ? 0 : 1;
}

// Runs the game on a simulated clock. Strict: it fails (exit 1) when the start scene
// does not load, when the screenshot cannot be written, or when an error was logged
// anywhere in the run, shutdown and its leak count included (--allow-errors waives the
// last rule for experiments).
int RunHeadless(const app::Options& o, const engine::ContentFolder& folder, uint64_t seed) {
  bool started = false;
  std::string startError;
  bool screenshotFailed = false;
  {
    engine::ManualClock clock;
    engine::Engine engine({.clock = &clock, .seed = seed});
    app::LoadContent(engine, folder);  // problems are logged, so they fail the run
    app::InstallModules(engine);
    // Headless runs never open a window: frames go nowhere, or to an image for --screenshot.
    auto* render = engine.GetModule<engine::RenderModule>();
    engine::OffscreenBackend* offscreen = nullptr;
    if (render && (!o.screenshot.empty() || UiScript::HasScreenshots(g_uiScript))) {
      auto backend = std::make_unique<engine::OffscreenBackend>(o.width, o.height);
      offscreen = backend.get();
      render->SetBackend(std::move(backend));
    } else if (render) {
      render->SetBackend(std::make_unique<engine::NullBackend>(o.width, o.height));
    }
    // Replies land in the frame after their request, so a run replays whatever the
    // server's speed.
    if (auto* http = engine.GetModule<engine::HttpModule>()) http->waitForReplies = true;
    engine::AsyncOperation start;
    bool refused = !app::StartGame(engine, nullptr, &start);  // the reason is on the console and in the log
    if (!refused) {
      StartBattleHarness(engine, o);
      UiScript::Start(engine, g_uiScript, [&offscreen](const std::string& file) {
        return offscreen && offscreen->SavePng(file);
      });
    }
    int64_t frames = o.frames.value_or(-1);
    if (o.seconds) {
      int64_t bySeconds = static_cast<int64_t>(*o.seconds / o.frameStep + 0.5);
      frames = frames < 0 ? bySeconds : std::min(frames, bySeconds);
    }
    if (frames < 0) frames = 600;
    if (refused) frames = 0;
    for (int64_t i = 0; i < frames && !g_stop && !engine.quitRequested(); ++i) {
      clock.Advance(o.frameStep);
      engine.RunFrame();
      if (start.isDone() && !start.succeeded()) break;  // nothing runs without the start scene
    }
    ReportAtExit(o);
    started = start.isDone() && start.succeeded();
    if (refused) startError = "the game refused to start";
    else startError = start.isDone() ? start.error() : "still loading when the run ended";
    app::SaveProfileAtQuit();
    engine.NotifyQuit();
    engine::Log::Info(engine::Str("headless run: ", engine.time().frameCount, " frames, ",
                                  engine.time().unscaledTime, " s simulated"));
    if (!o.screenshot.empty()) {
      screenshotFailed = !offscreen || !offscreen->SavePng(o.screenshot);
      if (!screenshotFailed) engine::Log::Info("screenshot: " + o.screenshot);
    }
  }
  int code = 0;
  if (!started) {
    std::fprintf(stderr, "treadfire: the start scene did not load: %s\n", startError.c_str());
    code = 1;
  }
  if (screenshotFailed) {
    std::fprintf(stderr, "treadfire: could not write the screenshot %s\n", o.screenshot.c_str());
    code = 1;
  }
  if (int errors = engine::Log::ErrorCount(); errors > 0) {
    std::fprintf(stderr, "treadfire: %d error(s) logged%s\n", errors,
                 o.allowErrors ? " (allowed by --allow-errors)" : "; --allow-errors lets a run pass anyway");
    if (!o.allowErrors) code = 1;
  }
  return code;
}

// The desktop game: a window, the system clock, SDL events pumped before every frame.
int RunWindow(const app::Options& o, const engine::ContentFolder& folder, uint64_t seed) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "treadfire: cannot start SDL video: %s\n", SDL_GetError());
    return 1;
  }
  int exitCode = 0;
  {
    std::string error;
    auto window = engine::SdlWindowBackend::Open("Treadfire", o.width, o.height, error);
    if (!window) {
      std::fprintf(stderr, "treadfire: %s (try --headless)\n", error.c_str());
      SDL_Quit();
      return 1;
    }
    bool vsync = window->vsync();
    engine::Engine engine({.seed = seed});
    app::LoadContent(engine, folder);
    app::InstallModules(engine);
    if (auto* render = engine.GetModule<engine::RenderModule>()) render->SetBackend(std::move(window));
    engine::SdlEventPump pump(engine);
    // The window's device services: the system's browser and SDL's clipboard.
    engine::Device::SetUrlOpener(std::make_shared<engine::SdlUrlOpener>());
    HelperHooks::Get().copyToClipboard = [](const std::string& text) { SDL_SetClipboardText(text.c_str()); };
    std::string why;
    if (!app::StartGame(engine, &why)) {
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Treadfire cannot start", why.c_str(), nullptr);
      exitCode = 1;
    }
    if (exitCode == 0) {
      StartBattleHarness(engine, o);
      // A window's frames are not kept: its script's screenshots are refused (logged).
      UiScript::Start(engine, g_uiScript, nullptr);
    }
    while (exitCode == 0 && !g_stop && !engine.quitRequested()) {
      Uint64 start = SDL_GetPerformanceCounter();
      pump.Poll();
      engine.RunFrame();
      if (!vsync) {
        // Without vsync, keep to about 60 frames a second instead of spinning.
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / SDL_GetPerformanceFrequency();
        if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
      }
    }
    ReportAtExit(o);
    app::SaveProfileAtQuit();
    engine.NotifyQuit();
    engine::Device::SetUrlOpener(nullptr);
  }
  HelperHooks::Get().copyToClipboard = nullptr;
  SDL_Quit();
  return exitCode;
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

  engine::ContentFolder folder =
      o.contentDir.empty() ? engine::ContentFolder::Find(argv[0]) : engine::ContentFolder(o.contentDir);
  app::RegisterEverything();
  // The desktop game's channel host: rewarded videos are its own sponsor screen.
  SDK::SetHost(std::make_shared<DesktopChannelHost>());
  if (o.validateContent) return ValidateContent(folder);
  if (!o.inputScript.empty()) {
    if (!BattleHarness::LoadScript(o.inputScript, g_script, error)) {
      std::fprintf(stderr, "treadfire: %s\n", error.c_str());
      return 2;
    }
  }

  if (!o.uiScript.empty() && !UiScript::Load(o.uiScript, g_uiScript, error)) {
    std::fprintf(stderr, "treadfire: %s\n", error.c_str());
    return 2;
  }

  engine::Files::SetDataDir(engine::Files::ResolveDataDir(o.dataDir));
  engine::Log::SetLogFile(engine::Files::DataDir() + "/treadfire.log");
  engine::Prefs::Reload();
  // The desktop's own game services, kept in the data folder.
  PlatformManager::SetPlatform(std::make_shared<LocalPlatform>());
  // Both random streams start from this seed; a run with the same --seed replays.
  uint64_t seed = o.seedGiven ? o.seed : static_cast<uint64_t>(engine::SystemClock().UtcNowMs());

  if (o.headless) return RunHeadless(o, folder, seed);
  return RunWindow(o, folder, seed);
}
