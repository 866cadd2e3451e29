/*
 * Turns values handed in by the caller into prices, visibility flags and positions, and keeps no
 * state of its own, so call order matters only for the arena draw, which takes from the gameplay
 * random generator. The unlock price goes through the offer search, so both follow one rule.
 */
#include "menus/garage/garage_rules.h"

#include <algorithm>
#include <cmath>

#include "core/catalogue/variables.h"
#include "core/helpers/date_time.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "menus/main/chest_buttons.h"

namespace garage_rules {

// The result points into dailyOffers, so it must not outlive that vector or a change to it.
const ShopItem* UnlockOffer(const Tank& tank, const std::vector<ShopItem>& dailyOffers) {
  for (const ShopItem& offer : dailyOffers)
    if (offer.id == tank.id && offer.discount > 0 && offer.currency == CurrencyType::Gems) return &offer;
  return nullptr;
}

int UnlockPrice(const Tank& tank, const std::vector<ShopItem>& dailyOffers) {
  if (const ShopItem* offer = UnlockOffer(tank, dailyOffers)) return offer->price;
  return Variables::instance().GetTankGemValue(tank);
}

UpgradeView Upgrade(const UpgradeState& s) {
  UpgradeView v;
  v.upgradeButton = !s.locked;
  v.upgradeInteractable = s.coinsEnough && s.canLevel;
  v.videoGroup = v.upgradeButton && s.canLevel && !s.coinsEnough && s.videoUsesLeft;
  v.missingCardsHint = !s.canLevel && !s.locked && !s.atMax;
  v.levelUpText = !s.locked;
  v.unlockButton = s.locked;
  return v;
}

int DrawArenaLevel(int levelCount) {
  if (levelCount < 2) return 0;
  return engine::Random::Gameplay().Range(0, levelCount - 1);
}

int DragSelection(float p, float multiple, float velocityX) {
  // The negated test also turns away NaN, before the division below.
  if (!(multiple > 0)) return 0;
  float s = velocityX >= 0 ? 1.0f : -1.0f;
  // With multiple 0.25 and p 0.47, positive velocity gives 0.37 / 0.25 = 1.48, so tank 1; negative
  // gives 2.28, so tank 2.
  float x = engine::Mathf::Clamp(p - 0.4f * multiple * s, 0.0f, 1.0f) / multiple;
  return static_cast<int>(std::nearbyint(x));
}

float BoosterPopupX(float aspectRatio) {
  // 16:9 gives t of about 0.556, so a shift of 31.
  float t = engine::Mathf::Clamp01((aspectRatio - 1.5f) / (2.0f - 1.5f));
  return static_cast<float>(engine::Mathf::RoundToInt(engine::Mathf::Lerp(0.0f, 56.0f, t)));
}

std::string WaitText(const TimeSpan& remaining) {
  if (remaining.TotalSeconds() <= 0) return {};
  return VideoChestButton::FormatWait(remaining);
}

float Ratio(float value, float maximum) { return maximum == 0 ? 0.0f : value / maximum; }

}  // namespace garage_rules
