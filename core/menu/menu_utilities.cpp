// Shared menu operations that leave the stack alone: delayed actions, country flags,
// profile pictures by social id and the VIP colour effect on a label.
#include "core/menu/menu_controller.h"
#include "core/types/country_code.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/net/http_client.h"
#include "engine/net/image_decode.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace {

// The helpers work on the menu controller's singleton or on a widget the caller passes in.
// Anything that takes longer than one call runs as a coroutine: the delay is started on the
// controller, the VIP effect on a component the caller chooses. The picture and label routines
// hold their widget through a handle and test it again after waiting, since it may be destroyed
// meanwhile.
const engine::Color kVipPaleYellow{1, 1, 141.0f / 255.0f, 1};
const engine::Color kVipWhite{1, 1, 1, 1};
const engine::Color kVipOrange{1, 141.0f / 255.0f, 39.0f / 255.0f, 1};
constexpr float kVipPhaseSeconds = 1;

}  // namespace

// ---- Delay ---------------------------------------------------------------------------

void MenuController::Delay(float seconds, std::function<void()> action) {
  MenuController* c = instance.Get();
  if (!c) {
    engine::Log::Warning("MenuController.Delay: no menu controller; the action is dropped");
    return;
  }
  c->StartRoutine(c->DelayRoutine(seconds, std::move(action)));
}

engine::Routine MenuController::DelayRoutine(float seconds, std::function<void()> action) {
  co_await engine::WaitForSeconds{seconds};
  // An empty function is skipped, because calling one throws.
  if (action) action();
}

// ---- Country flags -------------------------------------------------------------------

void MenuController::SetCountryFlag(const std::string& countryCode, engine::UiImage* flagImage) {
  if (!flagImage || !instance) return;
  const FlagData& data = instance->flagData;
  CountryCode code{};
  // An empty code, or one that names no enumerator, falls through to the unknown flag at the end.
  if (!countryCode.empty() && EnumFromName(countryCode, code)) {
    size_t index = static_cast<size_t>(code);
    // The flag list is data and may be shorter than the enumeration or have gaps, so both the
    // index and the sprite are checked.
    if (index < data.flags.size() && data.flags[index].sprite) {
      flagImage->SetSprite(data.flags[index].sprite);
      return;
    }
  }
  flagImage->SetSprite(data.unknownFlag);
}

// ---- Profile pictures ----------------------------------------------------------------

std::string MenuController::ProfilePictureAddress(const std::string& facebookId) {
  // With no controller the base is empty, and so is the result; SetFacebookProfilePhoto takes that
  // as a reason to stop.
  std::string base = instance ? instance->profilePictureAddress : std::string();
  if (base.empty()) return {};
  return base + engine::Http::Escape(facebookId) + "/picture?type=square";
}

// Both parameters are taken by value so that they live in the coroutine frame; a reference could
// dangle once the routine is suspended.
engine::Routine MenuController::SetFacebookProfilePhoto(std::string facebookId, engine::Handle<engine::UiImage> image) {
  if (facebookId.empty()) {
    if (image && instance) image->SetSprite(instance->defaultProfilePicture);
    co_return;
  }
  std::string address = ProfilePictureAddress(facebookId);
  if (address.empty()) co_return;  // no picture service configured: the image stays as it is
  std::shared_ptr<engine::WebRequest> request = engine::Http::Get(address);
  // Polled frame by frame (a lambda temporary inside co_await is destroyed twice by GCC 12).
  while (!request->isDone()) co_await engine::NextFrame{};
  // A failed download leaves the image as it was; the default picture is set only for an empty id.
  if (!request->error().empty() || !image) co_return;
  auto picture = std::make_shared<engine::Image>();
  std::string error;
  if (!engine::DecodeImage(request->body(), *picture, error)) co_return;
  image->SetSprite(engine::SpriteFromImage(std::move(picture), "profile:" + facebookId));
  image->gameObject().SetActive(true);
}

// ---- VIP effect ----------------------------------------------------------------------

void MenuController::AnimateVipGradient(engine::Text* textComponent, engine::Component* runner) {
  if (!textComponent || !runner) return;
  runner->StartRoutine(AnimateVipGradientRoutine(engine::Handle<engine::Text>(textComponent)));
}

// Repeats until the label is gone; there is no other way out of the loop.
engine::Routine MenuController::AnimateVipGradientRoutine(engine::Handle<engine::Text> text) {
  using engine::Color;
  if (!text) co_return;
  text->useCornerGradient = true;
  co_await engine::NextFrame{};
  if (!text) co_return;
  text->autoSize = false;
  // The second phase starts from the corner colours the first one ends on.
  for (bool phaseA = true;; phaseA = !phaseA) {
    // Unscaled time keeps the effect moving when game time is slowed or paused. The body runs at
    // least once per phase, as t starts at 0, so even a very long frame still reaches the wait
    // below.
    for (float t = 0; t < kVipPhaseSeconds; t += engine::Time::unscaledDeltaTime()) {
      engine::Text* label = text.Get();
      if (!label) co_return;
      float x = t / kVipPhaseSeconds;
      if (phaseA) {
        label->cornerTopLeft = Color::Lerp(kVipOrange, kVipWhite, x);
        label->cornerTopRight = Color::Lerp(kVipPaleYellow, kVipOrange, x);
        label->cornerBottomLeft = Color::Lerp(kVipWhite, kVipOrange, x);
        label->cornerBottomRight = Color::Lerp(kVipOrange, kVipWhite, x);
      } else {
        label->cornerTopLeft = Color::Lerp(kVipWhite, kVipOrange, x);
        label->cornerTopRight = Color::Lerp(kVipOrange, kVipWhite, x);
        label->cornerBottomLeft = Color::Lerp(kVipOrange, kVipPaleYellow, x);
        label->cornerBottomRight = Color::Lerp(kVipWhite, kVipOrange, x);
      }
      co_await engine::NextFrame{};
    }
  }
}
