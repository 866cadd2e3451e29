/*
 * Fills a card tile from a shop item or a tank and animates its count and stack text. SetValues
 * chooses by item type, gathers the counts and level thresholds, and hands them to ShowProgress
 * for the still picture. A requested roll goes through StartRoll, which keeps one
 * CardCountRollRoutine at a time in roll_ and overwrites the same counters. SetDoubleValues adds
 * the second half of a doubled reward to a tile already filled with the first half.
 */
#include "rewards/cards/card_element.h"

#include <algorithm>

#include "core/audio/audio_map.h"
#include "core/catalogue/variables.h"
#include "core/player/player_data_manager.h"
#include "core/types/enum_text.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/i18n/localization.h"
#include "engine/tween/easing.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "rewards/shop/shop_menu.h"

namespace {

using engine::Localization;

// Show and Write pass over an unset handle, so a tile layout may leave parts out.
void Show(const engine::Handle<engine::GameObject>& o, bool shown) {
  if (o) o->SetActive(shown);
}
void Write(const engine::Handle<engine::Text>& t, const std::string& text) {
  if (t) t->SetText(text);
}
std::string Ratio(int a, int b) { return std::to_string(a) + "/" + std::to_string(b); }
// Takes the level as the player reads it: callers add 1 to the stored level, which starts at 0.
std::string LevelLine(int levelShown) {
  return Localization::Format("{0} {1}", {Localization::Get("Level"), std::to_string(levelShown)});
}

}  // namespace

void CardElement::SetNewMarks(bool shown) {
  Show(newTextContainer, shown);
  Show(newBorderContainer, shown);
  Show(newIconContainer, shown);
}

void CardElement::ShowProgress(const Progress& p) {
  // One state at a time; the top level is red and never green.
  bool below = p.owned < p.next;
  Show(countRedContainer, p.atTop);
  Show(countBlueContainer, !p.atTop && below);
  Show(countGreenContainer, !p.atTop && !below);
  // The counts are running totals over all levels, so the level's start is taken off both sides:
  // 25 owned between 20 and 50 reads 5/30.
  std::string text = Ratio(p.owned - p.prev, p.next - p.prev);
  Write(countBlueText, text);
  Write(countGreenText, text);
  // The bar is left as it was once the next level is reached. The prev < next test also keeps the
  // division away from an empty span.
  if (countBlueImage && below && p.prev < p.next)
    countBlueImage->SetFillAmount(static_cast<float>(p.owned - p.prev) / static_cast<float>(p.next - p.prev));
}

void CardElement::SetValues(const ShopItem& item, bool animateRoll, bool deductCount, bool vip) {
  // Integer halving: a doubled item of 10 shows 5, and a doubled item of 1 shows 0, for which
  // StartRoll has its own exit.
  const int shown = vip ? item.count / 2 : item.count;
  switch (item.type) {
    case ShopItemType::TankCard: {
      const Tank* tank = Variables::instance().GetTank(item.id);
      // An unknown id leaves the tile exactly as it was.
      if (!tank) {
        engine::Log::Error(engine::Str("A card tile names no tank: \"", item.id, "\""));
        return;
      }
      SetValues(*tank, shown, true, true, deductCount, true, item.isNew);
      // Follows the fill because both write the same counters, and the roll must have the last
      // word.
      if (item.count > 0 && animateRoll) AnimateTankCardCountRoll(item, deductCount, vip);
      break;
    }
    case ShopItemType::BoosterCard: {
      Booster b = PlayerDataManager::GetBooster(item.id);
      if (image) image->SetSprite(b.bigCard);
      if (deductCount) b.Count -= item.count;  // a display copy only
      Write(levelText, LevelLine(b.Level + 1));
      if (levelText) levelText->gameObject().SetActive(true);
      ShowProgress({b.Count, b.ThisLevelCount, b.NextLevelCount, b.MaxLevel});
      Write(stackSizeText, "X" + std::to_string(shown));
      // When the stack was deducted, 0 means the player had none of these before it, so the marks
      // appear for a first find.
      SetNewMarks(b.Count == 0);
      if (footerText) {
        footerText->gameObject().SetActive(true);
        footerText->SetText(Localization::Format(
            "{0}\n{1}", {Localization::Get(b.tankName), Localization::Get(std::string(EnumName(b.type)))}));
      }
      // b.Count is already reduced here when deductCount is set. With 30 owned and a doubled stack
      // of 10, this rolls 20 to 25, and SetDoubleValues later rolls 25 to 30.
      if (item.count > 0 && animateRoll) StartRoll(shown, b.Count, b.ThisLevelCount, b.NextLevelCount, b.MaxLevel, b.MaxLevel);
      break;
    }
    case ShopItemType::Coin:
    case ShopItemType::Gem: {
      bool coins = item.type == ShopItemType::Coin;
      if (image) image->SetSprite(coins ? ShopMenu::CoinsSprite(item.rarity) : ShopMenu::GemsSprite(item.count));
      // Hides the counter's parent and not just the counter, so whatever shares that row goes with
      // it; currency has no level progress to show.
      if (countBlueContainer) {
        if (engine::Transform* row = countBlueContainer->transform().parent()) row->gameObject().SetActive(false);
      }
      Write(stackSizeText, std::to_string(shown));
      Show(newIconContainer, false);
      Show(newTextContainer, false);
      if (bottomBarText) {
        bottomBarText->gameObject().SetActive(true);
        bottomBarText->SetText(Localization::Get(coins ? "Coins" : "Gems"));
      }
      if (levelText) levelText->gameObject().SetActive(false);
      if (footerText) footerText->gameObject().SetActive(false);
      break;
    }
    // Other item types change nothing on the tile.
    default:
      break;
  }
}

void CardElement::SetValues(const Tank& tank, int count, bool useNew, bool useStackSize, bool deductCount,
                            bool useTankName, bool isNew) {
  const Variables& v = Variables::instance();
  if (image) image->SetSprite(tank.card);
  if (background) background->SetSprite(ShopMenu::GetCardBackground(tank.rarity, true));
  int owned = PlayerDataManager::GetTankCardCount(tank) - (deductCount ? count : 0);
  int level = PlayerDataManager::GetTankUpgradeLevel(tank);
  int top = v.tankLevelMinMax.max;
  // The thresholds are cumulative: a level begins at the total that completed the one before it.
  // Level 0 has none before it and begins at 0, which also avoids asking for level -1.
  int prev = level > 0 ? v.GetTankLevelUpCardsCumulative(tank.rarity, level - 1) : 0;
  int next = v.GetTankLevelUpCardsCumulative(tank.rarity, level);
  Write(levelText, LevelLine(level + 1));
  if (levelText) levelText->gameObject().SetActive(true);
  ShowProgress({owned, prev, next, level >= top});
  if (footerText) {
    footerText->gameObject().SetActive(useTankName);
    footerText->SetText(Localization::Get(tank.name));
  }
  Write(stackSizeText, "X" + std::to_string(count));
  Show(stackSizeContainer, useStackSize);
  SetNewMarks(useNew && isNew);
}

// The whole count is taken off the start even when only half of it rolls. With 30 owned and a
// doubled item of 10, the roll runs from 20 to 25 and leaves the rest to SetDoubleValues.
void CardElement::AnimateTankCardCountRoll(const ShopItem& item, bool deductCount, bool doubleCards) {
  if (item.count == 0) return;
  const Tank* tank = Variables::instance().GetTank(item.id);
  if (!tank) return;
  const Variables& v = Variables::instance();
  int level = PlayerDataManager::GetTankUpgradeLevel(*tank);
  int top = v.tankLevelMinMax.max;
  int start = PlayerDataManager::GetTankCardCount(*tank) - (deductCount ? item.count : 0);
  int amount = doubleCards ? item.count / 2 : item.count;
  int prev = level > 0 ? v.GetTankLevelUpCardsCumulative(tank->rarity, level - 1) : 0;
  int next = v.GetTankLevelUpCardsCumulative(tank->rarity, level);
  // level + 1 == top tells the roll that the next threshold opens the last level, so it stops
  // there and does not count beyond it.
  StartRoll(amount, start, prev, next, level + 1 == top, level >= top);
}

void CardElement::StartRoll(int amount, int start, int prev, int next, bool nextIsMax, bool atTop) {
  // A doubled single card halves to 0: there is nothing to count (and no step time).
  if (amount <= 0) return;
  // The old roll is stopped first, since two at once would write the same texts and bar in turn.
  if (roll_.IsRunning()) StopRoutine(roll_);
  roll_ = StartRoutine(CardCountRollRoutine(amount, start, prev, next, nextIsMax, atTop));
}

engine::Routine CardElement::CardCountRollRoutine(int amountToAdd, int currentCount, int prevLevelMax,
                                                  int nextLevelMin, bool nextIsMax, bool atTopLevel) {
  if (amountToAdd <= 0) co_return;
  // The time is shared out among the cards, so a large stack ticks faster: 8 cards give 0.05
  // seconds a step, 40 cards 0.01.
  const float step = kRollTime / static_cast<float>(amountToAdd);
  const int span = nextLevelMin - prevLevelMax;
  // Starts at 0 so the count from before the cards is shown for one step; the last pass shows the
  // full total.
  for (int i = 0; i <= amountToAdd; ++i) {
    int v = currentCount + i;
    std::string text = Ratio(v - prevLevelMax, span);
    // At the top level neither counter is switched on, so the red one set by ShowProgress stays
    // alone.
    if (!atTopLevel) {
      Show(countBlueContainer, v < nextLevelMin);
      Show(countGreenContainer, v >= nextLevelMin);
    }
    // From 28 by 4 with thresholds 20 and 30, the tile reads 8/10 and 9/10 in blue, then 10/10,
    // 11/10 and 12/10 in green; with nextIsMax it stops at 10/10. The span test keeps the fill
    // from dividing by zero.
    if (span >= 1 && v < nextLevelMin) {
      AudioMap::PlayClipAt("progressBarTick", {}, AudioMap::instance().uiMixerGroup);
      if (countBlueImage) countBlueImage->SetFillAmount(static_cast<float>(v - prevLevelMax) / static_cast<float>(span));
      Write(countBlueText, text);
    } else if (v >= nextLevelMin) {
      Write(countGreenText, text);
      if (nextIsMax) break;
    }
    co_await engine::WaitForSecondsRealtime{step};
  }
}

void CardElement::SetDoubleValues(const ShopItem& item) {
  bool currency = item.type == ShopItemType::Coin || item.type == ShopItemType::Gem;
  std::string format = currency ? "{0}" : "X{0}";
  Show(doubleCardContainer, true);
  int half = item.count / 2;
  if (item.type == ShopItemType::TankCard) {
    // The copy carries the half as its whole count, so AnimateTankCardCountRoll takes off and
    // rolls just that half: with 30 owned and a doubled item of 10, 25 to 30.
    ShopItem halved = item;
    halved.count = half;
    AnimateTankCardCountRoll(halved, true, false);
  } else if (item.type == ShopItemType::BoosterCard) {
    Booster b = PlayerDataManager::GetBooster(item.id);
    // The booster's own count is not reduced here, so taking off one half gives the point where
    // the first roll ended.
    StartRoll(half, b.Count - half, b.ThisLevelCount, b.NextLevelCount, b.MaxLevel, b.MaxLevel);
  }
  StartRoutine(DoubleTextCountRoutine(item.count, format));
  StartRoutine(DoubleTextScaleRoutine());
}

// Writes the full count in one go, with no numbers in between. The format is taken by value
// because the routine can outlive the caller's local string.
engine::Routine CardElement::DoubleTextCountRoutine(int doubleCount, std::string format) {
  Write(stackSizeText, Localization::Format(format, {std::to_string(doubleCount)}));
  co_await engine::NextFrame{};
}

engine::Routine CardElement::DoubleTextScaleRoutine() {
  if (!stackSizeText) co_return;
  engine::Transform& t = stackSizeText->transform();
  const float duration = 0.4f;
  for (float time = 0; time < duration; time += engine::Time::deltaTime()) {
    // InBack dips below 0 before it climbs to 1, so the text first swells a little past 1.4 and
    // then shrinks to its normal size.
    float f = engine::Easing::Apply(engine::Ease::InBack, 0, 1, time / duration, {.overshoot = 1});
    float s = 1.4f + (1.0f - 1.4f) * f;
    t.SetLocalScale({s, s, 1});
    co_await engine::NextFrame{};
  }
  // The loop ends short of the full duration, so the normal size is set exactly here.
  t.SetLocalScale({1, 1, 1});
}

void CardElement::Register() {
  engine::ComponentRegistry::Register<CardElement>("CardElement")
      .Field("container", &CardElement::container)
      .Field("newTextContainer", &CardElement::newTextContainer)
      .Field("newBorderContainer", &CardElement::newBorderContainer)
      .Field("newIconContainer", &CardElement::newIconContainer)
      .Field("image", &CardElement::image)
      .Field("background", &CardElement::background)
      .Field("levelText", &CardElement::levelText)
      .Field("bottomBarText", &CardElement::bottomBarText)
      .Field("countBlueContainer", &CardElement::countBlueContainer)
      .Field("countBlueText", &CardElement::countBlueText)
      .Field("countBlueImage", &CardElement::countBlueImage)
      .Field("countGreenContainer", &CardElement::countGreenContainer)
      .Field("countGreenText", &CardElement::countGreenText)
      .Field("countRedContainer", &CardElement::countRedContainer)
      .Field("stackSizeContainer", &CardElement::stackSizeContainer)
      .Field("stackSizeText", &CardElement::stackSizeText)
      .Field("footerText", &CardElement::footerText)
      .Field("teaserContainer", &CardElement::teaserContainer)
      .Field("teaserImage", &CardElement::teaserImage)
      .Field("doubleCardContainer", &CardElement::doubleCardContainer);
}
