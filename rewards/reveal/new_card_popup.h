// The full-screen reveal of a tank the player has just unlocked: the tank's picture pops
// in on a background and shine in its rarity's colours, its name drops in above it and
// the "new tank" line below. A tap finishes the animation at once; the next tap closes
// the reveal. Closing always tells the chest popup that one new card was shown, whoever
// opened the reveal (with no chest on screen that changes nothing visible).
#pragma once

#include <string>
#include <vector>

#include "core/catalogue/catalogue_records.h"
#include "core/menu/menu_base.h"
#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "engine/ui/events.h"

namespace engine {
class RectTransform;
class Text;
class UiImage;
}  // namespace engine

class NewCardPopup : public MenuBase<NewCardPopup>, public engine::PointerDownHandler, public engine::PointerUpHandler {
 public:
  struct BackgroundOptions {
    Rarity rarity = Rarity::Common;
    std::string backgroundSprite;
    std::string shineSprite;
  };

  engine::Handle<engine::UiImage> cardImage;
  engine::Handle<engine::Text> headerText, footerText;
  engine::Handle<engine::UiImage> backgroundImage;
  std::string defaultBackgroundSprite;
  engine::Handle<engine::UiImage> shine;
  std::vector<BackgroundOptions> backgroundOptions;
  // One picture container per tank, by the tank's number; the generic one stands in for
  // a card whose number has none.
  std::vector<std::string> tankImageContainerPaths;
  std::vector<engine::Handle<engine::GameObject>> tankImageContainers;
  engine::Handle<engine::GameObject> genericImageContainer;
  bool animationDone = false;
  engine::Vec2 headerOriginalPos, footerOriginalPos;

  // Sets up and starts the reveal; callers show the popup first.
  void Init(const Collectible& card);
  // Ends the reveal at once in its final look.
  void FinishAnimation();

  engine::Routine AnimationRoutine();
  engine::Routine FadeElementIn(engine::Handle<engine::UiImage> img, engine::Handle<engine::Text> text, float time);
  engine::Routine ScaleElementUp(engine::Handle<engine::RectTransform> rt, float time);
  engine::Routine MoveElement(engine::Handle<engine::RectTransform> rt, engine::Vec2 newPos, float time);

  void OnPointerDown(const engine::UiPointerEvent&) override {}
  void OnPointerUp(const engine::UiPointerEvent& e) override;
  // The picture container index a tank card id names ("tank" and its number), or -1.
  int PictureIndex(const std::string& id) const;

  static void Register();

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Tap();
  bool initialised_ = false;
};
