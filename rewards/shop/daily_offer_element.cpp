/*
 * Fills one shop tile from an offer and switches it to its bought look. SetValues can be called
 * again on the same tile: it sets the containers, prices and button for the new item and replaces
 * the click listener. The tile for the card inside is loaded once, by Awake or by the first
 * SetValues, whichever comes first. Buying goes back to the shop menu by the offer's index, and
 * ShowBought changes the look without needing the item again.
 */
#include "rewards/shop/daily_offer_element.h"

#include "core/catalogue/variables.h"
#include "engine/core/log.h"
#include "engine/i18n/localization.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "rewards/cards/card_element.h"
#include "rewards/shop/shop_menu.h"

void DailyOfferElement::Awake() { MakeCardTile(); }

void DailyOfferElement::MakeCardTile() {
  // An existing card tile is kept, so repeated calls do not stack up copies; a tile without a card
  // container never gets one.
  if (cardElement || !cardContainer) return;
  engine::GameObject* tile = engine::UiScreens::Load(cardPrefab, &cardContainer->transform());
  CardElement* element = tile ? tile->GetComponent<CardElement>() : nullptr;
  // A loaded screen without a CardElement is destroyed again. cardElement stays empty, so the next
  // call makes another attempt.
  if (!element) {
    engine::Log::Error("A daily-offer tile cannot make its card tile \"" + cardPrefab + "\"");
    if (tile) engine::Destroy(tile);
    return;
  }
  tile->SetActive(true);
  cardElement = element;
}

void DailyOfferElement::SetValues(int i, const ShopItem& item) {
  MakeCardTile();  // a tile may be filled before it wakes
  index = i;
  // Null when no shop menu exists; the button then keeps its present sprite, while the rest of the
  // tile is still filled.
  const ShopMenu* shop = ShopMenu::instance.Get();
  bool card = item.type == ShopItemType::TankCard || item.type == ShopItemType::BoosterCard;
  // Each container is switched on or off by the type, so a reused tile drops the one of its former
  // item. Tank and booster cards share a container, as do coins and gems.
  if (chestContainer) chestContainer->SetActive(item.type == ShopItemType::Chest);
  if (cardContainer) cardContainer->SetActive(card);
  if (currencyContainer) currencyContainer->SetActive(item.type == ShopItemType::Coin || item.type == ShopItemType::Gem);
  if (premiumCardContainer) premiumCardContainer->SetActive(item.type == ShopItemType::PremiumCard);

  if (mainButton) mainButton->interactable = !item.bought;
  if (graphicButton && shop) {
    const std::string& sprite = item.bought ? shop->buttonDisabledSprite : shop->buttonEnabledSprite;
    if (!sprite.empty()) graphicButton->SetSprite(sprite);
  }
  if (priceText) {
    priceText->SetText(std::to_string(item.price));
    priceText->gameObject().SetActive(!item.bought);
  }
  if (priceContainer) priceContainer->SetActive(!item.bought);
  // Off by default; only a discounted premium card that is not yet bought switches it on again
  // below.
  if (premiumDiscountContainer) premiumDiscountContainer->SetActive(false);
  if (purchased) purchased->SetActive(item.bought);

  if (item.type == ShopItemType::TankCard || item.type == ShopItemType::PremiumCard) {
    const Tank* tank = Variables::instance().GetTank(item.id);
    // With an unknown id the name and pictures stay as they were, and the currency marks below are
    // still set from the item.
    if (!tank) {
      engine::Log::Error("A daily offer names no catalogue tank: \"" + item.id + "\"");
    } else {
      if (headerText) headerText->SetText(engine::Localization::Get(tank->name));
      if (cardBackgroundImage) cardBackgroundImage->SetSprite(ShopMenu::GetCardBackground(item.rarity, false));
      if (premiumCardImage && !tank->bigCard.empty()) premiumCardImage->SetSprite(tank->bigCard);
      if (cardElement) cardElement->SetValues(*tank, item.count, false, true, false, true, false);
    }
    if (purchaseWithGems) purchaseWithGems->SetActive(item.currency == CurrencyType::Gems);
    if (purchaseWithCoins) purchaseWithCoins->SetActive(item.currency == CurrencyType::Coins);
    // The price is taken as already reduced; nothing is calculated here. A tank worth 500 gems
    // offered at 400 with a discount of 20 shows "500", "400" and "-20%". The plain price
    // container is hidden so that the price does not appear twice.
    if (tank && item.type == ShopItemType::PremiumCard && !item.bought && item.discount > 0) {
      if (priceContainer) priceContainer->SetActive(false);
      if (premiumDiscountContainer) premiumDiscountContainer->SetActive(true);
      if (originalPriceText) originalPriceText->SetText(std::to_string(Variables::instance().GetTankGemValue(*tank)));
      if (newPriceText) newPriceText->SetText(std::to_string(item.price));
      if (discountText) discountText->SetText("-" + std::to_string(item.discount) + "%");
    }
  }
  // Has to follow the block above, which sets these marks by currency without looking at whether
  // the item is bought.
  if (item.bought) {
    if (purchaseWithGems) purchaseWithGems->SetActive(false);
    if (purchaseWithCoins) purchaseWithCoins->SetActive(false);
  }
  if (mainButton) {
    // Without this, each refill would add one more listener and a single click would buy several
    // times.
    mainButton->RemoveAllListeners();
    // Captures only the index, not the tile, and looks the shop up at the click, so it does
    // nothing when the shop is gone.
    mainButton->AddListener([i] {
      if (ShopMenu* s = ShopMenu::instance.Get()) s->BuyOffer(static_cast<size_t>(i));
    });
  }
}

// Matches what SetValues shows for a bought item in button, price and purchased mark. The listener
// stays attached; the button is just no longer interactable.
void DailyOfferElement::ShowBought() {
  if (mainButton) mainButton->interactable = false;
  if (graphicButton) {
    if (const ShopMenu* shop = ShopMenu::instance.Get(); shop && !shop->buttonDisabledSprite.empty())
      graphicButton->SetSprite(shop->buttonDisabledSprite);
  }
  if (priceText) priceText->gameObject().SetActive(false);
  if (priceContainer) priceContainer->SetActive(false);
  if (purchaseWithGems) purchaseWithGems->SetActive(false);
  if (purchaseWithCoins) purchaseWithCoins->SetActive(false);
  if (premiumDiscountContainer) premiumDiscountContainer->SetActive(false);
  if (purchased) purchased->SetActive(true);
  // The card inside carries its own marks for new cards, which are turned off as well once the
  // offer is bought.
  if (cardElement) {
    if (cardElement->newTextContainer) cardElement->newTextContainer->SetActive(false);
    if (cardElement->newBorderContainer) cardElement->newBorderContainer->SetActive(false);
    if (cardElement->newIconContainer) cardElement->newIconContainer->SetActive(false);
  }
}

void DailyOfferElement::Register() {
  // cardPrefab is bound as a screen name, because MakeCardTile loads it through UiScreens. The
  // index and cardElement are not bound; they are set at run time.
  engine::ComponentRegistry::Register<DailyOfferElement>("DailyOfferElement")
      .Field("headerText", &DailyOfferElement::headerText)
      .Field("cardBackgroundImage", &DailyOfferElement::cardBackgroundImage)
      .Field("chestContainer", &DailyOfferElement::chestContainer)
      .Field("currencyContainer", &DailyOfferElement::currencyContainer)
      .Field("cardContainer", &DailyOfferElement::cardContainer)
      .Field("cardPrefab", &DailyOfferElement::cardPrefab, engine::RefKind::Screen)
      .Field("premiumCardContainer", &DailyOfferElement::premiumCardContainer)
      .Field("premiumCardImage", &DailyOfferElement::premiumCardImage)
      .Field("mainButton", &DailyOfferElement::mainButton)
      .Field("graphicButton", &DailyOfferElement::graphicButton)
      .Field("priceContainer", &DailyOfferElement::priceContainer)
      .Field("priceText", &DailyOfferElement::priceText)
      .Field("premiumDiscountContainer", &DailyOfferElement::premiumDiscountContainer)
      .Field("originalPriceText", &DailyOfferElement::originalPriceText)
      .Field("newPriceText", &DailyOfferElement::newPriceText)
      .Field("discountText", &DailyOfferElement::discountText)
      .Field("purchaseWithGems", &DailyOfferElement::purchaseWithGems)
      .Field("purchaseWithCoins", &DailyOfferElement::purchaseWithCoins)
      .Field("purchased", &DailyOfferElement::purchased);
}
