/*
 * Captures the screen to a file and hands that file to the platform's share sheet. Both share
 * methods ask the render module for a capture, fill a ShareRequest with the path the file will
 * have, and start delayedShare, which polls until the file exists or the wait runs out. The file's
 * existence is the signal between capture and sharing, so the capture, the request and the routine
 * must agree on its name.
 */
#include "services/sdk/native_share_tool.h"

#include <cstdio>

#include "core/helpers/date_time.h"
#include "engine/core/log.h"
#include "engine/render/render_module.h"
#include "engine/render/camera.h"
#include "engine/scene/templates.h"
#include "engine/storage/filesystem.h"

int NativeShareTool::width() const { return engine::Screen::width(); }
int NativeShareTool::height() const { return engine::Screen::height(); }

void NativeShareTool::ShareScreenshotWithText(std::string text, std::function<void()> after) {
  std::string path = engine::Files::PathFor(ScreenshotName);
  // delayedShare takes an existing file as a finished capture, so a leftover one would be shared
  // in place of the new picture.
  if (engine::Files::Exists(ScreenshotName)) engine::Files::Delete(ScreenshotName);
  if (engine::RenderModule* render = engine::RenderModule::Current()) render->CaptureScreenshot(ScreenshotName);
  ShareRequest request{std::move(text), path, "", "", kPngType, true, ""};
  // No routine starts on an inactive tool, so the action runs here; otherwise the caller would
  // never get it.
  if (!isActiveAndEnabled()) {
    engine::Log::Warning("share: the share tool is inactive; nothing was shared");
    if (after) after();
    return;
  }
  StartRoutine(delayedShare(ScreenshotName, std::move(request), std::move(after)));
}

// With the default name, 31 January 2026 at 09:05:07 gives "31-01-2026_09-05-07_screenshot.png".
std::string NativeShareTool::TimedName(int year, int month, int day, int hour, int minute, int second) const {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d-%02d-%04d_%02d-%02d-%02d_", day, month, year, hour, minute, second);
  return stamp + ScreenshotName;
}

void NativeShareTool::Screenshot() {
  DateTime now = DateTime::Now();
  std::string name = TimedName(now.Year(), now.Month(), now.Day(), now.Hour(), now.Minute(), now.Second());
  if (engine::RenderModule* render = engine::RenderModule::Current()) render->CaptureScreenshot(name);
  ShareRequest request{"Test text", engine::Files::PathFor(name), "", "Test subject.", kPngType, true,
                       "Select sharing app"};
  if (isActiveAndEnabled()) StartRoutine(delayedShare(name, std::move(request), nullptr));
}

void NativeShareTool::Clear_SavedScreenShots() {
  for (const std::string& name : engine::Files::fs().List(engine::Files::DataDir()))
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) engine::Files::Delete(name);
}

// The arguments are taken by value because the routine runs on after its caller has returned.
engine::Routine NativeShareTool::delayedShare(std::string name, ShareRequest request, std::function<void()> after) {
  float waited = 0;
  while (!engine::Files::Exists(name) && waited < kGiveUpAfter) {
    co_await engine::WaitForSecondsRealtime{kPollInterval};
    waited += kPollInterval;
  }
  if (engine::Files::Exists(name))
    ShareSheet::Current().Share(request);
  else
    engine::Log::Warning("share: no screenshot appeared within 2 s; nothing was shared");
  if (after) after();
}

void NativeShareTool::Register() {
  engine::ComponentRegistry::Register<NativeShareTool>("NativeShareTool")
      .Field("ScreenshotName", &NativeShareTool::ScreenshotName);
}
