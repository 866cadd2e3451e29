// The seven-day login calendar: day 1 to day 7 with their gems, the days already taken
// checked and today's cell labelled. OK pays today's amount; after a rewarded video the
// double button pays twice that. The profile pays when the popup closes, however it
// closes (the animations only move the shown number), so a show cut short loses nothing
// and pays once. The day index and its window are the profile's: the popup never opens,
// labels or pays while the index says the next day has not begun (-1).
#pragma once

#include <string>
#include <vector>

#include "core/menu/menu_base.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
class Button;
class Text;
class UiImage;
}  // namespace engine

// One cell of the calendar.
class RewardDay : public engine::Component {
 public:
  engine::Handle<engine::UiImage> checkmark;  // enabled when the day was taken
  engine::Handle<engine::Text> rewardAmount;
  engine::Handle<engine::Text> dayText;
  // The cell's face, and its sprites for today and the other days ("" keeps it).
  engine::Handle<engine::UiImage> background;
  std::string daySprite, todaySprite;

  // Shows "Day n" (the localized term with DAY_NUMBER) or "Today".
  void SetDay(int number, bool today);
  void SetChecked(bool checked);

  static void Register();
};

class RewardCalendarPopup : public MenuBase<RewardCalendarPopup> {
 public:
  static constexpr float kShowDelay = 0.25f;       // after the main menu becomes the top
  static constexpr float kCheckmarkWait = 1.0f;    // before the cell's check mark comes up
  static constexpr float kCheckmarkScaleTime = 0.25f;
  static constexpr float kCloseWait = 1.0f;        // after it, before the popup closes

  engine::Handle<engine::Button> dailyRewardOkButton;
  engine::Handle<engine::Button> doubleRewardButton;
  std::vector<engine::Handle<RewardDay>> rewardDays;  // day 1 first
  engine::RoutineHandle rewardRoutine, doubleRewardRoutine;
  bool isDoubleReward = false;

  // The index this showing labelled and will pay (-1: none).
  int shownIndex() const { return shownIndex_; }

  // The main menu's call when it becomes the top screen: while a daily bonus is due and
  // the privacy policy was agreed, the popup comes up kShowDelay seconds later.
  static void ShowWhenDue();
  // True when the popup would open now: a bonus is due, the policy was agreed and the
  // day index is a day (not -1).
  static bool IsDue();

  // OK: the single payment's animation.
  void OnOk();
  // The double button: a rewarded video, and on its success the doubled animation.
  void OnDouble();

  static void Register();

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine PaymentRoutine(int multiplier);
  engine::Routine CheckmarkRoutine(engine::Handle<RewardDay> day);
  void Fill();

  int shownIndex_ = -1;
};
