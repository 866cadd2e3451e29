/*
 * Flies currency icons across the UI from a fixed pool of images, and fills a text template with
 * running counts. The static calls reach the live controller through instance and pack their
 * arguments into settings; AnimateCurrencies then moves entries from the free list to the
 * in-flight list. One routine advances those entries each frame and returns them to the free list
 * when they land. An image is in use by at most one flight, so the pool size limits how many icons
 * fly at once. The controller must have been enabled first, because that sets instance, builds the
 * pool and starts the routine.
 */
#include "core/currency/animated_currency_controller.h"

#include <algorithm>
#include <climits>

#include "core/audio/audio_map.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/sprites.h"
#include "engine/scene/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace {

// Scales a point of the unit circle, so the offset is at most radius long, and keeps z at 0 so
// that icons scatter only in the canvas plane.
engine::Vec3 RandomInDisc(float radius) {
  engine::Vec2 p = engine::Random::Presentation().InsideUnitCircle() * radius;
  return {p.x, p.y, 0};
}

void PlayAtRequest(const char* name) {
  AudioMap::PlayClipAt(name, {0, 0, 0}, AudioMap::instance().uiMixerGroup, 0);
}

// Drops z, since an anchored position is two-dimensional, and leaves an image without a
// RectTransform where it is.
void Place(engine::UiImage& image, engine::Vec3 p) {
  if (auto* rt = image.GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition({p.x, p.y});
}

}  // namespace

// The controller enabled last becomes the one that the static calls use.
void AnimatedCurrencyController::OnEnable() {
  instance = this;
  StartAnimateRoutine();
}

// Each part is built only if it is absent, so the routine can be restarted without adding a second
// canvas, more images or more audio sources.
void AnimatedCurrencyController::BuildPoolObjects() {
  engine::GameObject& g = gameObject();
  if (!g.GetComponent<engine::Canvas>()) {
    auto* canvas = g.AddComponent<engine::Canvas>();
    canvas->sortingOrder = 1000;  // flights pass over every screen
    canvas->overrideSorting = true;
  }
  if (animatedCurrencyImages.empty()) {
    for (int i = 0; i < poolSize; ++i) {
      auto* child = engine::GameObject::Create("AnimatedCurrency" + std::to_string(i), &g.transform());
      auto* rt = child->AddComponent<engine::RectTransform>();
      // Anchoring to the bottom left corner makes an anchored position use the same origin as
      // ViewportToCanvas.
      rt->SetAnchors({0, 0});
      rt->SetSizeDelta({48, 48});
      auto* image = child->AddComponent<engine::UiImage>();
      // Keeps flying icons from blocking taps on the buttons under them.
      image->raycastTarget = false;
      child->SetActive(false);
      animatedCurrencyImages.emplace_back(image);
    }
  }
  if (sounds.empty())
    for (int i = 0; i < soundSources; ++i) {
      auto* s = g.AddComponent<engine::AudioSource>();
      s->SetOutput(AudioMap::instance().uiMixerGroup);
      s->SetRollOff(engine::AudioRollOff::None);
      sounds.emplace_back(s);
    }
}

// Does nothing while the routine runs, so flights under way survive a second call. Otherwise both
// lists are rebuilt from the images, which puts every image back in the free list.
void AnimatedCurrencyController::StartAnimateRoutine() {
  if (animateRoutine.IsRunning()) return;
  BuildPoolObjects();
  animatedCurrencies.clear();
  animatedCurrenciesInFlight.clear();
  for (auto& image : animatedCurrencyImages) {
    AnimatedCurrency entry;
    entry.image = image;
    animatedCurrencies.push_back(std::move(entry));
  }
  animateRoutine = StartRoutine(AnimateRoutine());
}

// Hides the icons in flight but leaves the lists as they are; StartAnimateRoutine clears and
// refills them.
void AnimatedCurrencyController::StopAnimateRoutine() {
  if (!animateRoutine.IsRunning()) return;
  for (auto& e : animatedCurrenciesInFlight)
    if (e.image) e.image->gameObject().SetActive(false);
  animateRoutine.Stop();
  animateRoutine = {};
}

// Turns a 0 to 1 viewport position into canvas units: (0.5, 0.5) on a 1920 by 1080 canvas gives
// (960, 540). Without a canvas it falls back to the screen size in pixels.
engine::Vec3 AnimatedCurrencyController::ViewportToCanvas(engine::Vec3 viewport) const {
  engine::Vec2 size{static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
  if (auto* canvas = GetComponent<engine::Canvas>()) size = canvas->rootSize();
  return {viewport.x * size.x, viewport.y * size.y, transform().position().z};
}

void AnimatedCurrencyController::AnimateCurrencies(const AnimatedCurrencySettings& settings) {
  if (animatedCurrencies.empty()) return;
  engine::Vec3 from = ViewportToCanvas(settings.fromViewportSpace);
  engine::Vec3 to = ViewportToCanvas(settings.toViewportSpace);
  engine::Vec3 back = from - to;
  float len = back.Magnitude();
  // If start and target coincide there is no direction, and the zero vector avoids a division by
  // zero.
  engine::Vec3 dir = len > 0 ? back / len : engine::Vec3{};
  // Whole icons only: a count of 25 with 10 per sprite gives 2 flights, worth 10 and 15. A count
  // of 5 gives 0, and the call ends without a flight.
  int n = settings.countPerSprite != 0 ? settings.count / settings.countPerSprite : 0;
  if (n <= 0) return;
  // The viewport corner (1, 1) maps to the full canvas size, whose height converts the scatter
  // radius from world units.
  engine::Vec2 canvasSize = ViewportToCanvas({1, 1, 0});
  float radius = kOffsetRadius * canvasSize.y / kWorldUnitsPerScreenHeight;
  auto sprite = engine::Sprites::Get(settings.icon);
  for (int i = 0; i < n; ++i) {
    // The vector dir points away from the target, so icons first swing back. From x = 100 to x =
    // 600, the middle points are centred on x = 0 and x = 75. The ends are doubled because a
    // Catmull-Rom curve needs a neighbour on both sides of each segment.
    auto path = std::make_shared<engine::CatmullRomPath>(std::vector<engine::Vec3>{
        from, from, from + RandomInDisc(radius) + dir * len * 0.2f, from + RandomInDisc(radius) + dir * len * 0.05f,
        to, to});
    bool last = animatedCurrencies.size() == 1;
    AnimatedCurrency entry = std::move(animatedCurrencies.back());
    animatedCurrencies.pop_back();
    entry.onLeave = settings.onLeave;
    entry.onArrive = settings.onArrive;
    if (entry.image) {
      entry.image->SetSprite(sprite);
      // Must follow SetSprite, because the native size comes from the sprite.
      entry.image->SetNativeSize();
    }
    // A negative time is a wait: icon i departs i times kStagger after the first.
    entry.time = -kStagger * static_cast<float>(i);
    entry.spline = std::move(path);
    // The last image, or the last free one, carries whatever has not been sent yet.
    entry.value = (i == n - 1 || last) ? settings.count - i * settings.countPerSprite : settings.countPerSprite;
    entry.audioName = settings.audioName;
    animatedCurrenciesInFlight.insert(animatedCurrenciesInFlight.begin(), std::move(entry));
    if (last) break;
  }
}

engine::Routine AnimatedCurrencyController::AnimateRoutine() {
  for (;;) {
    // Unscaled time keeps icons moving while the game's time scale is zero.
    float step = engine::Time::unscaledDeltaTime();
    for (size_t i = 0; i < animatedCurrenciesInFlight.size();) {
      AnimatedCurrency& e = animatedCurrenciesInFlight[i];
      bool arrived = false;
      if (e.time > 0) {
        if (e.onLeave) e.onLeave(e.value);
        if (e.image) e.image->gameObject().SetActive(true);
        if (e.time > kFlightTime) {
          // The entry is moved out and returned to the free list before onArrive runs, so the
          // callback can start a new flight that reuses this image.
          AnimatedCurrency done = std::move(e);
          animatedCurrenciesInFlight.erase(animatedCurrenciesInFlight.begin() + static_cast<std::ptrdiff_t>(i));
          if (done.image) done.image->gameObject().SetActive(false);
          auto onArrive = done.onArrive;
          std::string sound = done.audioName;
          int value = done.value;
          done.time += step;
          animatedCurrencies.push_back(std::move(done));
          if (onArrive) onArrive(value);
          TryPlayAudio(sound);
          arrived = true;
        } else if (e.image && e.spline) {
          Place(*e.image, e.spline->Evaluate(e.time / kFlightTime));
        }
      } else if (e.time + step > 0) {
        // Plays on the last waiting frame: at time -0.01 with a step of 0.016, the next frame is
        // already in flight, so the sound is not repeated.
        TryPlayAudio(e.audioName);
      }
      // After a landing, index i already holds the next entry and e no longer refers to a valid
      // one, so neither may be advanced.
      if (!arrived) {
        e.time += step;
        ++i;
      }
    }
    co_await engine::NextFrame{};
  }
}

// Uses the first idle source and then stops. If all sources are busy the sound is dropped, which
// limits how many overlap.
void AnimatedCurrencyController::TryPlayAudio(const std::string& audioName) {
  for (auto& h : sounds) {
    engine::AudioSource* s = h.Get();
    if (!s || s->isPlaying()) continue;
    if (const auto* variant = AudioMap::instance().Item(audioName)) {
      s->SetClip(variant->audioClip);
      s->SetVolume(variant->volume);
      s->Play();
    }
    return;
  }
}

// Returns icons to the pool at once, without calling onArrive for them.
void AnimatedCurrencyController::CancelAllAnimations() {
  AnimatedCurrencyController* c = instance.Get();
  if (!c) return;
  for (auto& e : c->animatedCurrenciesInFlight) {
    if (e.image) e.image->gameObject().SetActive(false);
    c->animatedCurrencies.push_back(std::move(e));
  }
  c->animatedCurrenciesInFlight.clear();
}

// Without a live controller nothing flies and neither callback is called.
void AnimatedCurrencyController::Animate(const std::string& sprite, const std::string& perImageSound, int count,
                                         engine::Vec3 from, engine::Vec3 to, int countPerSprite,
                                         std::function<void(int)> onLeave, std::function<void(int)> onArrive) {
  AnimatedCurrencyController* c = instance.Get();
  if (!c) return;
  AnimatedCurrencySettings s;
  s.onLeave = std::move(onLeave);
  s.onArrive = std::move(onArrive);
  s.count = count;
  s.countPerSprite = countPerSprite;
  s.audioName = perImageSound;
  s.icon = sprite;
  s.fromViewportSpace = from;
  s.toViewportSpace = to;
  c->AnimateCurrencies(s);
}

void AnimatedCurrencyController::AnimateCoins(int count, engine::Vec3 from, engine::Vec3 to, int countPerSprite,
                                              std::function<void(int)> onLeaveTick,
                                              std::function<void(int)> onArriveTick, bool departureSound) {
  // Played before the controller is looked up, so the request is heard even if no icons can fly.
  if (departureSound) PlayAtRequest("coinDeparture");
  if (auto* c = instance.Get())
    Animate(c->coinSprite, "coinroll", count, from, to, countPerSprite, std::move(onLeaveTick), std::move(onArriveTick));
}

void AnimatedCurrencyController::AnimateGems(int count, engine::Vec3 from, engine::Vec3 to, int countPerSprite,
                                             std::function<void(int)> onLeaveTick,
                                             std::function<void(int)> onArriveTick) {
  PlayAtRequest("gemCollect");
  if (auto* c = instance.Get())
    Animate(c->gemSprite, "gemroll", count, from, to, countPerSprite, std::move(onLeaveTick), std::move(onArriveTick));
}

void AnimatedCurrencyController::AnimateSilverStars(int count, engine::Vec3 from, engine::Vec3 to, int countPerSprite,
                                                    std::function<void(int)> onLeaveTick,
                                                    std::function<void(int)> onArriveTick) {
  PlayAtRequest("starCollect");
  if (auto* c = instance.Get())
    Animate(c->silverStarSprite, "starCollected", count, from, to, countPerSprite, std::move(onLeaveTick),
            std::move(onArriveTick));
}

void AnimatedCurrencyController::AnimateGoldenStars(int count, engine::Vec3 from, engine::Vec3 to, int countPerSprite,
                                                    std::function<void(int)> onLeaveTick,
                                                    std::function<void(int)> onArriveTick) {
  PlayAtRequest("starCollect");
  if (auto* c = instance.Get())
    Animate(c->goldenStarSprite, "starCollected", count, from, to, countPerSprite, std::move(onLeaveTick),
            std::move(onArriveTick));
}

void AnimatedCurrencyController::Register() {
  engine::ComponentRegistry::Register<AnimatedCurrencyController>("AnimatedCurrencyController")
      .Field("coinSprite", &AnimatedCurrencyController::coinSprite, engine::RefKind::Sprite)
      .Field("gemSprite", &AnimatedCurrencyController::gemSprite, engine::RefKind::Sprite)
      .Field("silverStarSprite", &AnimatedCurrencyController::silverStarSprite, engine::RefKind::Sprite)
      .Field("goldenStarSprite", &AnimatedCurrencyController::goldenStarSprite, engine::RefKind::Sprite)
      .Field("poolSize", &AnimatedCurrencyController::poolSize)
      .Field("soundSources", &AnimatedCurrencyController::soundSources);
  engine::ComponentRegistry::Register<CountText>("CountText").Field("format", &CountText::format);
}

// ---- CountText ------------------------------------------------------------------------
std::string CountText::Shown() const {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    // Near the end of the string compare sees fewer than three characters and does not match, so a
    // cut-off placeholder is copied as plain text. The format "{0}/{1}" with 3 and 10 gives
    // "3/10".
    if (format.compare(i, 3, "{0}") == 0) {
      out += std::to_string(currentCount);
      // Skips two characters, and the loop's own increment skips the third.
      i += 2;
    } else if (format.compare(i, 3, "{1}") == 0) {
      out += std::to_string(maxCount);
      i += 2;
    } else {
      out += format[i];
    }
  }
  return out;
}

// Looks up the text component, so call it before Tick if the change is to be shown.
void CountText::Init(int count, int max) {
  text = GetComponent<engine::Text>();
  currentCount = count;
  maxCount = max;
  if (text) text->SetText(Shown());
}

void CountText::Tick(int tickSize) {
  // Added in 64 bits so the sum cannot overflow, then clamped to the int range.
  int64_t v = static_cast<int64_t>(currentCount) + tickSize;
  currentCount = static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  if (text) text->SetText(Shown());
}
