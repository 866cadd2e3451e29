#include "rewards/shop/out_of_currency_popup.h"

#include "engine/core/log.h"

OutOfCurrencyPopup& OutOfCurrencyPopup::instance() {
  static OutOfCurrencyPopup popup;
  return popup;
}

OutOfCurrencyPopup& OutOfCurrencyPopup::Show() {
  ++timesShown;
  return instance();
}

void OutOfCurrencyPopup::SetCurrency(CurrencyType value) {
  currency = value;
  engine::Log::Info(engine::Str("Not enough ", EnumName(value)));
}
