// The easter egg: a small tappable picture that wobbles now and then (in real time, so
// it wobbles in a paused game too). Tapping it shows EasterEggPopup, which takes the egg
// away and, when closed, pays the catalogue's easter-egg coins: they are credited and
// saved first, then fly from the popup to the top bar's coin counter.
#pragma once

#include "core/menu/menu_base.h"
#include "engine/routine/routine.h"
#include "engine/ui/events.h"

namespace engine {
class Button;
}

class EasterEgg : public engine::Component, public engine::PointerClickHandler {
 public:
  static constexpr float kFirstSwingDegrees = 30;
  static constexpr float kFirstSwingSeconds = 1;
  static constexpr int kSwings = 6;
  static constexpr float kPauseSeconds = 0.5f;

  // One round of swings: target angles (degrees) and durations (seconds) for a
  // direction of +1 or -1.
  struct Swing {
    float target, duration;
  };
  static std::vector<Swing> Round(float direction);

  void OnPointerClick(const engine::UiPointerEvent& e) override;

  static void Register();

 protected:
  void Start() override;

 private:
  engine::Routine Wobble();
};

class EasterEggPopup : public MenuBase<EasterEggPopup> {
 public:
  static constexpr int kCoinsPerSprite = 5;

  engine::Handle<engine::Button> okButton;
  // The egg that was tapped; it goes when the popup shows.
  static inline engine::Handle<engine::GameObject> egg;

  static void Register();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool pays_ = false;  // shown and not yet closed
};
