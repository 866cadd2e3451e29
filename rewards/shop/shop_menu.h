// The shop: one vertically scrolling screen of sections. Daily offers (cards of an owned
// tank for coins, the first card of a new tank for gems, each bought once), chests (the
// free daily chest after a rewarded video and chests of higher rarities for gems, with the
// chances behind an information button), the daily gems after a rewarded video, and coin
// packs for gems. A section scroll eases the content there in 0.4 s and a press stops it;
// the video states refresh every second while the shop is open.
//
// Money roads change the profile and save before anything flies: the flights and counter
// ticks only show what the profile already holds, so leaving the shop mid-flight loses
// nothing. The pay-then-act purchase every menu uses lives here too.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/menu/menu_base.h"
#include "core/shop/shop_item.h"
#include "core/types/shared_types.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"

namespace engine {
class Button;
class RectTransform;
class Text;
class UiImage;
}  // namespace engine
class DailyOfferElement;

class ShopMenu : public MenuBase<ShopMenu> {
 public:
  // The item records are plain data of their own (core/shop/shop_item.h).
  using ShopItemType = ::ShopItemType;
  using ShopItem = ::ShopItem;
  using ShopItemSerialized = ::ShopItemSerialized;
  enum class Section : int { DailyOffers = 1, Chests = 3, Gems = 4, Coins = 5 };

  static constexpr int dailyGemReward = 50;
  static constexpr float kScrollTime = 0.4f;

  // One chest entry; entry 0 is the free daily chest.
  struct ChestItem {
    Rarity rarity = Rarity::Common;
    engine::Handle<engine::UiImage> image;
    engine::Handle<engine::Text> name, price;
    engine::Handle<engine::Button> button;
    engine::Handle<engine::UiImage> graphicButton;
  };
  // One coin pack sold for gems.
  struct CoinItem {
    int gemPrice = 0, coinAmount = 0, dealValue = 0;
    engine::Handle<engine::Text> dealValueText, coinAmountText, priceText;
    engine::Handle<engine::Button> button;
    engine::Handle<engine::UiImage> graphicButton;
  };

  // ---- Scene references ----
  engine::Handle<engine::RectTransform> viewport, contentContainer;
  engine::Handle<engine::RectTransform> dailyOfferSection, chestsSection, gemsSection, coinsSection;
  engine::Handle<engine::RectTransform> dailyOfferContainer;
  std::string offerPrefab = "shop_offer_tile";  // the tile's screen file
  std::vector<ChestItem> chestItems;
  engine::Handle<engine::Button> chestInfoButton;
  engine::Handle<engine::GameObject> dailyChestAlert, dailyChestClaimedContainer, dailyChestLoadingContainer;
  engine::Handle<engine::Text> DailyChestAdTimerText, DailyChestOverText;
  engine::Handle<engine::Button> dailyGemButton;
  engine::Handle<engine::GameObject> dailyGemClaimedContainer, dailyGemLoadingContainer;
  engine::Handle<engine::Text> DailyGemAdTimerText, DailyGemOverText;
  // Shown on the daily-gems button while no video is ready: no video, no gems.
  engine::Handle<engine::GameObject> dailyGemNoVideo;
  std::vector<CoinItem> coinItems;
  std::string buttonEnabledSprite, buttonDisabledSprite;
  std::string cardBackgroundWhite = "card_bg_lite_big", cardBackgroundBlue = "card_bg_common_big",
              cardBackgroundOrange = "card_bg_rare_big", cardBackgroundPurple = "card_bg_epic_big",
              cardBackgroundBlueSmall = "card_bg_common", cardBackgroundOrangeSmall = "card_bg_rare",
              cardBackgroundPurpleSmall = "card_bg_epic";

  // ---- State ----
  std::vector<engine::Handle<DailyOfferElement>> dailyOffers;  // one slot per offer
  float contentHeight = 0;
  engine::RoutineHandle scrollRoutine;
  float adCheckTime = 1.0f;
  float adCheckTimer = 0;
  bool dailyGemButtonImpressionLogEvent = false;

  // Pays the price and runs onSuccess; a short balance opens the out-of-currency popup
  // for that currency and takes nothing. Saving is the success action's business.
  static void TryPurchase(int price, CurrencyType currency, std::function<void()> onSuccess);

  // Shows the shop when it is not open, stops a running scroll and eases the content to
  // the section (its top at the top of the view, as far as the content reaches).
  static void ScrollToSection(Section section);
  // Gems to the gem section, coins to the coin section.
  static void ScrollToCurrency(CurrencyType currency);
  static inline std::optional<Section> lastScrolledSection;
  // Hides or shows one section and measures the content again from its top.
  static void HideSection(Section section);
  static void ShowSection(Section section);
  static bool IsSectionHidden(Section section);
  // Stops a running section scroll where it is.
  void StopScrolling();
  bool IsScrolling() const { return scrollRoutine.IsRunning(); }
  // The content's scroll distance from its top.
  float ScrollPosition() const;

  // Refreshes the offer tiles after a chest opened from the shop: an unbought gem offer
  // of a tank the chest gave goes; the others show their state again.
  static void UpdateOfferItems();
  // Destroys every offer tile (a platform sign-in starts); the next opening builds them.
  static void ResetOfferItems();
  // The daily chest's and the daily gems' alert, count and video states.
  void UpdateChestItems();
  void UpdateDailyGem();

  // The card-tile background sprite of a rarity. Small: purple for Epic, orange for Rare,
  // blue otherwise. Large: blue for Common, orange for Rare, purple for Epic, white else.
  static std::string GetCardBackground(Rarity rarity, bool small);
  // The pictures of coin tiles by rarity and of gem tiles by their full count (two or
  // fewer, three, four or more).
  static std::string CoinsSprite(Rarity rarity);
  static std::string GemsSprite(int count);
  // The publisher's name of a coin pack by its amount ("" above the largest).
  static std::string PackName(int coinAmount);
  // A video wait as two-digit minutes and seconds, "" when it has passed.
  static std::string FormatWait(double remainingSeconds);

  // The flows behind the buttons (the buttons call them; tests may too).
  void OpenDailyChest();
  void BuyChest(size_t entry);
  void BuyCoinPack(size_t pack);
  void ClaimDailyGems();
  void BuyOffer(size_t i);

  static void Register();

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  engine::Routine ScrollRoutine(Section section);
  float SectionTop(Section section) const;
  engine::RectTransform* SectionRect(Section section) const;
  static void SetSectionActive(Section section, bool active);
  // Asks for a rewarded video: `watched` runs once it was watched; `refresh` (a video
  // state's update) runs at once and again when the video is over, watched or not.
  void AfterVideo(std::function<void()> watched, void (ShopMenu::*refresh)());
  void MeasureContent();
  void BuildOfferTiles(const std::vector<ShopItem>& offers);
  void RefreshTimers();
  bool VideoReady() const;

  bool wired_ = false;
};
