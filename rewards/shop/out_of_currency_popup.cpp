/*
 * Tells the player which currency ran out and leads them to the shop section that sells it.
 * ShowFor stores the currency before it asks for the menu, so the static value is right even when
 * no popup comes back. GoToShop reads that same value to pick the scroll target.
 */
#include "rewards/shop/out_of_currency_popup.h"

#include "core/menu/menu_controller.h"
#include "engine/core/log.h"
#include "rewards/chests/chest_popup.h"
#include "rewards/shop/shop_menu.h"

OutOfCurrencyPopup* OutOfCurrencyPopup::ShowFor(CurrencyType value) {
  ++timesShown;
  currency = value;
  engine::Log::Info(engine::Str("Not enough ", EnumName(value)));
  OutOfCurrencyPopup* popup = MenuController::ShowMenu<OutOfCurrencyPopup>();
  if (popup) popup->SetCurrency(value);
  return popup;
}

void OutOfCurrencyPopup::SetCurrency(CurrencyType value) {
  currency = value;
  if (coinsHeader) coinsHeader->SetActive(value == CurrencyType::Coins);
  if (gemsHeader) gemsHeader->SetActive(value == CurrencyType::Gems);
}

void OutOfCurrencyPopup::Start() {
  engine::Handle<OutOfCurrencyPopup> self(this);
  if (okButton) okButton->AddListener([self] {
    if (self) self->GoToShop();
  });
}

void OutOfCurrencyPopup::GoToShop() {
  // This comes before the sections are hidden: a shop that gets disabled here runs its OnDisable,
  // which shows the chest and offer sections again.
  MenuController::HideMenu<ShopMenu>();
  // Short of gems for another chest: the shop opens over the chest without its chest and
  // offer sections, so the player only tops up.
  ChestPopup* chest = ChestPopup::instance.Get();
  if (chest && chest->isActiveAndEnabled()) {
    ShopMenu::HideSection(ShopMenu::Section::Chests);
    ShopMenu::HideSection(ShopMenu::Section::DailyOffers);
  }
  MenuController::ShowMenu<ShopMenu>();
  // Called after ShowMenu, because a scroll starts only on an enabled shop.
  ShopMenu::ScrollToCurrency(currency);
  MenuController::HideMenu<OutOfCurrencyPopup>();
}

void OutOfCurrencyPopup::Register() {
  MenuBase<OutOfCurrencyPopup>::Register("OutOfCurrencyPopup")
      .Field("coinsHeader", &OutOfCurrencyPopup::coinsHeader)
      .Field("gemsHeader", &OutOfCurrencyPopup::gemsHeader)
      .Field("okButton", &OutOfCurrencyPopup::okButton);
}
