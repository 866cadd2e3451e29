// Small looping and one-shot animations the screens put on their elements:
//   AnimateColor       an image's colour breathing between two colours
//   AnimateFlash       a white flash that fades in and vanishes, with optional particles
//   AnimatedUIElement  cancels (or finishes) the tweens of its object
//   LightAnimateButton a light streak sweeping over a button while it can be opened
//   ScaleOnEnable      grows the element in when it appears
// All run in scaled frame time on their own object's routines, so they stop with it.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"

namespace engine {
class UiImage;
class ParticleSystem;
class CanvasGroup;
}  // namespace engine

class AnimateColor : public engine::Component {
 public:
  float duration = 1;
  engine::Color from = engine::Color::White();
  engine::Color to = engine::Color::White();
  engine::Handle<engine::UiImage> image;

  static void Register();

 protected:
  void OnEnable() override;

 private:
  engine::Routine Loop();
};

class AnimateFlash : public engine::Component {
 public:
  float duration = 0.3f;
  engine::Handle<engine::UiImage> flash;
  bool showParticles = false;
  engine::Handle<engine::ParticleSystem> particles;

  void Play();

  static void Register();

 protected:
  void OnDisable() override;

 private:
  engine::Routine Flash();
};

class AnimatedUIElement : public engine::Component {
 public:
  std::vector<engine::Tween> tweens;
  float delay = 0;
  float maxScale = 1;

  // Ends every tween of this object.
  void CancelAllTweens();
  // Ends them with their completion actions, then shows the object fully opaque.
  void CancellAllAndFinish();

  static void Register();
};

// Moves a streak from `from` to 400 units to its right, linearly over `seconds` of
// scaled time, then puts it back: one sweep of the chest buttons and the light button.
engine::Routine SweepSheen(engine::Handle<engine::GameObject> sheen, engine::Vec2 from, float seconds);
// Puts an element at a local position (its anchored position when it is a UI element).
void PlaceLocal(engine::GameObject& g, engine::Vec2 at);
engine::Vec2 LocalPlace(const engine::GameObject& g);

class LightAnimateButton : public engine::Component {
 public:
  float sheenAnimationInterval = 2;
  bool openable = true;
  engine::Handle<engine::GameObject> openableSheen;
  engine::Vec2 sheenOriginalPosition{-200, 25};

  static void Register();

 protected:
  void OnEnable() override;

 private:
  engine::Routine Loop();
};

class ScaleOnEnable : public engine::Component {
 public:
  engine::Vec3 from{0, 0, 0};
  engine::Vec3 to{1, 1, 1};
  float time = 1;
  engine::Ease type = engine::Ease::OutBack;

  static void Register();

 protected:
  void OnEnable() override;
};
