/*
 * Runs rewarded-video requests one at a time. Play starts an id or queues it, Update counts the
 * time, and Next takes the following id or hides the screen. A non-empty playing_ marks the screen
 * as busy. Results go out through Deliver after the id has been taken out of this state.
 */
#include "menus/sponsor/sponsor_screen.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/menu/menu_controller.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/localize.h"
#include "services/sdk/mar_receive.h"

namespace {
// The rewarded-video result of one request, as a host delivers it.
void Deliver(const std::string& requestId, const char* result) {
  nlohmann::json reply{{"type", MarReceive::FromAndroid::onResult}, {"msg", result}, {"id", requestId}};
  MarReceive::Deliver(reply.dump());
}
}  // namespace

bool SponsorScreen::Play(const std::string& requestId) {
  SponsorScreen* screen = MenuController::GetMenu<SponsorScreen>();
  if (!screen) return false;
  if (!screen->playing_.empty()) {
    screen->waiting_.push_back(requestId);
    return true;
  }
  screen->playing_ = requestId;
  screen->elapsed_ = 0;
  // No real count is -1, so the first ShowSecondsLeft of a video writes the text whatever was
  // shown before.
  screen->shownSeconds_ = -1;
  screen->ShowSecondsLeft();
  MenuController::ShowMenu<SponsorScreen>();
  return true;
}

void SponsorScreen::Start() {
  engine::Handle<SponsorScreen> self(this);
  if (closeButton) closeButton->AddListener([self] {
    if (SponsorScreen* s = self.Get()) s->Close();
  });
}

// Sends no result itself; the "0" answers come from OnDisable.
void SponsorScreen::Close() { MenuController::HideMenu<SponsorScreen>(); }

void SponsorScreen::Update() {
  if (playing_.empty()) return;
  // Unscaled time keeps the countdown running while the game's time scale is slowed or zero.
  elapsed_ += engine::Time::unscaledDeltaTime();
  ShowSecondsLeft();
  if (elapsed_ < kSeconds) return;
  // Next clears playing_, so the id is copied first. Advancing before delivering means that hiding
  // the screen finds no finished video left to forfeit.
  std::string finished = playing_;
  Next();
  Deliver(finished, "1");
}

void SponsorScreen::Next() {
  playing_.clear();
  if (waiting_.empty()) {
    MenuController::HideMenu<SponsorScreen>();
    return;
  }
  playing_ = waiting_.front();
  waiting_.pop_front();
  elapsed_ = 0;
  shownSeconds_ = -1;
  ShowSecondsLeft();
}

void SponsorScreen::OnDisable() {
  // Hidden before the end: every video still playing or waiting is forfeited.
  std::deque<std::string> left = std::move(waiting_);
  // A moved-from deque has no guaranteed content, so it is emptied explicitly. The playing id then
  // goes to the front and is answered before the queued ones.
  waiting_.clear();
  if (!playing_.empty()) left.push_front(playing_);
  playing_.clear();
  for (const std::string& id : left) Deliver(id, "0");
}

void SponsorScreen::ShowSecondsLeft() {
  float left = std::max(0.0f, kSeconds - elapsed_);
  if (engine::UiImage* fill = progressFill.Get()) fill->SetFillAmount(std::min(1.0f, elapsed_ / kSeconds));
  // Rounded up: with 4.2 s left it shows 5, with 0.7 s left 1, and 0 only at the end. The bar
  // moves at each call, the text only when this number changes.
  int seconds = static_cast<int>(std::ceil(left));
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  if (engine::Text* t = countdownText.Get())
    if (auto* params = t->gameObject().GetComponent<engine::LocalizationParams>())
      params->SetParameterValue("SECONDS", std::to_string(seconds));
}

void SponsorScreen::Register() {
  MenuBase<SponsorScreen>::Register("SponsorScreen")
      .Field("countdownText", &SponsorScreen::countdownText)
      .Field("progressFill", &SponsorScreen::progressFill)
      .Field("closeButton", &SponsorScreen::closeButton);
}
