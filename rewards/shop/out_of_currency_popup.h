// The not-enough-currency popup. The screen comes with the shop; until the menu stack
// exists showing it records the request and the missing currency.
#pragma once

#include "core/types/shared_types.h"

class OutOfCurrencyPopup {
 public:
  // Puts the popup on screen and returns it (the menu stack's ShowMenu, for now).
  static OutOfCurrencyPopup& Show();
  // The one popup, shown or not.
  static OutOfCurrencyPopup& instance();
  // Remembers the missing currency; only that currency's header and text show.
  void SetCurrency(CurrencyType value);

  CurrencyType currency = CurrencyType::Coins;
  static inline int timesShown = 0;
};
