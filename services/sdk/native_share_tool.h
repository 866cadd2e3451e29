// NativeShareTool: shares a screenshot with a text through the platform's share sheet.
// This machine has no share sheet: the stand-in captures the frame into its picture file
// in the data folder (when the renderer keeps frames, as headless runs do), records the
// text and the picture as the last share, and runs the after-action. A capture that
// never appears is given up after a while, so the after-action always runs.
#pragma once

#include <functional>
#include <string>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"

class NativeShareTool : public engine::Component {
 public:
  static constexpr float kPollInterval = 0.05f;
  static constexpr float kGiveUpAfter = 2;

  std::string screenshotName = "share.png";

  struct Shared {
    std::string text;
    std::string picture;  // full path, "" when no picture could be taken
  };
  // The shares made in this run, oldest first (what the share sheet would have shown).
  static inline std::vector<Shared> shares;

  void ShareScreenshotWithText(std::string text, std::function<void()> after);

 private:
  engine::Routine ShareRoutine(std::string text, std::function<void()> after);
};
