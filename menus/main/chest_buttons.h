// The main menu's chest buttons. They present a chest's state only: its fill, the
// "ready" look, the countdown of the video chest, and two attention loops that run while
// the chest can be opened: a light streak sweeping across and a shake of the button.
// The main menu sets their sprite and counter and handles their presses.
//
//   ProgressChestButton  one for the PvP chest, one for the adventure chest
//   VideoChestButton     opens for a rewarded video once its waiting time has run out
#pragma once

#include <string>

#include "core/types/shared_types.h"
#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
class Button;
class Text;
class UiImage;
}  // namespace engine
class CountText;
class TimeSpan;

// What the two chest buttons share: the sheen and shake loops while openable.
class ChestButtonLoops : public engine::Component {
 public:
  static constexpr float kSheenSweepSeconds = 0.6f;
  static constexpr float kShakeDegrees = 35;

  float sheenAnimationInterval = 5;
  float shakeAnimationTime = 1;
  float shakeAnimationInterval = 5;
  bool openable = false;
  engine::Handle<engine::Button> button;
  engine::Handle<engine::GameObject> openableSheen;
  engine::Vec2 sheenOriginalPosition{-200, 25};

  // The button's angle t seconds into a shake: between -7 and +3.5 degrees.
  static float ShakeAngle(float t);
  // How many times the loops were started (each start runs one sheen and one shake loop).
  int loopStarts() const { return loopStarts_; }

 protected:
  void OnEnable() override;
  void StartLoops();

 private:
  engine::Routine SheenLoop();
  engine::Routine ShakeLoop();
  void SetAngle(float degrees);
  engine::RoutineHandle sheen_, shake_;
  int loopStarts_ = 0;
};

class ProgressChestButton : public ChestButtonLoops {
 public:
  ChestProgressionType type = ChestProgressionType::Pvp;  // "progressionType" in screen files
  engine::Handle<engine::UiImage> progressImage;
  engine::Handle<engine::GameObject> progressFull;
  engine::Handle<CountText> progressText;
  engine::Handle<engine::GameObject> starAnimationTarget;
  engine::Handle<engine::GameObject> openableIcon;
  engine::Handle<engine::Text> openableText;

  // fill = chest points / points needed: the bar while below 1, else the full look.
  void SetProgress(float fill);
  void SetOpenable(bool value);

  static void Register();
};

class VideoChestButton : public ChestButtonLoops {
 public:
  static constexpr const char* kFreeTerm = "Free";

  engine::Handle<engine::Text> timeText;

  VideoChestButton() { openable = true; }
  void SetOpenable(bool value);
  // The countdown as shown: "mm:ss" below an hour, "h:mm:ss" from an hour on.
  static std::string FormatWait(const TimeSpan& remaining);
  // Reads the video chest's next open time against the local time now.
  void UpdateTimer();

  static void Register();

 protected:
  void FixedUpdate() override { UpdateTimer(); }
};
