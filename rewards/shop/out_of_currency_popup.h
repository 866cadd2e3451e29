// The not-enough-currency popup, a screen of the menu stack. It shows only the missing
// currency's header and text; its OK button takes the player to that currency's shop
// section.
//
// Show() and instance() hand back the popup even before the menus exist (the profile's
// wallet may refuse a purchase that early): then they give a detached stand-in that
// only remembers the request.
#pragma once

#include "core/menu/menu_base.h"
#include "core/types/shared_types.h"
#include "engine/ui/button.h"

class OutOfCurrencyPopup : public MenuBase<OutOfCurrencyPopup> {
 public:
  // Puts the popup on the menu stack and returns it.
  static OutOfCurrencyPopup& Show();
  // The one popup, shown or not. (It hides MenuBase's instance: the stack names that
  // one in full.)
  static OutOfCurrencyPopup& instance();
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
