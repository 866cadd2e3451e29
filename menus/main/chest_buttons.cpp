/*
 * Drives the two attention loops of the chest buttons and keeps their progress, count and
 * countdown up to date. The flag openable ties it together: the setters and UpdateTimer write it,
 * and both loops read it before each pass. ProgressChestButton gets its state pushed in through
 * SetProgress, while VideoChestButton works its state out from the clock at each fixed step. Loops
 * start when a setter turns the flag on for an active button, or in OnEnable when the flag is
 * already set. The Register functions bind the members to the names used in screen files.
 */
#include "menus/main/chest_buttons.h"

#include <cmath>
#include <cstdio>

#include "core/currency/animated_currency_controller.h"
#include "core/helpers/date_time.h"
#include "core/player/player_data_manager.h"
#include "engine/core/time.h"
#include "engine/i18n/localization.h"
#include "engine/scene/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "menus/widgets/ui_animations.h"
#include "services/sdk/pelmar_ad_manager.h"

namespace {

// ShakeAngle divides the time by this, so a swing of 0.3 up and 0.3 back takes 0.6 * 0.2 = 0.12 s.
constexpr float kShakeSwingSeconds = 0.2f;
constexpr float kShakeSwing = 0.3f;
constexpr float kShakeOffset = 0.2f;

// An unset handle is skipped, so a screen may leave the part out.
void Show(const engine::Handle<engine::GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}

}  // namespace

// ---- The loops -------------------------------------------------------------------------

float ChestButtonLoops::ShakeAngle(float t) {
  // PingPong runs 0 to 0.3 and back, and the offset moves that to -0.2..0.1. At t = 0 the angle is
  // -0.2 * 35 = -7 degrees; at t = 0.06 s it is 0.1 * 35 = 3.5.
  return (engine::Mathf::PingPong(t / kShakeSwingSeconds, kShakeSwing) - kShakeOffset) * kShakeDegrees;
}

// An earlier sweep may have stopped part way, so the streak goes back to its start before the
// loops begin again.
void ChestButtonLoops::OnEnable() {
  if (openableSheen) PlaceLocal(*openableSheen, sheenOriginalPosition);
  if (openable) StartLoops();
}

void ChestButtonLoops::StartLoops() {
  // A loop still finishing its pass from an earlier start gives way to the new one.
  sheen_.Stop();
  shake_.Stop();
  // A shake stopped in mid-swing leaves the button tilted, so the angle is reset here.
  SetAngle(0);
  sheen_ = StartRoutine(SheenLoop());
  shake_ = StartRoutine(ShakeLoop());
  ++loopStarts_;
}

void ChestButtonLoops::SetAngle(float degrees) {
  if (engine::Button* b = button.Get()) b->transform().SetLocalRotation(degrees);
}

engine::Routine ChestButtonLoops::SheenLoop() {
  // The flag is read between passes: when it turns false, the sweep and the wait in progress still
  // finish first.
  while (openable) {
    co_await SweepSheen(openableSheen, sheenOriginalPosition, kSheenSweepSeconds);
    co_await engine::WaitForSeconds{sheenAnimationInterval};
  }
}

engine::Routine ChestButtonLoops::ShakeLoop() {
  while (openable) {
    for (float t = 0; t < shakeAnimationTime; t += engine::Time::deltaTime()) {
      SetAngle(ShakeAngle(t));
      co_await engine::NextFrame{};
    }
    // The last angle of a shake depends on the frame times and is rarely 0, so the button is
    // levelled before the pause.
    SetAngle(0);
    co_await engine::WaitForSeconds{shakeAnimationInterval};
  }
}

// ---- ProgressChestButton ---------------------------------------------------------------

void ProgressChestButton::SetProgress(float fill) {
  if (engine::UiImage* bar = progressImage.Get()) {
    bar->SetFillAmount(fill);
    bar->gameObject().SetActive(fill < 1);
  }
  // A fill of exactly 1 hides the bar and makes the chest openable in the same call, so the bar
  // and the full look are not shown together.
  SetOpenable(fill >= 1);
}

// The look and the number are refreshed even when the flag stays the same, because the count can
// go from 1 to 2 while the chest is openable. The loops start only when the flag turns on.
void ProgressChestButton::SetOpenable(bool value) {
  Show(progressFull, value);
  Show(openableIcon, value);
  if (engine::Text* text = openableText.Get()) {
    // Points beyond one chest's need count too: this can be 2 or more.
    float chests = PlayerDataManager::GetChestProgressPercentage(type);
    // Rounded down to whole chests: 2.4 shows "2", and a negative value shows "0".
    text->SetText(std::to_string(static_cast<int>(std::floor(std::max(0.0f, chests)))));
  }
  if (openable == value) return;
  openable = value;
  // An inactive button just keeps the flag, and OnEnable starts its loops later.
  if (value && isActiveAndEnabled()) StartLoops();
}

// ---- VideoChestButton ------------------------------------------------------------------

void VideoChestButton::SetOpenable(bool value) {
  if (openable == value) return;
  openable = value;
  if (value && isActiveAndEnabled()) StartLoops();
}

std::string VideoChestButton::FormatWait(const TimeSpan& remaining) {
  int64_t total = static_cast<int64_t>(std::floor(remaining.TotalSeconds()));
  total = std::max<int64_t>(0, total);
  char out[32];
  int64_t hours = total / 3600, minutes = total / 60 % 60, seconds = total % 60;
  if (hours > 0) std::snprintf(out, sizeof out, "%lld:%02d:%02d", static_cast<long long>(hours), static_cast<int>(minutes), static_cast<int>(seconds));
  else std::snprintf(out, sizeof out, "%02d:%02d", static_cast<int>(minutes), static_cast<int>(seconds));
  return out;
}

void VideoChestButton::UpdateTimer() {
  PelmarAdManager* ads = PelmarAdManager::Instance();
  if (!ads) return;
  TimeSpan remaining = ads->GetVideoChestNextOpenTime() - DateTime::Now();
  // Stored only: a loop stops at its next pass, and they start again when the button is
  // enabled again.
  std::string text;
  // Compared in ticks, not whole seconds: with half a second left the text reads "00:00" and the
  // chest is still closed.
  if (remaining.Ticks() <= 0) {
    openable = true;
    text = engine::Localization::Get(kFreeTerm);
  } else {
    openable = false;
    text = FormatWait(remaining);
  }
  // Written only when it changes; "Free" follows a change of language at the next step.
  if (engine::Text* t = timeText.Get(); t && t->text() != text) t->SetText(std::move(text));
}

// ---- Registration ----------------------------------------------------------------------

namespace {

// Binds the loop settings for either button class, so both use the same names in screen files.
template <typename T>
void LoopFields(engine::ComponentType<T>& type) {
  // The members are the shared base's: named with their value types, they convert.
  type.template Field<float>("sheenAnimationInterval", &T::sheenAnimationInterval)
      .template Field<float>("shakeAnimationTime", &T::shakeAnimationTime)
      .template Field<float>("shakeAnimationInterval", &T::shakeAnimationInterval)
      .template Field<bool>("openable", &T::openable)
      .template Field<engine::Handle<engine::Button>>("button", &T::button)
      .template Field<engine::Handle<engine::GameObject>>("openableSheen", &T::openableSheen)
      .template Field<engine::Vec2>("sheenOriginalPosition", &T::sheenOriginalPosition);
}

}  // namespace

void ProgressChestButton::Register() {
  auto type = engine::ComponentRegistry::Register<ProgressChestButton>("ProgressChestButton");
  LoopFields(type);
  type.Field("progressImage", &ProgressChestButton::progressImage)
      .Field("progressFull", &ProgressChestButton::progressFull)
      .Field("progressText", &ProgressChestButton::progressText)
      .Field("starAnimationTarget", &ProgressChestButton::starAnimationTarget)
      .Field("openableIcon", &ProgressChestButton::openableIcon)
      .Field("openableText", &ProgressChestButton::openableText)
      .Property("progressionType", [](ProgressChestButton& b, const nlohmann::json& j, engine::PropertyContext& ctx) {
        engine::ReadEnum(j, std::map<std::string, ChestProgressionType>{{"Pvp", ChestProgressionType::Pvp},
                                                                       {"Adventure", ChestProgressionType::Adventure}},
                         b.type, ctx);
      });
}

void VideoChestButton::Register() {
  auto type = engine::ComponentRegistry::Register<VideoChestButton>("VideoChestButton");
  LoopFields(type);
  type.Field("timeText", &VideoChestButton::timeText);
}
