// The card tile of the menus: one tank card stack, booster card stack, pile of coins or
// pile of gems. It shows the picture on its rarity background, the level, the progress
// towards the next level (blue below it, green once reached, red at the top level), the
// stack size, the new marks and a footer, and animates the count roll (the progress
// counter ticking up card by card, in real time so a paused game still animates) and the
// second half of a doubled reward. A tile reads the profile and the catalogue and never
// writes them: every fill recomputes from the profile.
#pragma once

#include <string>

#include "core/catalogue/catalogue_records.h"
#include "core/shop/shop_item.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
class RectTransform;
class Text;
class UiImage;
}  // namespace engine

class CardElement : public engine::Component {
 public:
  static constexpr float kRollTime = 0.4f;  // seconds of real time a count roll takes

  engine::Handle<engine::RectTransform> container;
  engine::Handle<engine::GameObject> newTextContainer, newBorderContainer, newIconContainer;
  engine::Handle<engine::UiImage> image, background;
  engine::Handle<engine::Text> levelText, bottomBarText;
  engine::Handle<engine::GameObject> countBlueContainer;
  engine::Handle<engine::Text> countBlueText;
  engine::Handle<engine::UiImage> countBlueImage;
  engine::Handle<engine::GameObject> countGreenContainer;
  engine::Handle<engine::Text> countGreenText;
  engine::Handle<engine::GameObject> countRedContainer;
  engine::Handle<engine::GameObject> stackSizeContainer;
  engine::Handle<engine::Text> stackSizeText;
  engine::Handle<engine::Text> footerText;
  engine::Handle<engine::GameObject> teaserContainer;
  engine::Handle<engine::UiImage> teaserImage;
  engine::Handle<engine::GameObject> doubleCardContainer;

  // Fills the tile from a reward or offer item. vip: the item's count is a doubled
  // reward and the tile shows half of it; deductCount: the profile already holds the
  // item's cards and the progress starts from before them; animateRoll: the count roll.
  void SetValues(const ShopItem& item, bool animateRoll, bool deductCount, bool vip);
  // Fills the tile for one tank.
  void SetValues(const Tank& tank, int count, bool useNew, bool useStackSize, bool deductCount, bool useTankName,
                 bool isNew);
  void AnimateTankCardCountRoll(const ShopItem& item, bool deductCount, bool doubleCards);
  // The second half of a doubled reward: the other half rolls in and the stack text
  // shows the full count.
  void SetDoubleValues(const ShopItem& item);

  // The count roll: from currentCount up by amountToAdd, one card per step. A tile at
  // its top level stays red throughout; an amount of 0 or less rolls nothing.
  engine::Routine CardCountRollRoutine(int amountToAdd, int currentCount, int prevLevelMax, int nextLevelMin,
                                       bool nextIsMax, bool atTopLevel);
  engine::Routine DoubleTextCountRoutine(int doubleCount, std::string format);
  engine::Routine DoubleTextScaleRoutine();

  // Whether a count roll is running (tests and the benchmark watch it).
  bool IsRolling() const { return roll_.IsRunning(); }

  static void Register();

 private:
  struct Progress {
    int owned = 0, prev = 0, next = 0;
    bool atTop = false;
  };
  void ShowProgress(const Progress& p);
  void StartRoll(int amount, int start, int prev, int next, bool nextIsMax, bool atTop);
  void SetNewMarks(bool shown);

  engine::RoutineHandle roll_;
};
