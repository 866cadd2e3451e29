// SponsorScreen: the desktop game's rewarded video. There is no ad network on this
// machine: a rewarded video is this short sponsor panel, counting down kSeconds of real
// time with a bar. Staying to the end answers the video's request with "1" (the reward);
// closing it early (its button, the back key, anything that hides it) answers "0".
// Requests that come while one plays wait their turn.
#pragma once

#include <deque>
#include <string>

#include "core/menu/menu_base.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

class SponsorScreen : public MenuBase<SponsorScreen> {
 public:
  static constexpr float kSeconds = 5;

  engine::Handle<engine::Text> countdownText;
  engine::Handle<engine::UiImage> progressFill;
  engine::Handle<engine::Button> closeButton;

  // Plays the sponsor panel for the video request of that id (queued behind the one
  // playing). False when there is no sponsor screen to show.
  static bool Play(const std::string& requestId);
  // The id of the request being played, "" when none.
  const std::string& playing() const { return playing_; }
  float secondsLeft() const { return playing_.empty() ? 0 : kSeconds - elapsed_; }
  void Close();

  static void Register();

 protected:
  void Start() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Next();
  void Answer(const char* result);
  void ShowSecondsLeft();

  std::deque<std::string> waiting_;
  std::string playing_;
  float elapsed_ = 0;
  int shownSeconds_ = -1;
};
