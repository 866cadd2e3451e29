/*
 * Keeps the egg wobbling until it is tapped, then trades it for coins through the popup. The tap
 * puts the egg in a static handle before asking for the popup, since the popup's OnEnable takes it
 * from there, destroys it and empties the handle. OnDisable makes the payment, so the coins come
 * on closing, not on tapping.
 */
#include "menus/popups/easter_egg.h"

#include <cmath>

#include "core/catalogue/variables.h"
#include "core/currency/animated_currency_controller.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/tween/easing.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"

std::vector<EasterEgg::Swing> EasterEgg::Round(float direction) {
  std::vector<Swing> swings;
  float target = kFirstSwingDegrees * direction, duration = kFirstSwingSeconds;
  for (int i = 1; i <= kSwings; ++i) {
    duration /= static_cast<float>(i);
    target = -target / static_cast<float>(i);
    swings.push_back({target, duration});
  }
  return swings;
}

void EasterEgg::Start() { StartRoutine(Wobble()); }

engine::Routine EasterEgg::Wobble() {
  for (;;) {
    float direction = engine::Random::Presentation().Value() < 0.5f ? 1.0f : -1.0f;
    float from = transform().localRotation();
    for (const Swing& swing : Round(direction)) {
      for (float t = 0; t < swing.duration; t += engine::Time::unscaledDeltaTime()) {
        float eased = engine::Easing::EaseInOutSine(0, 1, t / swing.duration);
        transform().SetLocalRotation(engine::Mathf::LerpAngle(from, swing.target, eased));
        co_await engine::NextFrame{};
      }
      // The loop stops before t reaches the duration, so the exact target is set here and the next
      // swing starts from it.
      transform().SetLocalRotation(swing.target);
      from = swing.target;
    }
    co_await engine::WaitForSecondsRealtime{kPauseSeconds};
  }
}

void EasterEgg::OnPointerClick(const engine::UiPointerEvent&) {
  EasterEggPopup::egg = &gameObject();
  MenuController::ShowMenu<EasterEggPopup>();
}

void EasterEggPopup::Start() {
  if (okButton) okButton->AddListener([] { MenuController::HideMenu<EasterEggPopup>(); });
}

void EasterEggPopup::OnEnable() {
  pays_ = true;
  if (engine::GameObject* tapped = egg.Get()) engine::Destroy(tapped);
  egg.Reset();
}

void EasterEggPopup::OnDisable() {
  // OnEnable raises the flag and this method lowers it, so a disable with no showing before it
  // pays nothing.
  if (!pays_) return;
  pays_ = false;
  int coins = Variables::instance().easterEggCoins;
  if (coins <= 0) return;
  // Credited and saved before anything flies: a flight cut short loses nothing.
  PlayerDataManager::AddCoins(coins, false, false);
  TankPrefs::Save();
  MenuController::UpdateTopMenu();
  // The middle of the viewport serves as the start when there is no rect or camera to work out the
  // popup's own place.
  engine::Vec3 from{0.5f, 0.5f, 0};
  engine::Camera* camera = MenuController::UICamera();
  if (auto* rt = GetComponent<engine::RectTransform>(); rt && camera) {
    engine::Vec2 centre = rt->WorldPivot();
    from = camera->WorldToViewportPoint({centre.x, centre.y, 0});
  }
  AnimatedCurrencyController::AnimateCoins(coins, from, MenuController::TotalCoinsPositionViewport(), kCoinsPerSprite,
                                           nullptr, nullptr, true);
}

void EasterEgg::Register() { engine::ComponentRegistry::Register<EasterEgg>("EasterEgg"); }

void EasterEggPopup::Register() {
  MenuBase<EasterEggPopup>::Register("EasterEggPopup").Field("okButton", &EasterEggPopup::okButton);
}
