// The not-enough-currency popup, a screen of the menu stack. It shows only the missing
// currency's header and text; its OK button takes the player to that currency's shop
// section. It answers the profile's OnOutOfCurrency; before the menus exist (the wallet
// may refuse a purchase that early) it only remembers the currency.
#pragma once

#include "core/menu/menu_base.h"
#include "core/types/shared_types.h"
#include "engine/ui/button.h"

class OutOfCurrencyPopup : public MenuBase<OutOfCurrencyPopup> {
 public:
  // Puts the popup on the menu stack for the missing currency; without a menu stack it
  // only remembers the currency. The popup when it is on the stack, else nullptr.
  static OutOfCurrencyPopup* ShowFor(CurrencyType value);
  // Remembers the missing currency; only that currency's header and text show.
  void SetCurrency(CurrencyType value);
  // The OK button: hides the shop, shows it scrolled to the currency's section and
  // hides the popup.
  void GoToShop();

  static inline CurrencyType currency = CurrencyType::Coins;
  static inline int timesShown = 0;

  engine::Handle<engine::GameObject> coinsHeader, gemsHeader;
  engine::Handle<engine::Button> okButton;
  static void Register();

 protected:
  void Start() override;
};
