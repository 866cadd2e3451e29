// One daily-offer tile of the shop: the cards of a tank for coins, or the first card of a
// new tank for gems (with its discount against the catalogue's unlock price). It shows
// what the offer is and whether it was bought; its button buys it through the shop.
#pragma once

#include <string>

#include "core/shop/shop_item.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
class Button;
class RectTransform;
class Text;
class UiImage;
}  // namespace engine
class CardElement;

class DailyOfferElement : public engine::Component {
 public:
  int index = 0;  // the offer's position in the list
  engine::Handle<engine::Text> headerText;
  engine::Handle<engine::UiImage> cardBackgroundImage;
  engine::Handle<engine::GameObject> chestContainer, currencyContainer, cardContainer, premiumCardContainer;
  engine::Handle<CardElement> cardElement;  // made from cardPrefab under cardContainer
  std::string cardPrefab = "card_tile";
  engine::Handle<engine::UiImage> premiumCardImage;
  engine::Handle<engine::Button> mainButton;
  engine::Handle<engine::UiImage> graphicButton;
  engine::Handle<engine::GameObject> priceContainer;
  engine::Handle<engine::Text> priceText;
  engine::Handle<engine::GameObject> premiumDiscountContainer;
  engine::Handle<engine::Text> originalPriceText, newPriceText, discountText;
  engine::Handle<engine::GameObject> purchaseWithGems, purchaseWithCoins, purchased;

  // Fills the tile from offer i; its button buys that offer.
  void SetValues(int i, const ShopItem& item);
  // The bought state at once (after a purchase), without refilling the card tile.
  void ShowBought();

  static void Register();

 protected:
  void Awake() override;

 private:
  // The card tile from cardPrefab under cardContainer, once.
  void MakeCardTile();
};
