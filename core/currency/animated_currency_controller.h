// Coins, gems and chest stars that burst from where they were earned and fly along
// curved paths to the counter showing the total. One controller per application flies
// them from a fixed pool of images and calls the caller back as each image leaves and
// arrives, so counters tick in step with the images. Flights run in real time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/tween/spline.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

struct AnimatedCurrencySettings {
  std::function<void(int)> onLeave;
  std::function<void(int)> onArrive;
  int count = 0;
  int countPerSprite = 1;
  std::string audioName;
  std::string icon;  // sprite name
  engine::Vec3 fromViewportSpace;
  engine::Vec3 toViewportSpace;
};

class AnimatedCurrencyController : public engine::Component {
 public:
  static constexpr float kFlightTime = 1.25f;      // seconds of real time
  static constexpr float kStagger = 0.01f;         // between one image and the next
  static constexpr float kOffsetRadius = 2.5f;     // world units of the UI camera
  // The UI camera's world spans this many units over the screen's height, so world
  // units turn into canvas units by canvas height / 10.
  static constexpr float kWorldUnitsPerScreenHeight = 10;

  struct AnimatedCurrency {
    std::function<void(int)> onLeave;
    std::function<void(int)> onArrive;
    engine::Handle<engine::UiImage> image;
    float time = 0;
    std::shared_ptr<engine::CatmullRomPath> spline;
    int value = 0;
    std::string audioName;
  };

  static inline engine::Handle<AnimatedCurrencyController> instance;

  std::string coinSprite = "currency_coin";
  std::string gemSprite = "currency_gem";
  std::string silverStarSprite = "currency_star_silver";
  std::string goldenStarSprite = "currency_star_gold";
  int poolSize = 20;     // images made when none are set
  int soundSources = 4;  // sources made when none are set
  std::vector<engine::Handle<engine::AudioSource>> sounds;
  std::vector<engine::Handle<engine::UiImage>> animatedCurrencyImages;
  std::vector<AnimatedCurrency> animatedCurrencies;           // the free pool
  std::vector<AnimatedCurrency> animatedCurrenciesInFlight;   // newest first
  engine::RoutineHandle animateRoutine;

  static void AnimateCoins(int count, engine::Vec3 fromViewportSpace, engine::Vec3 toViewportSpace,
                           int countPerSprite, std::function<void(int)> onLeaveTick,
                           std::function<void(int)> onArriveTick, bool departureSound);
  static void AnimateGems(int count, engine::Vec3 fromViewportSpace, engine::Vec3 toViewportSpace,
                          int countPerSprite, std::function<void(int)> onLeaveTick,
                          std::function<void(int)> onArriveTick);
  static void AnimateSilverStars(int count, engine::Vec3 fromViewportSpace, engine::Vec3 toViewportSpace,
                                 int countPerSprite, std::function<void(int)> onLeaveTick,
                                 std::function<void(int)> onArriveTick);
  static void AnimateGoldenStars(int count, engine::Vec3 fromViewportSpace, engine::Vec3 toViewportSpace,
                                 int countPerSprite, std::function<void(int)> onLeaveTick,
                                 std::function<void(int)> onArriveTick);
  static void CancelAllAnimations();

  void AnimateCurrencies(const AnimatedCurrencySettings& settings);
  void StartAnimateRoutine();
  void StopAnimateRoutine();
  void TryPlayAudio(const std::string& audioName);

  // Where a viewport point lies in the controller's canvas (its own z kept).
  engine::Vec3 ViewportToCanvas(engine::Vec3 viewport) const;

  // Registers this and CountText for templates.
  static void Register();

 protected:
  void OnEnable() override;

 private:
  void BuildPoolObjects();
  engine::Routine AnimateRoutine();
  static void Animate(const std::string& sprite, const std::string& perImageSound, int count, engine::Vec3 from,
                      engine::Vec3 to, int countPerSprite, std::function<void(int)> onLeave,
                      std::function<void(int)> onArrive);
};

// A counter label that arrival ticks move: `format` filled with (current, maximum).
class CountText : public engine::Component {
 public:
  std::string format = "{0}";
  engine::Handle<engine::Text> text;
  int currentCount = 0;
  int maxCount = 0;

  void Init(int count, int maxCount);
  void Tick(int tickSize);  // negative ticks count down; no clamp to the maximum
  std::string Shown() const;
};
