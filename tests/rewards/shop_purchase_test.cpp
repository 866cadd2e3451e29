// The shop's pay-then-act purchase and the out-of-currency popup it opens when short.
#include "rewards/shop/out_of_currency_popup.h"
#include "rewards/shop/shop_menu.h"
#include "tests/rewards/reward_test_support.h"

namespace {

using namespace reward_test;
using PDM = PlayerDataManager;

// Calls the purchase directly with an action that only counts its runs, and checks for both
// currencies that the action, the balance left and the popup agree. A refused purchase is then
// followed through the popup's OK button into the shop. The cases share one game, so each sets its
// own balance and closes the shop it opened.
class ShopPurchase : public RewardTest {};

TEST_F(ShopPurchase, APriceEqualToTheBalanceIsPaidToZeroAShortOneOpensThePopupAndTakesNothing) {
  struct Case { CurrencyType currency; int balance, price; bool paid; int left; };
  const Case cases[] = {{CurrencyType::Coins, 50, 50, true, 0}, {CurrencyType::Gems, 7, 7, true, 0},
                        {CurrencyType::Coins, 49, 50, false, 49}, {CurrencyType::Gems, 0, 1, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price);
    // Emptying the balance first makes it exactly the case's figure, whatever the player or an
    // earlier case left.
    PDM::TakeCurrency(c.currency, PDM::GetCurrency(c.currency));
    if (c.currency == CurrencyType::Coins) PDM::AddCoins(c.balance, false, false);
    else PDM::AddGems(c.balance, false);
    int ran = 0;
    ShopMenu::TryPurchase(c.price, c.currency, [&] { ++ran; });
    EXPECT_EQ(ran, c.paid ? 1 : 0);
    EXPECT_EQ(PDM::GetCurrency(c.currency), c.left);
    OutOfCurrencyPopup* popup = OutOfCurrencyPopup::instance.Get();
    // The instance may be null, which counts as not shown.
    bool shown = popup && popup->isActiveAndEnabled();
    EXPECT_EQ(shown, !c.paid);
    if (shown) {
      EXPECT_EQ(OutOfCurrencyPopup::currency, c.currency);
      bool coins = c.currency == CurrencyType::Coins;
      EXPECT_EQ(ui.IsActive("Menu/MenuCanvas/Container/OutOfCurrencyPopup/Panel/CoinsHeader"), coins);
      EXPECT_EQ(ui.IsActive("Menu/MenuCanvas/Container/OutOfCurrencyPopup/Panel/GemsHeader"), !coins);
      // OK leads into the shop at that currency's section.
      ASSERT_TRUE(ui.Press("Menu/MenuCanvas/Container/OutOfCurrencyPopup/Panel/Ok"));
      EXPECT_EQ(ShopMenu::lastScrolledSection, coins ? ShopMenu::Section::Coins : ShopMenu::Section::Gems);
      EXPECT_FALSE(ShopMenu::IsSectionHidden(ShopMenu::Section::Chests)) << "no chest popup below";
      // Closes the shop that OK opened, so the next case starts without it.
      MenuController::HideMenu<ShopMenu>();
    }
  }
}

}  // namespace
