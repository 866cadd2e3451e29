// The garage's rules that need no screen: the unlock price with its gem offer, which of
// the upgrade controls show, the arena level drawn at each opening, the carousel's drag
// selection and the booster popup's sideways shift on wide screens.
#pragma once

#include <string>
#include <vector>

#include "core/catalogue/catalogue_records.h"
#include "core/shop/shop_item.h"

class TimeSpan;

namespace garage_rules {

// The gem price of unlocking a tank: the catalogue's gem value (the product rounded half
// to even), or the price of the first of today's offers of that tank in gems with a
// discount above 0.
int UnlockPrice(const Tank& tank, const std::vector<ShopItem>& dailyOffers);
// The offer whose price replaces the catalogue's, or nullptr.
const ShopItem* UnlockOffer(const Tank& tank, const std::vector<ShopItem>& dailyOffers);

// What the upgrade area shows for a tank.
struct UpgradeState {
  bool locked = false;
  bool canLevel = false;      // the cards reach the level's threshold and the level is below the top
  bool coinsEnough = false;   // coins >= the level-up price
  bool videoUsesLeft = false; // the level-up video placement has uses left today
  bool atMax = false;         // the tank is at the top level
};
struct UpgradeView {
  bool upgradeButton = false;
  bool upgradeInteractable = false;
  bool videoGroup = false;
  bool missingCardsHint = false;
  bool levelUpText = false;
  bool unlockButton = false;  // with its helper
  bool operator==(const UpgradeView&) const = default;
};
UpgradeView Upgrade(const UpgradeState& s);

// The arena level of an opening: uniform over 0 .. levels - 2 (the last level is never
// drawn); 0 when there are fewer than two levels.
int DrawArenaLevel(int levelCount);

// The carousel's choice while it is dragged: p the normalized position, multiple the
// distance between two tanks, velocityX the scroll velocity (positive toward the first
// tank). The selection moves to the neighbour once the view left a tank by a tenth of a
// step in the direction of the drag.
int DragSelection(float p, float multiple, float velocityX);

// The booster popup's sideways shift: 0 at aspect 1.5 or less, 56 at 2 or more.
float BoosterPopupX(float aspectRatio);

// A waiting time as shown: "mm:ss" below an hour, "h:mm:ss" from an hour on; empty once
// it has passed.
std::string WaitText(const TimeSpan& remaining);

// The stat bar fraction value / maximum, 0 for a maximum of 0.
float Ratio(float value, float maximum);

}  // namespace garage_rules
