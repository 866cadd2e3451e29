// Holders of a screen element's parts, filled from the screen file and read by the
// screen that owns the element; they do nothing themselves.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
class Button;
class ParticleSystem;
class Text;
class UiImage;
}  // namespace engine

// One play button of the main menu: its best score, glow, sparkles and the place the
// star flight leaves from.
class GameModeButton : public engine::Component {
 public:
  engine::Handle<engine::Button> button;
  engine::Handle<engine::Text> scoreText;
  engine::Handle<engine::UiImage> glow;
  engine::Handle<engine::ParticleSystem> sparkleParticles;
  engine::Handle<engine::GameObject> starFlightStart;

  static void Register();
};

// One skin tile of the garage.
class PaintItem : public engine::Component {
 public:
  engine::Handle<engine::UiImage> previewImage;
  engine::Handle<engine::UiImage> lockImage;
  engine::Handle<engine::UiImage> okImage;
  engine::Handle<engine::UiImage> frame;
  engine::Handle<engine::Button> buyButton;
  engine::Handle<engine::Button> setButton;
  engine::Handle<engine::Text> priceText;
  engine::Handle<engine::Text> nameText;

  static void Register();
};

// A level tile of an older level list; nothing reads it.
class LevelSelection : public engine::Component {
 public:
  engine::Handle<engine::Button> button;
  engine::Handle<engine::Text> highscoreText;
  engine::Handle<engine::UiImage> lockImage;
  engine::Handle<engine::GameObject> lockUpperPart;

  static void Register();
};

namespace KRV {
// An empty marker of an older menu; nothing reads it.
class MenuOld : public engine::Component {
 public:
  static void Register();
};
}  // namespace KRV
