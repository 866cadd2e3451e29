/*
 * Runs the shop screen, which sells chests, coin packs and daily offers for the profile's
 * currencies and gives a free chest and gems for watched videos. Start fills the fixed entries and
 * wires the buttons once, OnEnable builds the offer tiles at each opening, and Update keeps the
 * video states and timers current. A purchase passes through TryPurchase, which takes the price
 * and then runs a callback; a video reward passes through AfterVideo. Callbacks that need the shop
 * hold a Handle and test it, so a reward does not depend on the shop still being there.
 */
#include "rewards/shop/shop_menu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "battle/level/node_list.h"
#include "engine/content/content_problem.h"
#include "core/audio/audio_map.h"
#include "core/catalogue/variables.h"
#include "core/currency/animated_currency_controller.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "core/types/enum_text.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/i18n/localization.h"
#include "engine/input/input.h"
#include "engine/tween/easing.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/localize.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "menus/main/main_menu.h"
#include "rewards/cards/card_element.h"
#include "rewards/chests/chest_popup.h"
#include "rewards/reveal/new_card_popup.h"
#include "rewards/shop/daily_offer_element.h"
#include "rewards/shop/out_of_currency_popup.h"
#include "rewards/shop/shop_popups.h"
#include "services/analytics/tank_analytics.h"
#include "services/sdk/mar_receive.h"
#include "services/sdk/pelmar_ad_client.h"
#include "services/sdk/pelmar_ad_manager.h"
#include "services/sdk/sdk.h"

namespace {

void PlayUi(std::string_view sound) { AudioMap::PlayClipAt(sound, {}, AudioMap::instance().uiMixerGroup); }

// Null when there is no menu controller or its counter is not set, so callers test the result. A
// currency other than Coins gets the gems counter.
CountText* Counter(CurrencyType currency) {
  MenuController* mc = MenuController::instance.Get();
  if (!mc) return nullptr;
  return currency == CurrencyType::Coins ? mc->topTotalCoinsText.Get() : mc->topTotalGemsText.Get();
}

// Moves only the displayed number, by a signed amount: minus the price after a purchase, plus a
// part of the reward during a flight. The profile has been changed before this is called.
void Tick(CurrencyType currency, int amount) {
  if (CountText* c = Counter(currency)) c->Tick(amount);
}

// Gives the start point of a reward flight. A null component, or one without a RectTransform,
// yields the middle of the screen (0.5, 0.5), so the flight can still be shown when the button is
// gone.
engine::Vec3 ViewportOf(engine::Component* c) {
  auto* rt = c ? c->gameObject().GetComponent<engine::RectTransform>() : nullptr;
  return rt ? rt->ViewportPosition() : engine::Vec3{0.5f, 0.5f, 0};
}

void SetActive(const engine::Handle<engine::GameObject>& node, bool on) {
  if (node) node->SetActive(on);
}

void SetTextActive(const engine::Handle<engine::Text>& text, bool on) {
  if (text) text->gameObject().SetActive(on);
}

// An empty sprite name leaves the image as it is and only makes it visible.
void ShowEnabledButton(const engine::Handle<engine::UiImage>& graphic, const std::string& sprite) {
  if (!graphic) return;
  graphic->gameObject().SetActive(true);
  if (!sprite.empty()) graphic->SetSprite(sprite);
}

ShopMenu* Shop() { return MenuController::GetMenu<ShopMenu>(); }

// True if a press began among the current pointer events; moves and releases do not count. Update
// uses it to let the player interrupt an automatic scroll.
bool PressedThisFrame() {
  engine::InputModule* input = engine::InputModule::Current();
  if (!input) return false;
  for (const engine::PointerEvent& e : input->pointerEvents())
    if (e.phase == engine::PointerPhase::Began) return true;
  return false;
}

// The frame in which the latest scroll was started. Update ignores presses in that frame,
// otherwise the tap that asked for the scroll could also stop it.
uint64_t scrollStartFrame = 0;

}  // namespace

// ---- Pay then act ------------------------------------------------------------------------

void ShopMenu::TryPurchase(int price, CurrencyType currency, std::function<void()> onSuccess) {
  // A balance equal to the price is enough: 50 gems buy a chest of 50. When the balance is short
  // nothing is taken and onSuccess does not run.
  if (PlayerDataManager::GetCurrency(currency) < price) {
    OutOfCurrencyPopup::ShowFor(currency);
    return;
  }
  // Payment comes before the callback, so whatever the callback saves already includes the reduced
  // balance. The callback runs before TryPurchase returns, not at some later time.
  PlayerDataManager::TakeCurrency(currency, price);
  if (onSuccess) onSuccess();
}

// ---- Sprites and names -------------------------------------------------------------------

std::string ShopMenu::GetCardBackground(Rarity rarity, bool small) {
  // The shop's sprites when it is loaded, else the same defaults it is made with.
  const ShopMenu* s = instance.Get();
  // The small set has three sprites, and a rarity other than Epic or Rare falls back to the blue
  // one. The large set below has a fourth, white, for rarities outside the three named cases.
  if (small) {
    if (rarity == Rarity::Epic) return s ? s->cardBackgroundPurpleSmall : "card_bg_epic";
    if (rarity == Rarity::Rare) return s ? s->cardBackgroundOrangeSmall : "card_bg_rare";
    return s ? s->cardBackgroundBlueSmall : "card_bg_common";
  }
  switch (rarity) {
    case Rarity::Common: return s ? s->cardBackgroundBlue : "card_bg_common_big";
    case Rarity::Rare: return s ? s->cardBackgroundOrange : "card_bg_rare_big";
    case Rarity::Epic: return s ? s->cardBackgroundPurple : "card_bg_epic_big";
    default: return s ? s->cardBackgroundWhite : "card_bg_lite_big";
  }
}

std::string ShopMenu::CoinsSprite(Rarity rarity) {
  return rarity == Rarity::Epic ? "coins_epic" : rarity == Rarity::Rare ? "coins_rare" : "coins_common";
}

// Two gems or fewer use the common sprite, exactly three the rare one, four or more the epic one.
std::string ShopMenu::GemsSprite(int count) { return count <= 2 ? "gems_common" : count == 3 ? "gems_rare" : "gems_epic"; }

// Each limit belongs to the lower pack: 1500 coins is still starter_pack, 1501 is novice_pack.
// Above 150000 there is no name and the result is empty. BuyCoinPack sends this name to the event
// log.
std::string ShopMenu::PackName(int coinAmount) {
  if (coinAmount <= 1500) return "starter_pack";
  if (coinAmount <= 8000) return "novice_pack";
  if (coinAmount <= 50000) return "pro_pack";
  if (coinAmount <= 150000) return "elite_pack";
  return "";
}

// Gives minutes and seconds, with the fraction dropped and no hours: 3725.9 seconds become 3725,
// then 62 minutes and 5 seconds, shown as "62:05".
std::string ShopMenu::FormatWait(double remainingSeconds) {
  // Written as a negated comparison so that a NaN also ends here, along with zero and negative
  // waits. The empty result clears the timer text.
  if (!(remainingSeconds > 0)) return "";
  int64_t total = static_cast<int64_t>(std::floor(remainingSeconds));
  char out[32];
  std::snprintf(out, sizeof out, "%02lld:%02d", static_cast<long long>(total / 60), static_cast<int>(total % 60));
  return out;
}

// ---- Sections and their scroll -----------------------------------------------------------

engine::RectTransform* ShopMenu::SectionRect(Section section) const {
  switch (section) {
    case Section::DailyOffers: return dailyOfferSection.Get();
    case Section::Chests: return chestsSection.Get();
    case Section::Gems: return gemsSection.Get();
    default: return coinsSection.Get();
  }
}

// Without a shop or without that section's node the answer is false, so "not hidden" does not
// prove that the section can be seen.
bool ShopMenu::IsSectionHidden(Section section) {
  ShopMenu* shop = Shop();
  engine::RectTransform* rt = shop ? shop->SectionRect(section) : nullptr;
  return rt && !rt->gameObject().activeSelf();
}

// The layout is rebuilt first because the size read next would otherwise still describe the
// earlier set of sections and tiles. ScrollRoutine uses contentHeight to find how far it may
// scroll, so call this after a change that alters the height.
void ShopMenu::MeasureContent() {
  engine::UiLayout::Rebuild();
  contentHeight = contentContainer ? contentContainer->size().y : 0;
}

void ShopMenu::HideSection(Section section) { SetSectionActive(section, false); }

void ShopMenu::ShowSection(Section section) { SetSectionActive(section, true); }

void ShopMenu::SetSectionActive(Section section, bool active) {
  ShopMenu* shop = Shop();
  engine::RectTransform* rt = shop ? shop->SectionRect(section) : nullptr;
  // A section already in the wanted state returns here, which keeps a running scroll and the
  // current position untouched.
  if (!rt || rt->gameObject().activeSelf() == active) return;
  // A running scroll aims at a position worked out from the old layout, so it is stopped before
  // the column changes. The content then goes back to the top, and only after the section is
  // switched is the height measured again.
  shop->StopScrolling();
  if (shop->contentContainer) shop->contentContainer->SetAnchoredPosition({shop->contentContainer->anchoredPosition().x, 0});
  rt->gameObject().SetActive(active);
  shop->MeasureContent();
}

float ShopMenu::ScrollPosition() const { return contentContainer ? contentContainer->anchoredPosition().y : 0; }

// Gives the distance from the content's top to the section, in the content's own units. With a top
// padding of 20, a spacing of 10 and two active sections of 300 and 400 above the target, it is 20
// + 300 + 10 + 400 + 10 = 740.
float ShopMenu::SectionTop(Section section) const {
  engine::RectTransform* target = SectionRect(section);
  if (!contentContainer || !target) return 0;
  // The sections stand in a column from the content's top: the target's top is the sum
  // of what stands above it.
  auto* column = contentContainer->gameObject().GetComponent<engine::VerticalLayoutGroup>();
  float y = column ? column->padding.top : 0;
  float spacing = column ? column->spacing : 0;
  engine::Transform& content = contentContainer->transform();
  for (int i = 0; i < content.childCount(); ++i) {
    engine::Transform* child = content.GetChild(i);
    // Hidden children take no room in the column, so neither their height nor a spacing is added
    // for them.
    if (!child || !child->gameObject().activeSelf()) continue;
    auto* rt = child->gameObject().GetComponent<engine::RectTransform>();
    if (!rt) continue;
    // The search compares direct children of the content, so a section has to be one of them for
    // its top to be found.
    if (rt == target) break;
    y += rt->size().y + spacing;
  }
  return y;
}

// The handle is cleared as well as stopped, so a later IsRunning test cannot refer to the old
// scroll. With no scroll running, only the handle is reset.
void ShopMenu::StopScrolling() {
  if (scrollRoutine.IsRunning()) StopRoutine(scrollRoutine);
  scrollRoutine = {};
}

void ShopMenu::ScrollToSection(Section section) {
  ShopMenu* shop = Shop();
  if (!shop) return;
  // A hidden shop is opened first. If it is still not enabled after that, only lastScrolledSection
  // is kept and no routine starts.
  if (!shop->gameObject().activeInHierarchy()) MenuController::ShowMenu<ShopMenu>();
  lastScrolledSection = section;
  if (!shop->isActiveAndEnabled()) return;
  // The old scroll has to end before a new one starts, or two routines would set the content's
  // position in the same frames. The height is measured anew since sections or tiles may have
  // changed since the last time.
  shop->StopScrolling();
  shop->MeasureContent();
  scrollStartFrame = engine::Time::frameCount();
  shop->scrollRoutine = shop->StartRoutine(shop->ScrollRoutine(section));
}

void ShopMenu::ScrollToCurrency(CurrencyType currency) {
  ScrollToSection(currency == CurrencyType::Gems ? Section::Gems : Section::Coins);
}

engine::Routine ShopMenu::ScrollRoutine(Section section) {
  if (!contentContainer) co_return;
  // Ends the movement the ScrollRect still has from the player's last drag, which would otherwise
  // work against the positions set below.
  if (auto* scroll = viewport ? viewport->gameObject().GetComponent<engine::ScrollRect>() : nullptr) scroll->StopMovement();
  engine::Vec2 start = contentContainer->anchoredPosition();
  float view = viewport ? viewport->size().y : 0;
  // The target stops where the content's end meets the viewport's end. With a content of 2000, a
  // view of 1200 and a section top at 1500, the target is 800. Content shorter than the view gives
  // an upper limit of 0, which keeps the clamp's bounds in order.
  float target = std::clamp(SectionTop(section), 0.0f, std::max(0.0f, contentHeight - view));
  // The first pass has t = 0 and places the content at its start, then each frame adds its own
  // duration, so the scroll takes about kScrollTime at different frame rates.
  for (float t = 0; t < kScrollTime; t += engine::Time::deltaTime()) {
    float y = engine::Easing::EaseInOutCirc(start.y, target, t / kScrollTime);
    contentContainer->SetAnchoredPosition({start.x, y});
    co_await engine::NextFrame{};
  }
  // The loop ends once t reaches kScrollTime, and its last step usually lies a little short of the
  // end, so the exact target is set here. Clearing the handle then marks the scroll as finished.
  contentContainer->SetAnchoredPosition({start.x, target});
  scrollRoutine = {};
}

// ---- Opening and closing -----------------------------------------------------------------

void ShopMenu::Awake() {
  instance = this;
  MeasureContent();
}

void ShopMenu::Start() {
  // Listeners are added, not replaced, so a second run would make one tap buy twice.
  if (wired_) return;
  wired_ = true;
  engine::Handle<ShopMenu> self(this);
  const Variables& v = Variables::instance();
  for (size_t i = 0; i < chestItems.size(); ++i) {
    ChestItem& item = chestItems[i];
    // Entry 0 is the free daily chest. It is opened with a video instead of gems, so it gets its
    // own listener and no price or name text from the catalogue.
    if (i == 0) {
      if (item.button) item.button->AddListener([self] {
        if (self) self->OpenDailyChest();
      });
      continue;
    }
    // A rarity the catalogue does not have shows the price 0 here; BuyChest refuses to sell such
    // an entry.
    const Variables::ChestStruct* chest = v.GetChest(item.rarity);
    int price = chest ? chest->gemValue : 0;
    if (item.name)
      if (auto* localize = item.name->gameObject().GetComponent<engine::Localize>())
        localize->SetTerm(std::string(EnumName(item.rarity)) + "Chest");
    if (item.price) item.price->SetText(std::to_string(price));
    // The listener keeps the index, not a reference to the entry, and BuyChest checks that index
    // against the list as it is when the button is tapped.
    if (item.button) item.button->AddListener([self, i] {
      if (self) self->BuyChest(i);
    });
  }
  if (chestInfoButton) chestInfoButton->AddListener([] { MenuController::ShowMenu<ChestProbabilityPopup>(); });
  for (size_t i = 0; i < coinItems.size(); ++i) {
    CoinItem& pack = coinItems[i];
    if (pack.coinAmountText) pack.coinAmountText->SetText(std::to_string(pack.coinAmount));
    // The label shows only for a deal value above 0: 20 appears as "+20" through the AMOUNT
    // parameter, while 0 hides the label.
    if (pack.dealValueText) {
      pack.dealValueText->gameObject().SetActive(pack.dealValue > 0);
      if (pack.dealValue > 0)
        if (auto* params = pack.dealValueText->gameObject().GetComponent<engine::LocalizationParams>())
          params->SetParameterValue("AMOUNT", "+" + std::to_string(pack.dealValue));
    }
    if (pack.priceText) pack.priceText->SetText(std::to_string(pack.gemPrice));
    if (pack.button) pack.button->AddListener([self, i] {
      if (self) self->BuyCoinPack(i);
    });
  }
  if (dailyGemButton) dailyGemButton->AddListener([self] {
    if (self) self->ClaimDailyGems();
  });
  UpdateDailyGem();
}

void ShopMenu::OnEnable() {
  instance = this;
  // Lets UpdateDailyGem log the gem button's impression once more for this opening.
  dailyGemButtonImpressionLogEvent = false;
  adCheckTimer = 0;
  std::vector<ShopItem> offers;
  if (PlayerDataManager::HasActiveDailyOffer()) {
    offers = PlayerDataManager::GetActiveDailyOffers();
  } else {
    // A new day and the main menu made no list: the shop makes and keeps today's.
    offers = PlayerDataManager::GenerateDailyOffers();
    PlayerDataManager::SetDailyOfferTime();
    PlayerDataManager::SetDailyOffers(offers);
  }
  BuildOfferTiles(offers);
  // The section is hidden when there is nothing to offer, so no empty block stays in the column.
  // OnDisable leaves it hidden in that case, as it finds no tiles.
  if (offers.empty()) HideSection(Section::DailyOffers);
  UpdateChestItems();
  UpdateDailyGem();
  RefreshTimers();
  if (PelmarAdClient* ads = PelmarAdClient::Instance()) ads->eventLog("Ad", "impression", "dailychest", "");
  TankAnalytics::NewAttributionEvent(TankAnalytics::AttributionEvent::ShopOpened);
  // Measured last, when the tiles exist and the sections have their final state.
  MeasureContent();
}

// Replaces the tiles with one for each offer that has cards to sell. Position i in dailyOffers
// stands for offer i in the profile's list, and BuyOffer and UpdateOfferItems depend on that
// match.
void ShopMenu::BuildOfferTiles(const std::vector<ShopItem>& offers) {
  for (auto& tile : dailyOffers)
    if (tile) engine::Destroy(&tile->gameObject());
  // The list gets its full length with empty handles first. An offer that is skipped or whose tile
  // cannot be made thus leaves a gap and does not shift the later ones.
  dailyOffers.assign(offers.size(), {});
  if (!dailyOfferContainer) return;
  for (size_t i = 0; i < offers.size(); ++i) {
    if (offers[i].count <= 0) continue;
    engine::GameObject* tile = engine::UiScreens::Load(offerPrefab, &dailyOfferContainer->transform());
    DailyOfferElement* element = tile ? tile->GetComponent<DailyOfferElement>() : nullptr;
    // A screen that loads but carries no DailyOfferElement is destroyed again, so no unfilled tile
    // remains in the container.
    if (!element) {
      engine::Log::Error("The shop cannot make its offer tile \"" + offerPrefab + "\"");
      if (tile) engine::Destroy(tile);
      continue;
    }
    tile->SetActive(true);
    element->SetValues(static_cast<int>(i), offers[i]);
    dailyOffers[i] = element;
  }
}

// Drops the tiles without making new ones. Until OnEnable builds the list again, UpdateOfferItems
// finds nothing to refresh and a purchase finds no tile to animate.
void ShopMenu::ResetOfferItems() {
  ShopMenu* shop = instance.Get();
  if (!shop) return;
  for (auto& tile : shop->dailyOffers)
    if (tile) engine::Destroy(&tile->gameObject());
  shop->dailyOffers.clear();
}

void ShopMenu::OnDisable() {
  if (gameObject().IsDestroyQueued()) return;  // the game is ending: nothing is shown any more
  StopScrolling();
  AnimatedCurrencyController::CancelAllAnimations();
  // Flights cut short: the counters show the profile.
  MenuController::UpdateTopMenu();
  if (MainMenu* main = MainMenu::instance.Get()) main->UpdatePlayMenu(true);
  TankPrefs::CheckAndCreateLongtermBackup();
  // OutOfCurrencyPopup may have hidden the chest and offer sections for a top-up visit, so closing
  // the shop brings them back for the next opening.
  ShowSection(Section::Chests);
  // The offer section returns only if at least one tile exists; with none it stays hidden as
  // OnEnable left it.
  bool tiles = std::any_of(dailyOffers.begin(), dailyOffers.end(), [](const auto& t) { return static_cast<bool>(t); });
  if (tiles) ShowSection(Section::DailyOffers);
}

void ShopMenu::Update() {
  // A new press hands the scrolling back to the player. The frame the scroll began in is left out,
  // because the press that caused it may still be among that frame's events.
  if (scrollRoutine.IsRunning() && engine::Time::frameCount() != scrollStartFrame && PressedThisFrame()) StopScrolling();
  // The video states are checked once per adCheckTime, while the countdown texts below are
  // refreshed in each frame. The timer restarts from 0, so time beyond the limit is not carried
  // over.
  if (adCheckTimer >= adCheckTime) {
    UpdateChestItems();
    UpdateDailyGem();
    adCheckTimer = 0;
  }
  adCheckTimer += engine::Time::deltaTime();
  RefreshTimers();
}

void ShopMenu::RefreshTimers() {
  PelmarAdManager* ads = PelmarAdManager::Instance();
  if (!ads) return;
  // A time that has passed gives an empty wait, so the text goes blank and does not count below
  // zero.
  auto show = [](const engine::Handle<engine::Text>& text, DateTime next) {
    if (!text) return;
    std::string wait = FormatWait((next - DateTime::Now()).TotalSeconds());
    // The wait changes only once a second although this runs each frame, so the text is set only
    // when it differs.
    if (text->text() != wait) text->SetText(std::move(wait));
  };
  show(DailyChestAdTimerText, ads->GetDailyChestVideoNextOpenTime());
  show(DailyGemAdTimerText, ads->GetDailyGemVideoNextOpenTime());
}

// A missing bridge counts as no video ready.
bool ShopMenu::VideoReady() const {
  MarReceive* bridge = MarReceive::GetInstance();
  return bridge && bridge->getVideoFlag();
}

// ---- Video states ------------------------------------------------------------------------

void ShopMenu::UpdateChestItems() {
  SetActive(dailyChestAlert, PlayerDataManager::IsTimeForDailyChestAlert());
  // This works in one direction only: a ready chest clears the claimed and loading marks and shows
  // the enabled button, while a chest that is not ready leaves them as they are.
  if (PlayerDataManager::IsDailyChestReady()) {
    SetActive(dailyChestClaimedContainer, false);
    if (!chestItems.empty()) ShowEnabledButton(chestItems[0].graphicButton, buttonEnabledSprite);
    SetActive(dailyChestLoadingContainer, false);
  }
  PelmarAdManager* ads = PelmarAdManager::Instance();
  // Without an ad manager this is false, so the timer text is shown. The timer and the "over" text
  // exclude each other.
  bool over = ads && ads->GetDailyChestVideoCountLeft() <= 0;
  SetTextActive(DailyChestAdTimerText, !over);
  SetTextActive(DailyChestOverText, over);
}

void ShopMenu::UpdateDailyGem() {
  // As with the chest, only the ready state is applied here; otherwise the claimed and loading
  // marks keep their state.
  if (PlayerDataManager::IsDailyGemReady()) {
    SetActive(dailyGemClaimedContainer, false);
    if (dailyGemButton) {
      dailyGemButton->gameObject().SetActive(true);
      if (auto* image = dailyGemButton->gameObject().GetComponent<engine::UiImage>(); image && !buttonEnabledSprite.empty())
        image->SetSprite(buttonEnabledSprite);
    }
    SetActive(dailyGemLoadingContainer, false);
  }
  // No video, no gems: the button says so instead of showing its video mark.
  bool ready = VideoReady();
  if (dailyGemButton)
    if (engine::Transform* icon = dailyGemButton->transform().Find("AdIcon")) icon->gameObject().SetActive(ready);
  SetActive(dailyGemNoVideo, !ready);
  PelmarAdManager* ads = PelmarAdManager::Instance();
  // -1: the count was never stored, so none was used.
  bool over = ads && ads->GetDailyGemVideoCountLeft() == 0;
  SetTextActive(DailyGemAdTimerText, !over);
  SetTextActive(DailyGemOverText, over);
  // The impression is logged only when the button is active in the hierarchy, not merely when the
  // shop object exists. The flag then blocks repeats, since this method runs again at each video
  // check.
  if (!dailyGemButtonImpressionLogEvent && dailyGemButton && dailyGemButton->gameObject().activeInHierarchy()) {
    if (PelmarAdClient* client = PelmarAdClient::Instance()) client->eventLog("Ad", "impression", "gembox", "");
    dailyGemButtonImpressionLogEvent = true;
  }
}

// ---- The flows ---------------------------------------------------------------------------

void ShopMenu::AfterVideo(std::function<void()> watched, void (ShopMenu::*refresh)()) {
  // Asks for a video and runs watched only if it succeeded. Without the SDK nothing happens at
  // all, so neither the reward nor the refresh runs.
  SDK* sdk = SDK::Instance();
  if (!sdk) return;
  engine::Handle<ShopMenu> self(this);
  // No video ready: the bridge shows its toast and nothing is given.
  sdk->Video(AReward::ADStructure(
      [self, watched = std::move(watched), refresh](bool success, int) {
        // The reward does not depend on the shop: watched runs even if the screen has been
        // destroyed during the video. The refresh needs the shop, and it also runs after a failed
        // video to bring the button up to date.
        if (success) watched();
        if (ShopMenu* shop = self.Get()) (shop->*refresh)();
      },
      AReward::ADtype::Vides, 0));
  (this->*refresh)();
}

void ShopMenu::OpenDailyChest() {
  AfterVideo(
      [] {
        // The popup is put on the menu stack before it is told which chest to open.
        // UpdateOfferItems goes along as a callback because the chest may give a tank that is
        // still on offer for gems.
        MenuController::ShowMenu<ChestPopup>();
        ChestPopup::OpenChest(Rarity::Common, &ShopMenu::UpdateOfferItems, true);
        PlayerDataManager::DailyChestOpened();
        if (PelmarAdManager* ads = PelmarAdManager::Instance()) ads->OpenDailyChestVideo();
      },
      &ShopMenu::UpdateChestItems);
}

void ShopMenu::BuyChest(size_t entry) {
  // Entry 0 is the free chest and is not sold here, whatever price the catalogue gives its rarity.
  if (entry == 0 || entry >= chestItems.size()) return;
  Rarity rarity = chestItems[entry].rarity;
  const Variables::ChestStruct* chest = Variables::instance().GetChest(rarity);
  // A price of 0 would pass the balance check in TryPurchase and give the chest away, so it is
  // refused before that.
  if (!chest || chest->gemValue <= 0) {
    engine::Log::Error(engine::Str("The shop's ", EnumName(rarity), " chest has no price; it is not sold"));
    return;
  }
  int price = chest->gemValue;
  // Rarity and price are captured by value, so the analytics report the amount that was actually
  // taken.
  TryPurchase(price, CurrencyType::Gems, [rarity, price] {
    // The profile rolls, credits and saves the chest (with the gems taken) before the show;
    // the forced send then marks the cloud copy in step once the login has compared the
    // two copies (never before, so a richer cloud copy is not overwritten).
    MenuController::ShowMenu<ChestPopup>();
    ChestPopup::OpenChest(rarity, &ShopMenu::UpdateOfferItems, true);
    TankPrefs::SaveAndSendToCloud(true);
    std::string name(EnumName(rarity));
    TankAnalytics::BoughtChest(rarity);
    TankAnalytics::BoughtWithPremiumCurrency("chest", name, price);
    if (PelmarAdClient* ads = PelmarAdClient::Instance()) ads->eventLog("User-Processes", "gems", name + "_chest", "");
  });
}

void ShopMenu::BuyCoinPack(size_t i) {
  if (i >= coinItems.size()) return;
  // A copy, so the amount paid, the coins credited and the values reported agree even if the list
  // were filled again.
  const CoinItem pack = coinItems[i];
  if (pack.gemPrice <= 0 || pack.coinAmount <= 0) {
    engine::Log::Error("A coin pack of the shop has no price or no coins; it is not sold");
    return;
  }
  engine::Handle<ShopMenu> self(this);
  TryPurchase(pack.gemPrice, CurrencyType::Gems, [self, i, pack] {
    // Credited and saved first; the flight only shows it.
    int coins = PlayerDataManager::AddCoins(pack.coinAmount, true, true);
    TankAnalytics::BoughtWithPremiumCurrency("coins", "coinPack_" + std::to_string(pack.coinAmount), pack.gemPrice);
    if (PelmarAdClient* ads = PelmarAdClient::Instance())
      ads->eventLog("User-Processes", "gems", PackName(pack.coinAmount), "");
    Tick(CurrencyType::Gems, -pack.gemPrice);
    // The counter starts at the balance before the purchase and the flight counts it up. If 300
    // coins become 1300 with a pack of 1000, it starts at 1300 - 1000 = 300 and the ticks add the
    // rest.
    if (CountText* c = Counter(CurrencyType::Coins)) c->Init(coins - pack.coinAmount, 0);
    // The shop and the entry are looked up again; if either is gone, the flight starts from the
    // middle of the screen.
    ShopMenu* shop = self.Get();
    engine::Component* from = shop && i < shop->coinItems.size() ? shop->coinItems[i].graphicButton.Get() : nullptr;
    // The fourth argument is a twentieth of the pack, but at least 1: 1000 coins give 50, while 10
    // coins would give 0 by integer division and are raised to 1.
    AnimatedCurrencyController::AnimateCoins(pack.coinAmount, ViewportOf(from), MenuController::TotalCoinsPositionViewport(),
                                             std::max(1, pack.coinAmount / 20), nullptr,
                                             [](int n) { Tick(CurrencyType::Coins, n); }, true);
  });
}

void ShopMenu::ClaimDailyGems() {
  engine::Handle<ShopMenu> self(this);
  AfterVideo(
      [self] {
        // Credited and saved once, before the flight; the flight only shows them.
        PlayerDataManager::AddGems(dailyGemReward, true);
        // The gems are already in the profile, so the reward is subtracted for the counter's
        // start: with 12 gems after a reward of 2 it starts at 10 and the flight adds the 2.
        if (CountText* c = Counter(CurrencyType::Gems)) c->Init(PlayerDataManager::GetGems() - dailyGemReward, 0);
        ShopMenu* shop = self.Get();
        AnimatedCurrencyController::AnimateGems(dailyGemReward, ViewportOf(shop ? shop->dailyGemButton.Get() : nullptr),
                                                MenuController::TotalGemsPositionViewport(), 1, nullptr,
                                                [](int n) { Tick(CurrencyType::Gems, n); });
      },
      &ShopMenu::UpdateDailyGem);
}

void ShopMenu::BuyOffer(size_t i) {
  std::vector<ShopItem> offers = PlayerDataManager::GetActiveDailyOffers();
  // The offers are read from the profile at the moment of the tap, not from the tile, so a tile
  // that still looks unsold cannot sell the same offer twice.
  if (i >= offers.size() || offers[i].bought) return;
  const ShopItem item = offers[i];
  const Tank* tank = Variables::instance().GetTank(item.id);
  if (!tank) {
    engine::Log::Error("A daily offer names no catalogue tank: \"" + item.id + "\"");
    return;
  }
  engine::Handle<ShopMenu> self(this);
  // Two positions are in use: i finds the tile on the screen, while item.index tells the profile
  // which offer was bought. The tank pointer may be captured because TryPurchase runs this
  // callback before it returns.
  TryPurchase(item.price, item.currency, [self, i, item, tank] {
    // The cards first, then the offer marked bought, which saves both with the price.
    PlayerDataManager::AddTankCards(*tank, item.count, false);
    PlayerDataManager::BuyDailyOffer(item.index);
    TankPrefs::SaveAndSendToCloud(true);
    TankAnalytics::BoughtDailyOffer(*tank, item.count, item.price, PlayerDataManager::GetTankUpgradeLevel(*tank),
                                    item.currency);
    ShopMenu* shop = self.Get();
    DailyOfferElement* tile = shop && i < shop->dailyOffers.size() ? shop->dailyOffers[i].Get() : nullptr;
    // The tile is optional; when it is gone the purchase still counts and only its display is left
    // out.
    if (tile) tile->ShowBought();
    // The currency tells the two kinds of offer apart: gems buy the first card of a new tank,
    // which gets a reveal popup, and coins buy more cards, whose count rolls up on the tile.
    if (item.currency == CurrencyType::Gems) {
      Tick(CurrencyType::Gems, -item.price);
      PlayUi("gemCollect");
      if (NewCardPopup* reveal = MenuController::ShowMenu<NewCardPopup>()) reveal->Init(*tank);
    } else {
      Tick(CurrencyType::Coins, -item.price);
      if (tile && tile->cardElement) tile->cardElement->AnimateTankCardCountRoll(item, true, false);
      PlayUi("coinroll");
    }
  });
}

// Brings the existing tiles in line with the profile, for example after a chest was opened. It
// makes no tiles; offers without one are passed over.
void ShopMenu::UpdateOfferItems() {
  ShopMenu* shop = instance.Get();
  if (!shop) return;
  // Once the day's offers have run out the section is switched off directly, so the scroll
  // position stays where it is, unlike with HideSection.
  if (!PlayerDataManager::HasActiveDailyOffer()) {
    if (shop->dailyOfferSection) shop->dailyOfferSection->gameObject().SetActive(false);
    return;
  }
  std::vector<ShopItem> offers = PlayerDataManager::GetActiveDailyOffers();
  // Both lengths limit the loop, since the tiles may have been cleared or built for a list of
  // another length.
  for (size_t i = 0; i < offers.size() && i < shop->dailyOffers.size(); ++i) {
    DailyOfferElement* tile = shop->dailyOffers[i].Get();
    if (!tile) continue;
    const ShopItem& offer = offers[i];
    const Tank* tank = Variables::instance().GetTank(offer.id);
    // A bought gem offer also has an unlocked tank, so the bought test comes first; without it the
    // tile would vanish after its own purchase instead of showing the bought state.
    if (!offer.bought && offer.currency == CurrencyType::Gems && tank && !PlayerDataManager::IsTankLocked(*tank)) {
      tile->gameObject().SetActive(false);  // a chest gave this tank: its first card is no offer
      continue;
    }
    tile->SetValues(static_cast<int>(i), offer);
  }
}

// ---- Registration ------------------------------------------------------------------------

namespace {

// Connects one node path of a list entry to that entry's Handle member. The key is optional:
// without it the handle stays empty, which the shop's code tests for. A value that is not a string
// is reported as an error.
template <typename Item, typename U>
void ResolveInto(engine::PropertyContext& ctx, const nlohmann::json& o, const char* key, size_t i, const std::string& at,
                 engine::Handle<ShopMenu> self, std::vector<Item> ShopMenu::*list, engine::Handle<U> Item::*member) {
  if (!o.contains(key)) return;
  if (!o[key].is_string()) {
    ctx.Error(std::string(key) + ": expected a node path");
    return;
  }
  // The node is looked up later, so the callback keeps the list, the index and the member instead
  // of a pointer into the vector, which a new assignment would leave dangling. The length test
  // covers a list that has become shorter.
  battle_content::ResolveNodeLater<U>(ctx, o[key].get<std::string>(), at + "/" + key, [self, list, member, i](U* found) {
    if (ShopMenu* s = self.Get(); s && i < (s->*list).size()) (s->*list)[i].*member = found;
  });
}

// Calls entry(i, o, at) for each entry of a list property that is an object (at: its JSON
// path); any other entry is an error.
template <typename F>
void ForEachEntry(const nlohmann::json& j, engine::PropertyContext& ctx, const char* notAnObject, F entry) {
  // A wrong entry is reported and skipped but still uses up its index, so the entries after it
  // keep their own slots.
  for (size_t i = 0; i < j.size(); ++i) {
    const nlohmann::json& o = j[i];
    if (!o.is_object()) {
      ctx.Error(notAnObject);
      continue;
    }
    entry(i, o, engine::JsonPath(ctx.path, i));
  }
}

}  // namespace

// Ties the names used in the content data to the members. Plain fields are bound directly, while
// the two lists need their own parsers because each entry holds numbers, a rarity or several node
// paths.
void ShopMenu::Register() {
  auto type = MenuBase<ShopMenu>::Register("ShopMenu");
  type.Field("viewport", &ShopMenu::viewport)
      .Field("contentContainer", &ShopMenu::contentContainer)
      .Field("dailyOfferSection", &ShopMenu::dailyOfferSection)
      .Field("chestsSection", &ShopMenu::chestsSection)
      .Field("gemsSection", &ShopMenu::gemsSection)
      .Field("coinsSection", &ShopMenu::coinsSection)
      .Field("dailyOfferContainer", &ShopMenu::dailyOfferContainer)
      .Field("offerPrefab", &ShopMenu::offerPrefab, engine::RefKind::Screen)
      .Field("chestInfoButton", &ShopMenu::chestInfoButton)
      .Field("dailyChestAlert", &ShopMenu::dailyChestAlert)
      .Field("dailyChestClaimedContainer", &ShopMenu::dailyChestClaimedContainer)
      .Field("dailyChestLoadingContainer", &ShopMenu::dailyChestLoadingContainer)
      .Field("DailyChestAdTimerText", &ShopMenu::DailyChestAdTimerText)
      .Field("DailyChestOverText", &ShopMenu::DailyChestOverText)
      .Field("dailyGemButton", &ShopMenu::dailyGemButton)
      .Field("dailyGemClaimedContainer", &ShopMenu::dailyGemClaimedContainer)
      .Field("dailyGemLoadingContainer", &ShopMenu::dailyGemLoadingContainer)
      .Field("DailyGemAdTimerText", &ShopMenu::DailyGemAdTimerText)
      .Field("DailyGemOverText", &ShopMenu::DailyGemOverText)
      .Field("dailyGemNoVideo", &ShopMenu::dailyGemNoVideo)
      .Field("buttonEnabledSprite", &ShopMenu::buttonEnabledSprite, engine::RefKind::Sprite)
      .Field("buttonDisabledSprite", &ShopMenu::buttonDisabledSprite, engine::RefKind::Sprite)
      .Field("cardBackgroundWhite", &ShopMenu::cardBackgroundWhite, engine::RefKind::Sprite)
      .Field("cardBackgroundBlue", &ShopMenu::cardBackgroundBlue, engine::RefKind::Sprite)
      .Field("cardBackgroundOrange", &ShopMenu::cardBackgroundOrange, engine::RefKind::Sprite)
      .Field("cardBackgroundPurple", &ShopMenu::cardBackgroundPurple, engine::RefKind::Sprite)
      .Field("cardBackgroundBlueSmall", &ShopMenu::cardBackgroundBlueSmall, engine::RefKind::Sprite)
      .Field("cardBackgroundOrangeSmall", &ShopMenu::cardBackgroundOrangeSmall, engine::RefKind::Sprite)
      .Field("cardBackgroundPurpleSmall", &ShopMenu::cardBackgroundPurpleSmall, engine::RefKind::Sprite)
      .Field("adCheckTime", &ShopMenu::adCheckTime);
  type.Property("chestItems", [](ShopMenu& shop, const nlohmann::json& j, engine::PropertyContext& ctx) {
    if (!j.is_array() || j.empty()) return ctx.Error("expected a list of chest entries, the free daily chest first");
    // The list gets its final length before the entries are read, because the parser and the
    // delayed node lookups write to entries by index.
    shop.chestItems.assign(j.size(), {});
    engine::Handle<ShopMenu> self(&shop);
    ForEachEntry(j, ctx, "a chest entry is an object", [&](size_t i, const nlohmann::json& o, const std::string& at) {
      std::string rarity = o.value("rarity", "");
      // An unknown or missing rarity is reported, and the loop goes on so that further errors in
      // the list also appear.
      if (!EnumFromName(rarity, shop.chestItems[i].rarity)) ctx.Error("no rarity \"" + rarity + "\"");
      ResolveInto(ctx, o, "image", i, at, self, &ShopMenu::chestItems, &ChestItem::image);
      ResolveInto(ctx, o, "name", i, at, self, &ShopMenu::chestItems, &ChestItem::name);
      ResolveInto(ctx, o, "price", i, at, self, &ShopMenu::chestItems, &ChestItem::price);
      ResolveInto(ctx, o, "button", i, at, self, &ShopMenu::chestItems, &ChestItem::button);
      ResolveInto(ctx, o, "graphicButton", i, at, self, &ShopMenu::chestItems, &ChestItem::graphicButton);
    });
    // Reading entry 0 is allowed because an empty list was refused above. The rarity has to be
    // Common since OpenDailyChest opens a Common chest whatever the entry says.
    if (shop.chestItems[0].rarity != Rarity::Common) ctx.Error("entry 0 is the free daily chest, a Common one");
  });
  type.Property("coinItems", [](ShopMenu& shop, const nlohmann::json& j, engine::PropertyContext& ctx) {
    if (!j.is_array()) return ctx.Error("expected a list of coin packs");
    shop.coinItems.assign(j.size(), {});
    engine::Handle<ShopMenu> self(&shop);
    ForEachEntry(j, ctx, "a coin pack is an object", [&](size_t i, const nlohmann::json& o, const std::string& at) {
      CoinItem& pack = shop.coinItems[i];
      // Accepts whole numbers from 0 to 100000000, which fit in an int. The type is tested before
      // the value is read, and on an error the field keeps its default.
      auto number = [&](const char* key, int& out) {
        if (!o.contains(key) || !o[key].is_number_integer() || o[key].get<int64_t>() < 0 ||
            o[key].get<int64_t>() > 100000000)
          ctx.Error(std::string(key) + ": expected a whole number from 0");
        else
          out = o[key].get<int>();
      };
      number("gemPrice", pack.gemPrice);
      number("coinAmount", pack.coinAmount);
      number("dealValue", pack.dealValue);
      // The reader above allows 0, which suits dealValue, but a pack needs a price and coins.
      // BuyCoinPack makes the same test again before it sells.
      if (pack.gemPrice <= 0 || pack.coinAmount <= 0) ctx.Error("a coin pack costs gems and gives coins");
      ResolveInto(ctx, o, "dealValueText", i, at, self, &ShopMenu::coinItems, &CoinItem::dealValueText);
      ResolveInto(ctx, o, "coinAmountText", i, at, self, &ShopMenu::coinItems, &CoinItem::coinAmountText);
      ResolveInto(ctx, o, "priceText", i, at, self, &ShopMenu::coinItems, &CoinItem::priceText);
      ResolveInto(ctx, o, "button", i, at, self, &ShopMenu::coinItems, &CoinItem::button);
      ResolveInto(ctx, o, "graphicButton", i, at, self, &ShopMenu::coinItems, &CoinItem::graphicButton);
    });
  });
}
