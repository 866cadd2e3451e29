#include "rewards/shop/shop_menu.h"

#include "core/currency/animated_currency_controller.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "rewards/shop/out_of_currency_popup.h"

void ShopMenu::TryPurchase(int price, CurrencyType currency, std::function<void()> onSuccess) {
  if (PlayerDataManager::GetCurrency(currency) < price) {
    OutOfCurrencyPopup::ShowFor(currency);
    return;
  }
  PlayerDataManager::TakeCurrency(currency, price);
  if (onSuccess) onSuccess();
}

void ShopMenu::ScrollToSection(Section section) {
  ShopMenu* shop = MenuController::GetMenu<ShopMenu>();
  if (shop && !shop->gameObject().activeInHierarchy()) MenuController::ShowMenu<ShopMenu>();
  lastScrolledSection = section;
}

void ShopMenu::ScrollToCurrency(CurrencyType currency) {
  ScrollToSection(currency == CurrencyType::Gems ? Section::Gems : Section::Coins);
}

std::string ShopMenu::GetCardBackground(Rarity rarity, bool small) {
  const char* name = rarity == Rarity::Epic ? "card_bg_epic" : rarity == Rarity::Rare ? "card_bg_rare" : "card_bg_common";
  return small ? std::string(name) : std::string(name) + "_big";
}

std::string ShopMenu::CoinsSprite(Rarity rarity) {
  return rarity == Rarity::Epic ? "coins_epic" : rarity == Rarity::Rare ? "coins_rare" : "coins_common";
}

std::string ShopMenu::GemsSprite(int count) { return count <= 2 ? "gems_common" : count == 3 ? "gems_rare" : "gems_epic"; }

void ShopMenu::Awake() { instance = this; }

void ShopMenu::OnDisable() {
  hiddenSections.clear();
  AnimatedCurrencyController::CancelAllAnimations();
  TankPrefs::CheckAndCreateLongtermBackup();
}
