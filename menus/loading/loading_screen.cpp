#include "menus/loading/loading_screen.h"

#include <algorithm>

#include "battle/controller/tank_game.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "services/sdk/pelmar_ad_client.h"

engine::Routine LoadingScreen::AddProgress(float value) {
  while (!instance) co_await engine::NextFrame{};
  if (!loadingReported) {
    loadingReported = true;
    PelmarAdClient::Instance()->eventLog("Basic", "loading", "impression");
  }
  instance->progress = std::clamp(instance->progress + value, 0.0f, 1.0f);
}

engine::Routine LoadingScreen::WhileLoading() {
  while (IsLoading) co_await engine::NextFrame{};
}

void LoadingScreen::LoadMenu() {
  MenuLoaded = false;
  engine::AsyncOperation op = engine::SceneManager::Current().LoadSceneAsync("Menu");
  op.OnCompleted([] { MenuLoaded = true; });
}

void LoadingScreen::ReloadGame(std::function<void()> onFinish) {
  if (IsLoading) return;
  LoadingScreen* screen = instance.Get();
  if (!screen) {
    engine::Log::Error("LoadingScreen: no loading screen to swap the battle scene");
    return;
  }
  screen->StartRoutine(screen->ReloadRoutine(std::move(onFinish)));
}

engine::Routine LoadingScreen::ReloadRoutine(std::function<void()> onFinish) {
  IsLoading = true;
  progress = 0;
  engine::SceneManager& scenes = engine::SceneManager::Current();
  if (scenes.GetSceneByName("Game")) co_await scenes.UnloadSceneAsync("Game");
  if (TankGame::Running) co_await scenes.LoadSceneAsync("Game");
  if (onFinish) onFinish();
  IsLoading = false;
}

engine::Routine LoadingScreen::Fade(float from, float to) {
  constexpr float kTime = 0.25f;
  double start = engine::Time::unscaledTime();
  for (;;) {
    float t = static_cast<float>(engine::Time::unscaledTime() - start) / kTime;
    if (LoadingScreen* screen = instance.Get()) screen->opacity = engine::Mathf::Lerp(from, to, t);
    if (t >= 1) co_return;
    co_await engine::NextFrame{};
  }
}

engine::Routine LoadingScreen::FadeIn() { return Fade(0, 1); }
engine::Routine LoadingScreen::FadeOut() { return Fade(1, 0); }
