#include "menus/loading/loading_screen.h"

#include <algorithm>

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
