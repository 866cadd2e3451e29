// NativeShareTool: shares a screenshot with a text through the platform's share sheet.
// The share buttons hand it a text and an action; it captures the screen into
// ScreenshotName in the data folder (written after the frame, under a temporary name
// that takes the real one when the file is whole), waits for the file, opens the share
// sheet with the text and the picture, then runs the action.
//
// A capture that never appears is given up after kGiveUpAfter seconds: no sheet opens
// (there is no picture to share), a warning is logged and the action still runs, so the
// caller's screen comes back.
#pragma once

#include <functional>
#include <string>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "services/device/share_sheet.h"

class NativeShareTool : public engine::Component {
 public:
  static constexpr float kPollInterval = 0.05f;  // real seconds
  static constexpr float kGiveUpAfter = 2;
  static constexpr const char* kPngType = "image/png";

  std::string ScreenshotName = "screenshot.png";

  // The screen size in pixels.
  int width() const;
  int height() const;

  // Deletes an older capture, asks for a new one and shares it with the text once it
  // exists; after runs right after the sheet is asked (not when it closes).
  void ShareScreenshotWithText(std::string text, std::function<void()> after);
  // The second share road: a capture named after the local time, shared with fixed
  // test texts.
  void Screenshot();
  // Deletes every ".png" file of the data folder.
  static void Clear_SavedScreenShots();

  // "dd-MM-yyyy_HH-mm-ss_" + ScreenshotName for a local time.
  std::string TimedName(int year, int month, int day, int hour, int minute, int second) const;

  static void Register();

 private:
  engine::Routine delayedShare(std::string name, ShareRequest request, std::function<void()> after);
};
