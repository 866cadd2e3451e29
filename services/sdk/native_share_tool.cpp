#include "services/sdk/native_share_tool.h"

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/render/render_module.h"
#include "engine/storage/filesystem.h"

void NativeShareTool::ShareScreenshotWithText(std::string text, std::function<void()> after) {
  if (!isActiveAndEnabled()) {
    if (after) after();
    return;
  }
  StartRoutine(ShareRoutine(std::move(text), std::move(after)));
}

engine::Routine NativeShareTool::ShareRoutine(std::string text, std::function<void()> after) {
  if (engine::Files::Exists(screenshotName)) engine::Files::Delete(screenshotName);
  co_await engine::WaitForEndOfFrame{};
  std::string path = engine::Files::PathFor(screenshotName);
  engine::Engine* engine = engine::Engine::Current();
  auto* render = engine ? engine->GetModule<engine::RenderModule>() : nullptr;
  auto* offscreen = render ? render->backendAs<engine::OffscreenBackend>() : nullptr;
  if (offscreen && !path.empty()) offscreen->SavePng(path);
  float waited = 0;
  while (!engine::Files::Exists(screenshotName) && waited < kGiveUpAfter) {
    co_await engine::WaitForSecondsRealtime{kPollInterval};
    waited += kPollInterval;
  }
  bool captured = engine::Files::Exists(screenshotName);
  if (!captured) engine::Log::Warning("share: no screenshot could be taken; sharing the text alone");
  shares.push_back({text, captured ? path : ""});
  if (after) after();
}
