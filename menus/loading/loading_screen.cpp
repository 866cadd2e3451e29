#include "menus/loading/loading_screen.h"

#include <algorithm>

#include "services/sdk/pelmar_ad_client.h"

engine::Routine LoadingScreen::AddProgress(float value) {
  while (!instance) co_await engine::NextFrame{};
  if (!loadingReported) {
    loadingReported = true;
    PelmarAdClient::Instance()->eventLog("Basic", "loading", "impression");
  }
  instance->progress = std::clamp(instance->progress + value, 0.0f, 1.0f);
}
