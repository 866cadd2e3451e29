// The main menu's routines: the star flight into the chests, the adventure button's
// change of level look, the damped shake of the menu container, the event countdown
// and the unlock of the event panel. They run on the main menu's object and end when it
// is disabled.
#include <memory>

#include "core/audio/audio_map.h"
#include "core/catalogue/variables.h"
#include "core/currency/animated_currency_controller.h"
#include "core/helpers/extensions.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/particles.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "menus/main/chest_buttons.h"
#include "menus/main/main_menu.h"
#include "menus/widgets/field_holders.h"
#include "menus/widgets/ui_animations.h"
#include "services/backend/backend_manager.h"

namespace {

engine::Vec3 ViewportOf(engine::GameObject* node) {
  if (!node) return {};
  if (auto* rect = node->GetComponent<engine::RectTransform>()) return rect->ViewportPosition();
  return {};
}

// Plays nothing when the list is missing or empty. That check also guards the index: on an empty
// list size() - 1 would wrap round to a huge number. With two clips, variants 0, 1 and 2 play
// clips 0, 1 and 1.
void PlayUiSound(std::string_view name, size_t variant = 0, float delay = 0) {
  const auto* list = AudioMap::instance().List(name);
  if (!list || list->empty()) return;
  // A list shorter than the variants asked for plays its last entry.
  const auto& clip = (*list)[std::min(variant, list->size() - 1)];
  AudioMap::PlayClipAt(&clip, {}, AudioMap::instance().uiMixerGroup, delay);
}

void PlayFirstFlash(engine::GameObject& under) {
  if (AnimateFlash* flash = under.GetComponentInChildren<AnimateFlash>()) flash->Play();
}

}  // namespace

// The sum is cast before dividing, since integer division would give 0 until the chest is full: 40
// + 10 of 100 points gives 0.5. The result is not capped, so 95 + 10 of 100 gives 1.05.
float MainMenu::TickFill(int startCount, int value, int pointsNeeded) {
  if (pointsNeeded <= 0) return 0;
  return static_cast<float>(startCount + value) / static_cast<float>(pointsNeeded);
}

// Called from the tick callback in AddStars. startCount is the total before this star, and the
// callback adds value to it afterwards; adding it here too would count the star twice.
void MainMenu::ChestTick(ProgressChestButton& chest, bool adventure, int startCount, int value) {
  chest.SetProgress(TickFill(startCount, value, Variables::instance().GetChestPointsNeeded(chest.type)));
  if (chest.progressText) chest.progressText->Tick(value);
  PlayFirstFlash(chest.gameObject());
  PlayUiSound("progressBarTick");
  MenuController::UpdateTopMenu();
  if (adventure) StartRoutine(AnimateFadeMapChange());
}

// An endless poll of starsToAdd, run as one routine so that the modes take turns: the waits and
// glow of one mode finish before the next is looked at. Stars queued during those waits join the
// flight, as the count is read only after them.
engine::Routine MainMenu::AddStars() {
  auto calendarDue = [] { return CalendarDue(); };
  while (true) {
    for (int m = 0; m < static_cast<int>(GameMode::Count); ++m) {
      if (starsToAdd[static_cast<size_t>(m)] <= 0) continue;
      // The flight follows the daily calendar.
      co_await engine::WaitWhile{calendarDue};
      co_await engine::WaitForSeconds{kStarFlightWait};
      GameMode mode = static_cast<GameMode>(m);
      bool adventure = mode == GameMode::Adventure;
      GameModeButton* button = adventure                   ? playAdventureButton.Get()
                               : mode == GameMode::Arena    ? play1V1Button.Get()
                               : mode == GameMode::Arena2v2 ? play2V2Button.Get()
                                                            : nullptr;
      ProgressChestButton* chest = adventure ? adventureChest.Get() : pvpChest.Get();
      if (!button || !chest) {
        // Without this the entry would stay positive and every pass would wait kStarFlightWait for
        // it again, holding up the other modes.
        starsToAdd[static_cast<size_t>(m)] = 0;  // no button of that mode flies stars
        continue;
      }
      engine::Handle<ProgressChestButton> chestHandle(chest);
      engine::Vec3 target = ViewportOf(chest->starAnimationTarget.Get());

      // The glow sweeps over the button; the old level's look fades meanwhile.
      engine::Handle<engine::UiImage> glow = button->glow;
      if (glow) glow->gameObject().SetActive(true);
      if (adventure) {
        // The parts fade in the reverse of the order in which the new look drops in. At normal
        // speed the score box is gone by 0.25 s, the stage text by 0.32 s and the logo by 0.4 s,
        // all inside the 0.5 s sweep.
        auto old = GetAdventureButtonElements(adventureLogoLevel);
        StartRoutine(FadeElementOut(old[2], 0.15f, 0.1f));
        StartRoutine(FadeElementOut(old[1], 0.22f, 0.1f));
        StartRoutine(FadeElementOut(old[0], 0.26f, 0.14f));
      }
      for (float t = 0; t < kGlowSweepSeconds; t += engine::Time::deltaTime()) {
        // The factor 2 is 1 / kGlowSweepSeconds and has to change with it: t = 0.25 gives 0.5, the
        // middle of the path at y = 0.
        if (engine::UiImage* g = glow.Get())
          if (auto* rect = g->rectTransform()) rect->SetAnchoredPosition(engine::Vec2::Lerp(kGlowStart, kGlowEnd, 2 * t));
        co_await engine::NextFrame{};
      }
      if (engine::UiImage* g = glow.Get()) g->gameObject().SetActive(false);
      {
        for (AnimateFlash* flash : button->gameObject().GetComponentsInChildren<AnimateFlash>()) flash->Play();
        if (engine::ParticleSystem* sparkles = button->sparkleParticles.Get()) sparkles->Play();
      }

      chest = chestHandle.Get();
      if (!chest) continue;
      engine::Vec3 source = ViewportOf(button->starFlightStart.Get());
      int queued = starsToAdd[static_cast<size_t>(m)];
      // The battle has raised the chest's points already: the bar starts below them.
      auto arrived = std::make_shared<int>(PlayerDataManager::GetChestProgress(chest->type) - queued);
      engine::Handle<MainMenu> self(this);
      // The callback holds handles because the menu or chest may be gone when a star lands, and
      // shares arrived so that the total carries over from star to star. With 30 points in the
      // profile and 12 queued it starts at 18; ticks of 5, 5 and 2 bring the bar to 23, 28 and 30.
      auto tick = [self, chestHandle, adventure, arrived](int value) {
        MainMenu* menu = self.Get();
        ProgressChestButton* c = chestHandle.Get();
        if (!menu || !c) return;
        menu->ChestTick(*c, adventure, *arrived, value);
        *arrived += value;
      };
      if (adventure) AnimatedCurrencyController::AnimateSilverStars(queued, source, target, 1, nullptr, tick);
      else AnimatedCurrencyController::AnimateGoldenStars(queued, source, target, 1, nullptr, tick);
      starsToAdd[static_cast<size_t>(m)] = 0;
      ++starFlights_;
    }
    // Keeps the endless loop from spinning within one frame when nothing is queued.
    co_await engine::NextFrame{};
  }
}

// The element is taken by value because the routine outlives the caller's array. It runs on
// unscaled time, so the time scale does not affect it.
engine::Routine MainMenu::FadeElementOut(RectOpacityContainer element, float delay, float duration) {
  co_await engine::WaitForSecondsRealtime{delay};
  for (float t = 0; t < duration; t += engine::Time::unscaledDeltaTime()) {
    float f = t / duration;
    for (const auto& image : element.images)
      if (engine::UiImage* i = image.Get()) i->color = engine::Color::Lerp(engine::Color::White(), Variables::Transparent, f);
    if (engine::Text* text = element.text.Get()) text->color = engine::Color(1, 1, 1, engine::Mathf::Lerp(1, 0, f));
    co_await engine::NextFrame{};
  }
  element.SetColor(Variables::Transparent);
}

// Brings in the selected level's look on an adventure star tick: logo, stage text and score box
// drop one after another, each taking 0.35 s plus a 0.1 s pause, about 1.35 s in all.
engine::Routine MainMenu::AnimateFadeMapChange() {
  auto elements = GetAdventureButtonElements(-1);
  for (int level = 0; level < static_cast<int>(adventureThemeLogos.size()); ++level)
    if (engine::Text* logo = adventureThemeLogos[static_cast<size_t>(level)].Get())
      logo->gameObject().SetActive(level == PlayerDataManager::GetSelectedLevel(GameMode::Adventure));
  for (const RectOpacityContainer& e : elements) {
    e.SetScale(2);
    e.SetColor(Variables::Transparent);
    e.SetActive(true);
  }
  static constexpr float kSoundDelays[3] = {0.16f, 0.2f, 0.15f};
  for (size_t i = 0; i < elements.size(); ++i) {
    const RectOpacityContainer& e = elements[i];
    PlayUiSound("logoHit", i, kSoundDelays[i]);
    for (float t = 0; t < kDropInSeconds; t += engine::Time::deltaTime()) {
      float f = t / kDropInSeconds;
      // Slow start, fast landing: halfway through, the eased value is 0.125 and the scale still
      // 1.875, while the colour is already half in.
      e.SetScale(engine::Mathf::Lerp(2, 1, engine::Easing::EaseInCubic(0, 1, f)));
      e.SetColor(engine::Color::Lerp(Variables::Transparent, engine::Color::White(), f));
      co_await engine::NextFrame{};
    }
    e.SetScale(1);
    e.SetColor(engine::Color::White());
    auto& random = engine::Random::Presentation();
    // Added rather than set, so kicks that overlap build up. A Value() of 0.9 adds 4 to an axis,
    // which CameraShakeRoutine turns into an offset of up to 12.
    cameraShake += engine::Vec2(random.Value() - 0.5f, random.Value() - 0.5f) * 10.0f;
    co_await engine::WaitForSeconds{0.1f};
  }
}

// Each fixed step takes the same share off the shake: with a dampening of 0.1, 10 becomes 9, then
// 8.1. The container's position is written on every step, so a position set elsewhere does not
// last.
engine::Routine MainMenu::CameraShakeRoutine() {
  while (true) {
    co_await engine::WaitForFixedUpdate{};
    cameraShake = engine::Vec2::Lerp(cameraShake, engine::Vec2::Zero(), Variables::instance().cameraShakeDampening);
    if (MenuController* menus = MenuController::instance.Get())
      if (engine::GameObject* container = menus->menuContainer.Get())
        if (auto* rect = container->GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition(cameraShake * 3.0f);
  }
}

// Nothing is compared until the server time is known. With a start at 100 and an end at 200, 99
// counts down to the start, 100 already counts as running and 200 as over, which ends the routine.
engine::Routine MainMenu::EventTimerRoutine() {
  auto synced = [] { return BackendManager::serverTimeSynced; };
  co_await engine::WaitUntil{synced};
  while (true) {
    DateTime now = BackendManager::serverSimulatedTime;
    if (now >= BackendManager::eventEndTime) {
      SetEventActive(false);
      if (eventTimerContainer) eventTimerContainer->SetActive(false);
      co_return;
    }
    // A countdown shows its box (the panel starts without one until the time is known).
    if (eventTimerContainer) eventTimerContainer->SetActive(true);
    if (now < BackendManager::eventStartTime) {
      if (eventTimerText) eventTimerText->SetText(Extensions::ToShortString(BackendManager::eventStartTime - now));
    } else if (PlayerDataManager::GetCurrentEventSeen()) {
      if (eventTimerText) eventTimerText->SetText(Extensions::ToShortString(BackendManager::eventEndTime - now));
      // A running event seen before shows its panel open.
      if (eventActiveContainer && !eventActiveContainer->gameObject().activeSelf() && !unlock_.IsRunning())
        SetEventActive(true);
    } else {
      if (eventTimerText) eventTimerText->SetText("0s");
      SetEventActive(true);
    }
    co_await engine::WaitForSeconds{kEventTimerStep};
  }
}

// The lock rattles, the bolt rises, then the panel is switched on while the inactive side fades
// and the lock shrinks. Handles are looked up again after each wait, as their objects may be gone
// by then; a missing part is skipped and the rest plays on.
engine::Routine MainMenu::EventUnlockRoutine() {
  ++unlockAnimations_;
  engine::RectTransform* lock = eventLockContainer.Get();
  if (lock) {
    lock->gameObject().SetActive(true);
    for (int i = 0; i < 4; ++i) {
      engine::Tweens::Rotate(lock->transform(), i % 2 == 0 ? 5.0f : -5.0f, 0.05f);
      co_await engine::WaitForSeconds{0.05f};
    }
    if ((lock = eventLockContainer.Get())) engine::Tweens::Rotate(lock->transform(), 0, 0.05f);
  }
  PlayUiSound("levelUnlock");
  if (engine::RectTransform* bolt = lockBoltTransform.Get()) {
    engine::Vec2 from = bolt->anchoredPosition();
    engine::Vec2 to = from + engine::Vec2(0, kBoltRise);
    for (float t = 0; t < 0.4f; t += engine::Time::deltaTime()) {
      if ((bolt = lockBoltTransform.Get()))
        bolt->SetAnchoredPosition(engine::Vec2::Lerp(from, to, engine::Easing::EaseOutExpo(0, 1, t / 0.4f)));
      co_await engine::NextFrame{};
    }
    if ((bolt = lockBoltTransform.Get())) bolt->SetAnchoredPosition(to);
  }
  if (eventActiveContainer) eventActiveContainer->gameObject().SetActive(true);
  engine::EaseParams elastic{1.2f, 0.3f};
  for (float t = 0; t < kLockDropSeconds; t += engine::Time::deltaTime()) {
    float f = t / kLockDropSeconds;
    if (engine::CanvasGroup* inactive = eventInactiveContainer.Get()) inactive->alpha = engine::Mathf::Lerp(1, 0, f);
    if ((lock = eventLockContainer.Get())) {
      float s = engine::Easing::Apply(engine::Ease::InElastic, 1, 0, f, elastic);
      lock->transform().SetLocalScale({s, s, 1});
    }
    co_await engine::NextFrame{};
  }
  if ((lock = eventLockContainer.Get())) lock->transform().SetLocalScale({0, 0, 1});
  // Its alpha is left near 0 and the lock's scale at 0, so showing the locked look again needs
  // both set back.
  if (engine::CanvasGroup* inactive = eventInactiveContainer.Get()) inactive->gameObject().SetActive(false);
}
