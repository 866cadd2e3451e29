#include "rewards/shop/out_of_currency_popup.h"

#include "core/menu/menu_controller.h"
#include "engine/core/log.h"
#include "rewards/shop/shop_menu.h"

namespace {

// Never destroyed, so it outlives every caller at exit.
OutOfCurrencyPopup& Detached() {
  static auto* popup = new OutOfCurrencyPopup();
  return *popup;
}

}  // namespace

OutOfCurrencyPopup& OutOfCurrencyPopup::instance() {
  if (OutOfCurrencyPopup* p = MenuController::GetMenu<OutOfCurrencyPopup>()) return *p;
  return Detached();
}

OutOfCurrencyPopup& OutOfCurrencyPopup::Show() {
  ++timesShown;
  if (OutOfCurrencyPopup* p = MenuController::ShowMenu<OutOfCurrencyPopup>()) return *p;
  return Detached();
}

void OutOfCurrencyPopup::SetCurrency(CurrencyType value) {
  currency = value;
  engine::Log::Info(engine::Str("Not enough ", EnumName(value)));
  if (coinsHeader) coinsHeader->SetActive(value == CurrencyType::Coins);
  if (gemsHeader) gemsHeader->SetActive(value == CurrencyType::Gems);
}

void OutOfCurrencyPopup::Start() {
  if (okButton) okButton->AddListener([] { instance().GoToShop(); });
}

void OutOfCurrencyPopup::GoToShop() {
  MenuController::HideMenu<ShopMenu>();
  MenuController::ShowMenu<ShopMenu>();
  ShopMenu::ScrollToSection(currency == CurrencyType::Gems ? ShopMenu::Section::Gems : ShopMenu::Section::Coins);
  MenuController::HideMenu<OutOfCurrencyPopup>();
}

void OutOfCurrencyPopup::Register() {
  MenuBase<OutOfCurrencyPopup>::Register("OutOfCurrencyPopup")
      .Field("coinsHeader", &OutOfCurrencyPopup::coinsHeader)
      .Field("gemsHeader", &OutOfCurrencyPopup::gemsHeader)
      .Field("okButton", &OutOfCurrencyPopup::okButton);
}
