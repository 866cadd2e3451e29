#include "rewards/shop/shop_menu.h"

#include "core/currency/animated_currency_controller.h"
#include "core/menu/menu_controller.h"
#include "core/save/tank_prefs.h"

void ShopMenu::ScrollToSection(Section section) {
  ShopMenu* shop = MenuController::GetMenu<ShopMenu>();
  if (shop && !shop->gameObject().activeInHierarchy()) MenuController::ShowMenu<ShopMenu>();
  lastScrolledSection = section;
}

void ShopMenu::Awake() { instance = this; }

void ShopMenu::OnDisable() {
  AnimatedCurrencyController::CancelAllAnimations();
  TankPrefs::CheckAndCreateLongtermBackup();
}
