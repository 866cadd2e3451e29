/*
 * Turns a finished chest roll into a timed show built from coroutines, with taps and the back key
 * cutting in. ShowOpening brings the popup up and Begin copies the rewards and starts
 * ChestOpenAnimationRoutine, which builds hidden tiles, bursts the chest and reveals the tiles one
 * at a time. That routine, a tap or the back key then reaches FinishAnimation, which starts
 * DoubleRewardsRoutine once per opening; new tanks are revealed after it. The flags chestExploded,
 * rewardingDone and doubleRewardingDone tell Tap which stage is running. OnDisable ends the show
 * at whatever point it has reached and calls the completion callback.
 */
#include "rewards/chests/chest_popup.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/audio/audio_map.h"
#include "core/catalogue/variables.h"
#include "core/currency/animated_currency_controller.h"
#include "core/menu/menu_controller.h"
#include "core/types/enum_text.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/i18n/localization.h"
#include "engine/input/input.h"
#include "engine/tween/easing.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "menus/widgets/ui_animations.h"
#include "rewards/cards/card_element.h"
#include "rewards/reveal/new_card_popup.h"
#include "rewards/shop/out_of_currency_popup.h"
#include "rewards/shop/shop_menu.h"
#include "services/sdk/pelmar_ad_client.h"

namespace {

void PlayUi(std::string_view sound) { AudioMap::PlayClipAt(sound, {}, AudioMap::instance().uiMixerGroup); }

bool IsUp(engine::Component* screen) { return screen && screen->isActiveAndEnabled(); }

// The display values a chest falls back to when its rarity has no options.
const ChestPopup::ChestDisplayOptions& DefaultOptions() {
  // Built on first use and kept for the life of the program, so the opening routine can hold a
  // reference to it across its waits.
  static const ChestPopup::ChestDisplayOptions options;
  return options;
}

// Looks the menu controller up on each tick instead of capturing it, so a currency flight that
// lands when there is no controller or counter simply does nothing.
void TickTopBar(bool coins, int amount) {
  MenuController* mc = MenuController::instance.Get();
  if (!mc) return;
  CountText* counter = coins ? mc->topTotalCoinsText.Get() : mc->topTotalGemsText.Get();
  if (counter) counter->Tick(amount);
}

}  // namespace

// ---- Opening ----

void ChestPopup::OpenChest(Rarity rarity, std::function<void()> onComplete, bool showOpenAnother) {
  PlayerDataManager::OpenChest(rarity, std::move(onComplete), showOpenAnother);
}

bool ChestPopup::ShowOpening(const PlayerDataManager::ChestOpening& opening, std::function<void()> closed) {
  ChestPopup* popup = MenuController::ShowMenu<ChestPopup>();
  if (!popup) return false;
  popup->Begin(opening, std::move(closed));
  return true;
}

void ChestPopup::Begin(const PlayerDataManager::ChestOpening& opening, std::function<void()> closed) {
  // An opening that carries no choice of its own keeps the flag of the one before.
  if (opening.showOpenAnother) ShowOpenAnother = *opening.showOpenAnother;
  // Stored ahead of the check for missing rewards, so the caller's callback is already in place
  // when the popup closes early.
  onComplete = std::move(closed);
  currentRarity = opening.rarity;
  if (!opening.rewards) {
    // The catalogue had nothing to roll (and said so): there is nothing to show.
    MenuController::HideMenu<ChestPopup>();
    return;
  }
  currentChestRewards = *opening.rewards;
  // The profile holds the contents already; the top bar starts from before them and the
  // flights tick it up (closing sets it from the profile in any case).
  if (MenuController* mc = MenuController::instance.Get()) {
    // With 1000 coins in the profile and 200 of them from this chest, the counter starts at 800;
    // 100 fly in with the tile and 100 with the doubling.
    if (CountText* c = mc->topTotalCoinsText.Get()) c->Init(PlayerDataManager::GetCoins() - currentChestRewards.coins, 0);
    if (CountText* g = mc->topTotalGemsText.Get()) g->Init(PlayerDataManager::GetGems() - currentChestRewards.gems, 0);
  }
  // Has to come before the routine starts, because the routine takes its timings and explosion
  // node from currentOptions.
  Init(opening.rarity);
  if (rewardRoutine.IsRunning()) StopRoutine(rewardRoutine);
  rewardRoutine = StartRoutine(ChestOpenAnimationRoutine(opening.rarity));
}

// Switches on the nodes of the matching rarity and switches off the others. currentOptions ends up
// pointing into chestDisplayOptions, so that vector must not grow or shrink while a show is
// running. If two entries share a rarity the later one is used; if none matches, the pointer stays
// null and the background is left as it was.
void ChestPopup::Init(Rarity rarity) {
  currentOptions = nullptr;
  for (const ChestDisplayOptions& o : chestDisplayOptions) {
    bool mine = o.rarity == rarity;
    if (o.enable) o.enable->SetActive(mine);
    if (o.explosion) {
      o.explosion->SetActive(mine);
      // The explosion node is active from the start but fully transparent; BurstRoutine gives it
      // its alpha when the chest bursts.
      if (auto* img = o.explosion->GetComponent<engine::UiImage>()) img->SetAlpha(0);
    }
    if (mine) currentOptions = &o;
  }
  if (currentOptions && globalBackground) globalBackground->SetSprite(currentOptions->backgroundSprite);
}

// Fills elements, shopItems, revealed_ and doubled_ in step, so one index means the same tile in
// all four. The other methods rely on this, so an entry must be added to or removed from all of
// them together.
void ChestPopup::BuildTiles() {
  auto add = [this](const ShopItem& item) {
    engine::GameObject* tile = contents ? engine::UiScreens::Load(cardPrefab, &contents->transform()) : nullptr;
    CardElement* element = tile ? tile->GetComponent<CardElement>() : nullptr;
    if (!element) {
      engine::Log::Error("The chest popup cannot make its card tile \"" + cardPrefab + "\"");
      if (tile) engine::Destroy(tile);
    }
    if (tile) tile->transform().SetLocalScale({1, 1, 1});
    // A tile that could not be made still takes its place as a null handle, which keeps the
    // indexes aligned; code that uses elements therefore tests the handle first.
    elements.emplace_back(element);
    shopItems.push_back(item);
    revealed_.push_back(false);
    doubled_.push_back(false);
  };
  if (contentGridLayoutGroup) contentGridLayoutGroup->SetEnabled(true);
  for (const Card& card : currentChestRewards.cards) {
    ShopItem item;
    item.rarity = card.rarity;
    item.count = card.count;
    item.id = card.id;
    item.type = card.type == CardType::TankCard ? ShopItemType::TankCard : ShopItemType::BoosterCard;
    item.isNew = card.isNew;
    add(item);
    // The index stored is that of the tile just added, so ShowNewCard can find the tile whose
    // teaser it has to lift.
    if (card.type == CardType::TankCard && card.isNew)
      if (const Tank* tank = Variables::instance().GetTank(card.id)) newCards.emplace_back(tank, elements.size() - 1);
  }
  // Gems get a tile only when there are some, while the coin tile is added even for an amount of
  // 0. The coin tile comes last.
  if (currentChestRewards.gems > 0) {
    ShopItem gems;
    gems.type = ShopItemType::Gem;
    gems.rarity = Rarity::Epic;
    gems.count = currentChestRewards.gems;
    add(gems);
  }
  ShopItem coins;
  coins.type = ShopItemType::Coin;
  coins.rarity = currentRarity;
  coins.count = currentChestRewards.coins;
  add(coins);

  // Fewer than eight tiles sit in the middle, more fill from the top; the places are
  // fixed once and the grid let go, so nothing moves while tiles come and go.
  if (contentGridLayoutGroup && contents) {
    contentGridLayoutGroup->childAlignment = elements.size() < 8 ? engine::Vec2{0.5f, 0.5f} : engine::Vec2{0.5f, 1.0f};
    // Undoes the shrinking left by an earlier, fuller chest, so the grid is arranged and measured
    // at full scale.
    contents->transform().SetLocalScale({1, 1, 1});
    contentGridLayoutGroup->Arrange(*contents);
    // A grid taller or wider than its box (many tiles on a narrow screen) is shrunk to fit.
    engine::Vec2 need = contentGridLayoutGroup->ContentSize(*contents);
    engine::Vec2 have = contents->size();
    // Both axes share the smaller factor, so tiles keep their shape. A grid needing 800 by 500 in
    // a box of 600 by 400 gives 0.75 and 0.8, and is scaled by 0.75. The factor never exceeds 1,
    // so a small grid is not enlarged.
    float s = 1;
    if (need.x > have.x && need.x > 0) s = std::min(s, have.x / need.x);
    if (need.y > have.y && need.y > 0) s = std::min(s, have.y / need.y);
    contents->transform().SetLocalScale({s, s, 1});
    contentGridLayoutGroup->SetEnabled(false);
  }
  // Hidden once their places are settled; RevealTile switches them on one by one.
  for (auto& e : elements)
    if (e) e->gameObject().SetActive(false);
}

// Runs the show from the standing chest to the last tile. Its waits are the points where
// FinishAnimation or OnDisable can stop it, so whatever is left undone there must be completed by
// CompleteTiles.
engine::Routine ChestPopup::ChestOpenAnimationRoutine(Rarity rarity) {
  chestExploded = rewardingDone = openAnotherPressed = false;
  BuildTiles();
  // The reference is to the options entry itself and not to the currentOptions pointer, so it
  // stays good across the waits even if that pointer is cleared.
  const ChestDisplayOptions& options = currentOptions ? *currentOptions : DefaultOptions();

  if (chest) {
    // Rarities other than Epic and Rare, Lite among them, share the common chest picture.
    chest->SetSprite(rarity == Rarity::Epic ? epicChestSprite : rarity == Rarity::Rare ? rareChestSprite : commonChestSprite);
    chest->SetNativeSize();
    chest->transform().SetLocalRotation(0);
    chest->gameObject().SetActive(true);
  }
  // The chest stands still during this wait, whatever the name of the setting suggests; the
  // rocking begins after it.
  co_await engine::WaitForSeconds{options.shakeTime};

  // Wind-up: the chest rocks between -10 and +5 degrees and the glow comes up.
  PlayUi("chestShake");
  // Timed so that a sound of WindupSoundDuration ends as the chest bursts: with the default
  // wind-up of 1 s it starts after 0.633 s.
  MenuController::Delay(options.windupTime - WindupSoundDuration, [] { PlayUi("chestWindup"); });
  for (float t = 0; t <= options.windupTime; t += engine::Time::deltaTime()) {
    // PingPong runs between 0 and 0.3, so the angle is (0 - 0.2) * 50 = -10 at one end and (0.3 -
    // 0.2) * 50 = 5 at the other. It takes 0.06 s each way, a full rock every 0.12 s.
    if (chest) chest->transform().SetLocalRotation((engine::Mathf::PingPong(t / 0.2f, 0.3f) - 0.2f) * 50);
    // The exponential ease keeps the glow faint for most of the wind-up and brings it up sharply
    // just before the burst.
    if (glowImage) glowImage->color = {1, 1, 1, engine::Easing::EaseInExpo(0, 1, t / options.windupTime)};
    co_await engine::NextFrame{};
  }

  // The burst.
  if (chest) {
    chest->gameObject().SetActive(false);
    chest->transform().SetLocalRotation(0);
  }
  // Runs as a routine of its own, so the explosion fades while this one goes on to its wait.
  if (options.explosion) StartRoutine(BurstRoutine(options.explosion));
  if (explosionFlash) explosionFlash->Play();
  PlayUi("chestOpen");
  if (rarity == Rarity::Epic) PlayUi("chestOpenChime");
  co_await engine::WaitForSeconds{options.postExplosionWaitTime};

  // The offer of another chest, one step further along the rarity's price list. A price
  // of 0 would give chests away: such an offer is not made.
  bool offer = ShowOpenAnother;
  if (offer) {
    const Variables& v = Variables::instance();
    const Variables::ChestStruct* info = v.GetChest(rarity);
    // The index starts at -1, so the first chest of a row offers entry 0 of the price list, and
    // the chest bought with that offer shows entry 1. OnDisable puts it back to -1 unless the
    // popup closes because another chest was bought.
    ++currentDiscountIndex;
    // Kept in a member because OpenAnother charges this same value when the button is pressed.
    nextChestPrice = v.GetChestDiscountPrice(currentDiscountIndex, rarity);
    if (nextChestPrice <= 0) {
      engine::Log::Error(engine::Str("A ", EnumName(rarity), " chest has no price for another; none is offered"));
      offer = false;
    } else {
      if (oldPriceText) oldPriceText->SetText(std::to_string(info ? info->gemValue : 0));
      if (discountedPriceText) discountedPriceText->SetText(std::to_string(nextChestPrice));
      if (openAnotherButton) {
        // The popup is reused between chests, so listeners from earlier openings must go first;
        // otherwise one press would run OpenAnother several times and pay several times.
        openAnotherButton->RemoveAllListeners();
        engine::Handle<ChestPopup> self(this);
        openAnotherButton->AddListener([self] {
          if (self) self->OpenAnother();
        });
      }
    }
  }
  if (openAnotherContainer) openAnotherContainer->SetActive(offer);

  // From here on Tap reacts. Until now taps were ignored, so the burst and the offer cannot be
  // skipped.
  chestExploded = true;
  doubleRewardingDone = false;
  SetBackKey(&ChestPopup::FinishAnimation);

  for (size_t i = 0; i < elements.size(); ++i) {
    if (!elements[i]) continue;
    RevealTile(i, true);
    co_await engine::WaitForSeconds{kTileInterval};
  }
  // Tells FinishAnimation that the call comes from inside this routine, which must not be stopped
  // while it is still executing.
  finishingFromRoutine_ = true;
  FinishAnimation();
  finishingFromRoutine_ = false;
}

// Grows the explosion from 0.4 to 1.8 times its size while it fades out over 0.6 s. Halfway, at
// 0.3 s, the cubic ease has covered 0.875 of the way, so the scale is 1.625 and the alpha 0.5. The
// handle is tested again after each frame because the image may be destroyed between two of them.
engine::Routine ChestPopup::BurstRoutine(engine::Handle<engine::GameObject> explosion) {
  auto* img = explosion ? explosion->GetComponent<engine::UiImage>() : nullptr;
  if (!img) co_return;
  engine::Handle<engine::UiImage> image(img);
  const float duration = 0.6f;
  for (float t = 0; t < duration; t += engine::Time::deltaTime()) {
    if (!image) co_return;
    float f = t / duration;
    float s = engine::Easing::EaseOutCubic(0.4f, 1.8f, f);
    image->transform().SetLocalScale({s, s, 1});
    image->SetAlpha(1 - f);
    co_await engine::NextFrame{};
  }
  if (image) image->SetAlpha(0);
}

// ---- Tiles ----

void ChestPopup::RevealTile(size_t i, bool animate) {
  // Makes a second call for the same tile harmless, so CompleteTiles can run over the whole list
  // after some tiles are already up without restarting them.
  if (i >= elements.size() || !elements[i] || revealed_[i]) return;
  CardElement& tile = *elements[i];
  const ShopItem& item = shopItems[i];
  if (animate) PlayUi("cardReveal");
  tile.gameObject().SetActive(true);
  tile.SetValues(item, animate, animate, true);
  revealed_[i] = true;
  // Comes after SetValues so that the teaser's text and hidden footer are the last changes made to
  // the tile.
  if (item.type == ShopItemType::TankCard && item.isNew) SetNewCard(i);
  // Sends the first half of the amount; DoubleRewardsRoutine sends the other. Tiles completed
  // without animation send no first half.
  if (animate && (item.type == ShopItemType::Coin || item.type == ShopItemType::Gem)) FlyCurrency(i, item.count / 2);
}

// Sends coins or gems from the tile to their counter in the top bar. Any type but Coin is treated
// as gems, so callers must check the type first. A count of 1 halves to 0 and starts no flight.
void ChestPopup::FlyCurrency(size_t i, int amount) {
  if (amount <= 0 || i >= elements.size() || !elements[i]) return;
  auto* rt = elements[i]->gameObject().GetComponent<engine::RectTransform>();
  engine::Vec3 from = rt ? rt->ViewportPosition() : engine::Vec3{0.5f, 0.5f, 0};
  if (shopItems[i].type == ShopItemType::Coin) {
    AnimatedCurrencyController::AnimateCoins(amount, from, MenuController::TotalCoinsPositionViewport(), 5, nullptr,
                                             [](int n) { TickTopBar(true, n); }, true);
  } else {
    AnimatedCurrencyController::AnimateGems(amount, from, MenuController::TotalGemsPositionViewport(), 1, nullptr,
                                            [](int n) { TickTopBar(false, n); });
  }
}

// Keeps the tank a surprise: the tile shows a teaser and a text for its rarity, looked up for
// instance as "RareTank", in place of the card count. ShowNewCard undoes this. The caller
// guarantees that the tile exists.
void ChestPopup::SetNewCard(size_t i) {
  CardElement& tile = *elements[i];
  const ShopItem& item = shopItems[i];
  if (tile.teaserContainer) tile.teaserContainer->SetActive(true);
  if (tile.teaserImage) tile.teaserImage->SetSprite(ShopMenu::GetCardBackground(item.rarity, true));
  if (tile.stackSizeText) tile.stackSizeText->SetText(engine::Localization::Get(std::string(EnumName(item.rarity)) + "Tank"));
  if (tile.footerText) tile.footerText->gameObject().SetActive(false);
}

void ChestPopup::CompleteTiles() {
  // Once the tiles are finished there is nothing to complete, so callers must call this before
  // they set rewardingDone.
  if (rewardingDone) return;
  for (size_t i = 0; i < elements.size(); ++i) RevealTile(i, false);
}

void ChestPopup::ShowDoubledMarks(bool shown) {
  for (size_t i = 0; i < elements.size(); ++i)
    if (elements[i] && elements[i]->doubleCardContainer) elements[i]->doubleCardContainer->SetActive(shown && doubled_[i]);
}

// Reached from a tap, from the back key or from the end of the opening routine. It brings up the
// remaining tiles at once, hands the back key to the next stage and starts the doubling.
void ChestPopup::FinishAnimation() {
  if (!finishingFromRoutine_ && rewardRoutine.IsRunning()) StopRoutine(rewardRoutine);
  CompleteTiles();
  rewardingDone = true;
  if (!newCards.empty()) SetBackKey(&ChestPopup::ShowNewCard);
  else SetBackKey(doubleRewardingDone ? nullptr : &ChestPopup::WaitForAnimation);
  // The flag lets the doubling start once per opening; a second run would send the currency
  // flights again.
  if (!doubleShowStarted_ && isActiveAndEnabled()) {
    doubleShowStarted_ = true;
    doubleRewardRoutine = StartRoutine(DoubleRewardsRoutine());
  }
}

// Shows the doubling banner in the middle of the popup, moves it to its resting place and then
// adds the second half to each tile. The banner is tested again after the waits, as it may have
// been destroyed in the meantime.
engine::Routine ChestPopup::DoubleRewardsRoutine() {
  co_await engine::WaitForSeconds{0.25f};
  if (doubleRewardsActiveContainer) doubleRewardsActiveContainer->SetActive(true);
  engine::RectTransform* banner = doubleRewardsTextContainer.Get();
  // The resting position has to be read before the banner is moved to the centre, since the flight
  // back aims at it.
  engine::Vec3 home = banner ? banner->transform().position() : engine::Vec3{};
  auto* root = gameObject().GetComponent<engine::RectTransform>();
  if (banner && root) {
    engine::Vec2 centre = root->WorldPivot();
    banner->transform().SetPosition({centre.x, centre.y, home.z});
  }
  PlayUi("vipDoubleSplash");
  for (float t = 0; t < 0.6f; t += engine::Time::deltaTime()) {
    float s = engine::Easing::EaseOutCirc(1, 2, t / 0.6f);
    if (doubleRewardsTextContainer) doubleRewardsTextContainer->transform().SetLocalScale({s, s, 1});
    co_await engine::NextFrame{};
  }
  if (doubleRewardsTextContainer) doubleRewardsTextContainer->transform().SetLocalScale({2, 2, 1});
  co_await engine::WaitForSeconds{0.25f};
  engine::Vec3 from = doubleRewardsTextContainer ? doubleRewardsTextContainer->transform().position() : engine::Vec3{};
  for (float t = 0; t < 0.4f; t += engine::Time::deltaTime()) {
    float f = t / 0.4f;
    if (doubleRewardsTextContainer) {
      doubleRewardsTextContainer->transform().SetPosition(from + (home - from) * engine::Easing::EaseOutCirc(0, 1, f));
      float s = engine::Easing::EaseOutCubic(2, 1, f);
      doubleRewardsTextContainer->transform().SetLocalScale({s, s, 1});
    }
    co_await engine::NextFrame{};
  }
  if (doubleRewardsTextContainer) {
    doubleRewardsTextContainer->transform().SetLocalScale({1, 1, 1});
    // Ends the flight exactly on the anchor, whatever the last frame's step left over.
    doubleRewardsTextContainer->SetAnchoredPosition({0, 0});
  }
  co_await engine::WaitForSeconds{0.25f};

  PlayUi("vipDoubleRoll");
  for (size_t i = 0; i < elements.size(); ++i) {
    if (!elements[i]) continue;
    elements[i]->SetDoubleValues(shopItems[i]);
    // Remembered per tile so that ShowDoubledMarks can hide the marks behind another screen and
    // later restore just those already shown.
    doubled_[i] = true;
    co_await engine::NextFrame{};
  }
  co_await engine::WaitForEndOfFrame{};
  for (size_t i = 0; i < elements.size(); ++i)
    if (shopItems[i].type == ShopItemType::Coin || shopItems[i].type == ShopItemType::Gem)
      FlyCurrency(i, shopItems[i].count / 2);
  // Tap waits for this before it reveals a new tank or closes the popup.
  doubleRewardingDone = true;
  SetBackKey(newCards.empty() ? nullptr : &ChestPopup::ShowNewCard);
}

// ---- New tanks ----

void ChestPopup::ShowNewCard() {
  // Marks a reveal as in progress; OnNewCardRewarded sets it back to true when the reveal is over.
  rewardingDone = false;
  if (newCards.empty()) {
    SetBackKey(nullptr);
    rewardingDone = true;
    return;
  }
  // The pair is copied out, so it stays valid after pop_back removes the entry.
  auto [tank, i] = newCards.back();
  newCards.pop_back();
  if (newCards.empty()) SetBackKey(nullptr);
  if (i < elements.size() && elements[i]) {
    CardElement& tile = *elements[i];
    if (tile.teaserContainer) tile.teaserContainer->SetActive(false);
    if (tile.stackSizeText) tile.stackSizeText->SetText("X" + std::to_string(PlayerDataManager::GetTankCardCount(*tank)));
    if (tile.footerText) tile.footerText->gameObject().SetActive(true);
  }
  // The marks are hidden while the reveal is up, and OnNewCardRewarded shows them again.
  ShowDoubledMarks(false);
  NewCardPopup* reveal = MenuController::ShowMenu<NewCardPopup>();
  if (reveal) reveal->Init(*tank);
  else OnNewCardRewarded();  // no reveal screen to show it on
}

// Puts back the marks, the background and the rarity's node, and lets Tap go on to the next tank
// or to closing.
void ChestPopup::OnNewCardRewarded() {
  ShowDoubledMarks(true);
  rewardingDone = true;
  if (currentOptions) {
    if (globalBackground) globalBackground->SetSprite(currentOptions->backgroundSprite);
    if (currentOptions->enable) currentOptions->enable->SetActive(true);
  }
}

// ---- Open another ----

void ChestPopup::OpenAnother() {
  // Blocks further taps while the payment is pending and tells OnDisable to keep the place in the
  // price list. OnEnter clears it again.
  openAnotherPressed = true;
  Rarity rarity = currentRarity;
  engine::Handle<ChestPopup> self(this);
  PlayerDataManager::OnTransaction(CurrencyType::Gems, nextChestPrice, [self, rarity] {
    if (self && self->openAnotherContainer) self->openAnotherContainer->SetActive(false);
    MenuController::HideMenu<ChestPopup>();
    // Queuing saves: the gems paid and the chest owed are on disk together.
    PlayerDataManager::AddToChestOpenQueue(rarity);
    // Left to the next frame so that this popup has finished closing before the queue asks for it
    // to be shown again.
    PlayerDataManager::OnNextFrame([] { PlayerDataManager::OpenChestQueue(nullptr); }, -1);
    if (PelmarAdClient* ads = PelmarAdClient::Instance()) ads->eventLog("User-Processes", "gems", "doublechest", "");
  }, nullptr);
}

// ---- Input ----

void ChestPopup::Tap() {
  // OnEnter sets this and LateUpdate clears it, so the release or key press that brought the popup
  // up does not also count as a tap on it.
  if (ignoreInputThisFrame) return;
  if (IsUp(OutOfCurrencyPopup::instance.Get()) || IsUp(NewCardPopup::instance.Get())) return;
  if (!chestExploded || openAnotherPressed) return;
  if (!rewardingDone) {
    FinishAnimation();
    return;
  }
  if (!doubleRewardingDone) return;
  if (!newCards.empty()) ShowNewCard();
  else MenuController::HideMenu<ChestPopup>();
}

void ChestPopup::OnPointerUp(const engine::UiPointerEvent&) { Tap(); }

void ChestPopup::Update() {
  // Unlike a pointer release, the key is not aimed at a screen, so it counts only while this popup
  // is on top.
  if (engine::Input::GetKeyDown(engine::Key::Return) && MenuController::TopMenu() == this) Tap();
}

void ChestPopup::LateUpdate() { ignoreInputThisFrame = false; }

// Installs what the back key does at this stage. Null removes the override, whereas
// WaitForAnimation is an override with an empty body, so the key is taken and nothing happens. The
// handle keeps a stored action from reaching a popup that no longer exists.
void ChestPopup::SetBackKey(void (ChestPopup::*action)()) {
  if (!action) {
    MenuController::backButtonOverrideAction = nullptr;
    return;
  }
  engine::Handle<ChestPopup> self(this);
  MenuController::backButtonOverrideAction = [self, action] {
    if (ChestPopup* p = self.Get()) (p->*action)();
  };
}

// ---- Life cycle ----

void ChestPopup::Awake() {
  instance = this;
  // Turns the configured paths into handles once. An empty path means no node and is not reported;
  // a path that leads nowhere is logged and leaves the handle null.
  for (ChestDisplayOptions& o : chestDisplayOptions) {
    auto find = [this](const std::string& path) -> engine::GameObject* {
      if (path.empty()) return nullptr;
      engine::Transform* t = transform().Find(path);
      if (!t) engine::Log::Error("The chest popup has no node at \"" + path + "\"");
      return t ? &t->gameObject() : nullptr;
    };
    o.enable = find(o.enablePath);
    o.explosion = find(o.explosionPath);
  }
}

void ChestPopup::OnEnable() {
  instance = this;
  // Flights left over from before would otherwise go on ticking the counters that Begin is about
  // to set.
  AnimatedCurrencyController::CancelAllAnimations();
  elements.clear();
  shopItems.clear();
  newCards.clear();
  revealed_.clear();
  doubled_.clear();
  chestExploded = rewardingDone = doubleRewardingDone = doubleShowStarted_ = false;
  if (glowImage) glowImage->color = {1, 1, 1, 0};
  SetBackKey(&ChestPopup::WaitForAnimation);
  if (doubleRewardsActiveContainer) doubleRewardsActiveContainer->SetActive(false);
  if (openAnotherContainer) openAnotherContainer->SetActive(false);
  // Noted at opening so that OnDisable knows whether to scroll the shop back to its chests.
  openedFromShop = IsUp(ShopMenu::instance.Get());
  if (vipText) MenuController::AnimateVipGradient(vipText.Get(), this);
}

void ChestPopup::OnEnter() {
  openAnotherPressed = false;
  ignoreInputThisFrame = true;
  // There are no tiles when the popup first appears; there are when it comes back after another
  // screen covered it, and then the marks hidden by OnLeave return.
  if (!elements.empty()) ShowDoubledMarks(true);
}

void ChestPopup::OnLeave() { ShowDoubledMarks(false); }

void ChestPopup::OnDisable() {
  if (gameObject().IsDestroyQueued()) return;  // the game is ending: nothing is shown any more
  if (rewardRoutine.IsRunning()) StopRoutine(rewardRoutine);
  // Must precede the next line, because CompleteTiles returns at once when rewardingDone is set.
  CompleteTiles();
  rewardingDone = true;
  for (auto& e : elements)
    if (e) engine::Destroy(&e->gameObject());
  elements.clear();
  shopItems.clear();
  newCards.clear();
  revealed_.clear();
  doubled_.clear();
  if (globalBackground && !defaultBackgroundSprite.empty()) globalBackground->SetSprite(defaultBackgroundSprite);
  if (currentOptions && currentOptions->enable) currentOptions->enable->SetActive(false);
  // Closing without buying another chest ends the row, so the next offer starts at the head of the
  // price list.
  if (!openAnotherPressed) currentDiscountIndex = -1;
  if (openAnotherContainer) openAnotherContainer->SetActive(false);
  AnimatedCurrencyController::CancelAllAnimations();
  // Moved to a local and the member emptied before the call, so the callback cannot run a second
  // time for the same opening.
  std::function<void()> done = std::move(onComplete);
  onComplete = nullptr;
  if (done) done();
  // Comes after the flights are cancelled, so no late tick changes the totals shown afterwards.
  MenuController::UpdateTopMenu();
  currentOptions = nullptr;
  SetBackKey(nullptr);
  doubleRewardRoutine = {};
  if (openedFromShop)
    PlayerDataManager::OnNextFrame([] { ShopMenu::ScrollToSection(ShopMenu::Section::Chests); }, -1);
}

void ChestPopup::Register() {
  MenuBase<ChestPopup>::Register("ChestPopup")
      .Field("globalBackground", &ChestPopup::globalBackground)
      .Field("defaultBackgroundSprite", &ChestPopup::defaultBackgroundSprite, engine::RefKind::Sprite)
      .Field("contents", &ChestPopup::contents)
      .Field("chest", &ChestPopup::chest)
      .Field("commonChestSprite", &ChestPopup::commonChestSprite, engine::RefKind::Sprite)
      .Field("rareChestSprite", &ChestPopup::rareChestSprite, engine::RefKind::Sprite)
      .Field("epicChestSprite", &ChestPopup::epicChestSprite, engine::RefKind::Sprite)
      .Field("glowImage", &ChestPopup::glowImage)
      .Field("contentGridLayoutGroup", &ChestPopup::contentGridLayoutGroup)
      .Field("cardPrefab", &ChestPopup::cardPrefab, engine::RefKind::Screen)
      .Field("doubleRewardsActiveContainer", &ChestPopup::doubleRewardsActiveContainer)
      .Field("doubleRewardsTextContainer", &ChestPopup::doubleRewardsTextContainer)
      .Field("openAnotherContainer", &ChestPopup::openAnotherContainer)
      .Field("openAnotherButton", &ChestPopup::openAnotherButton)
      .Field("oldPriceText", &ChestPopup::oldPriceText)
      .Field("discountedPriceText", &ChestPopup::discountedPriceText)
      .Field("vipText", &ChestPopup::vipText)
      .Field("explosionFlash", &ChestPopup::explosionFlash)
      .Property("chestDisplayOptions", [](ChestPopup& p, const nlohmann::json& j, engine::PropertyContext& ctx) {
        if (!j.is_array()) return ctx.Error("expected an array of display options");
        for (const auto& o : j) {
          if (!o.is_object()) {
            ctx.Error("a display option is an object");
            continue;
          }
          ChestDisplayOptions option;
          std::string rarity = o.value("rarity", "");
          if (!EnumFromName(rarity, option.rarity)) ctx.Error("no rarity \"" + rarity + "\"");
          option.backgroundSprite = o.value("background", "");
          ctx.CheckName(engine::RefKind::Sprite, option.backgroundSprite);
          option.enablePath = o.value("enable", "");
          option.explosionPath = o.value("explosion", "");
          // A time missing from the data keeps the default set in ChestDisplayOptions, here 0.5 s.
          option.shakeTime = o.value("shakeTime", option.shakeTime);
          option.windupTime = o.value("windupTime", option.windupTime);
          option.postExplosionWaitTime = o.value("postExplosionWaitTime", option.postExplosionWaitTime);
          // The nodes exist once the whole tree does: they are checked then.
          for (std::string path : {option.enablePath, option.explosionPath}) {
            if (path.empty()) continue;
            // The check runs later, so it takes copies of the two strings and plain pointers to
            // the root and the problem list, and holds nothing of ctx itself. The root and the
            // list must therefore outlive the stored links.
            std::string file = ctx.file, at = ctx.path;
            engine::GameObject* root = &ctx.root;
            auto* problems = &ctx.problems;
            ctx.links.push_back([file, at, root, problems, path] {
              std::vector<std::function<void()>> none;
              engine::PropertyContext lookup{file, at, *root, *root, *problems, none};
              if (!lookup.FindNode(path)) problems->push_back({file, at, "no node at path '" + path + "'"});
            });
          }
          p.chestDisplayOptions.push_back(option);
        }
        // One mark per rarity. The range test keeps an unexpected value from indexing outside the
        // four, and two entries for one rarity pass here, with Init using the later.
        std::vector<bool> seen(4, false);
        for (const auto& o : p.chestDisplayOptions) {
          int r = static_cast<int>(o.rarity);
          if (r >= 0 && r < 4) seen[static_cast<size_t>(r)] = true;
        }
        if (std::find(seen.begin(), seen.end(), false) != seen.end())
          ctx.Error("needs display options for every chest rarity: Lite, Common, Rare, Epic");
      });
}
