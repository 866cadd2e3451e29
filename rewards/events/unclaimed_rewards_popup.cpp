/*
 * Sorts progress rewards into six groups and turns the reply to a claim into credited currency and
 * queued chests. SetRewards serves twice: first with the offer, then from HandleClaimed with what
 * the server granted, so the group totals are both what is displayed and what is credited. Claim
 * locks the buttons and sends the request; an error unlocks them for another try, a good reply
 * goes on to HandleClaimed. A group has to be reset, filled through AddReward and then shown by
 * SetValues, in that order, because AddReward only accumulates.
 */
#include "rewards/events/unclaimed_rewards_popup.h"

#include <string>

#include "core/catalogue/variables.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "menus/popups/connection_error_popup.h"
#include "rewards/events/event_menu.h"
#include "rewards/leaderboard/leaderboard_popup.h"
#include "services/backend/backend_manager.h"

namespace {

// A count of zero hides its text, so a group with 2 common chests and 1 epic one shows two numbers
// and no "0" for rare.
void ShowCount(const engine::Handle<engine::Text>& text, int count) {
  if (engine::Text* t = text.Get()) {
    t->SetText(std::to_string(count));
    t->gameObject().SetActive(count > 0);
  }
}

}  // namespace

// ---- One group ---------------------------------------------------------------------------

void EventEndRewards::Awake() {
  // SetValues can run this ahead of the engine; without the clear a second run would list each
  // child twice.
  countIndicators_.clear();
  if (engine::Transform* parent = countIndicatorsParent.Get())
    for (int i = 0; i < parent->childCount(); ++i) countIndicators_.emplace_back(&parent->GetChild(i)->gameObject());
}

// Type keeps its old value; with all totals at zero, Total() is 0 for either kind of group.
void EventEndRewards::Reset() { BannerCount = TotalAmount = TotalCommonAmount = TotalRareAmount = TotalEpicAmount = 0; }

// BannerCount counts rewards, not their amounts: coins of 50 and then 100 give BannerCount 2 and
// TotalAmount 150. Type follows the last reward added, and Total() reads only the totals of that
// type, so a group must be fed one kind of reward; SetRewards sees to that.
void EventEndRewards::AddReward(const EventProgressReward& reward) {
  ++BannerCount;
  Type = static_cast<RewardType>(reward.type);
  if (Type == RewardType::Chest) {
    switch (static_cast<Rarity>(reward.rarity)) {
      case Rarity::Epic: TotalEpicAmount += reward.amount; break;
      case Rarity::Rare: TotalRareAmount += reward.amount; break;
      case Rarity::Common: TotalCommonAmount += reward.amount; break;
      default: break;
    }
  } else {
    TotalAmount += reward.amount;
  }
}

void EventEndRewards::SetValues() {
  gameObject().SetActive(Total() > 0);
  // Collects the marks here when the values arrive before Awake has run.
  if (countIndicators_.empty()) Awake();
  for (auto& mark : countIndicators_)
    if (engine::GameObject* g = mark.Get()) g->SetActive(false);
  // With 5 marks and 3 rewards the first 3 light up; with more rewards than marks all of them do.
  for (size_t i = 0; i < countIndicators_.size() && static_cast<int>(i) < BannerCount; ++i)
    if (engine::GameObject* g = countIndicators_[i].Get()) g->SetActive(true);
  if (IsChestGroup()) {
    SetChestValues();
  } else if (engine::Text* t = amountText0.Get()) {
    t->SetText(std::to_string(TotalAmount));
  }
}

void EventEndRewards::SetChestValues() {
  ShowCount(amountText0, TotalCommonAmount);
  ShowCount(amountText1, TotalRareAmount);
  ShowCount(amountText2, TotalEpicAmount);
  engine::UiImage* image = chestImage.Get();
  if (!image) return;
  const Variables& v = Variables::instance();
  // The rarest chest held decides the picture: 4 common and 1 rare show the rare sprite.
  image->SetSprite(TotalEpicAmount > 0 ? v.chestSpriteEpic : TotalRareAmount > 0 ? v.chestSpriteRare : v.chestSpriteCommon);
}

engine::Vec3 EventEndRewards::AnimateFromPosition() const {
  return animateFrom ? animateFrom->position() : transform().position();
}

void EventEndRewards::Register() {
  // "countIndicators" is bound to the parent transform; the marks themselves are not registered
  // but gathered from its children in Awake.
  engine::ComponentRegistry::Register<EventEndRewards>("EventEndRewards")
      .Field("animateFrom", &EventEndRewards::animateFrom)
      .Field("countIndicators", &EventEndRewards::countIndicatorsParent)
      .Field("amountText0", &EventEndRewards::amountText0)
      .Field("amountText1", &EventEndRewards::amountText1)
      .Field("amountText2", &EventEndRewards::amountText2)
      .Field("chestImage", &EventEndRewards::chestImage);
}

// ---- The popup -----------------------------------------------------------------------------

void UnclaimedRewardsPopup::Start() {
  // The listeners keep a handle instead of a raw pointer, so a press after the popup is gone does
  // nothing. Both buttons start the same claim.
  engine::Handle<UnclaimedRewardsPopup> self(this);
  for (auto* button : {claimNormalButton.Get(), claimVipButton.Get()})
    if (button) button->AddListener([self] {
      if (self) self->Claim();
    });
}

void UnclaimedRewardsPopup::OnEnter() {
  if (engine::GameObject* vip = vipContainer.Get()) vip->SetActive(true);
  PlayerDataManager::SetEventEndRewardOfferSeen(true);
}

void UnclaimedRewardsPopup::SetRewards(const std::vector<EventProgressReward>& normal,
                                       const std::vector<EventProgressReward>& vip) {
  // Kept so that HandleClaimed can match granted ids to their rows. This overwrites the previous
  // offer, which is why HandleClaimed copies both lists before it calls back into here.
  offeredNormal_ = normal;
  offeredVip_ = vip;
  EventEndRewards* groups[] = {normalCoinRewards.Get(), normalGemRewards.Get(), normalChestRewards.Get(),
                               vipCoinRewards.Get(),    vipGemRewards.Get(),    vipChestRewards.Get()};
  // Without the reset, an offer of 100 coins followed by a grant of the same 100 would be shown
  // and credited as 200.
  for (EventEndRewards* g : groups)
    if (g) g->Reset();
  auto add = [](const std::vector<EventProgressReward>& rewards, EventEndRewards* coins, EventEndRewards* gems,
                EventEndRewards* chests) {
    for (const EventProgressReward& r : rewards) {
      EventEndRewards* group = nullptr;
      switch (static_cast<RewardType>(r.type)) {
        case RewardType::Coin: group = coins; break;
        case RewardType::Gem: group = gems; break;
        case RewardType::Chest: group = chests; break;
        default: break;
      }
      if (group) group->AddReward(r);
    }
  };
  add(normal, groups[0], groups[1], groups[2]);
  add(vip, groups[3], groups[4], groups[5]);
  // Comes after both rows are added, since SetValues reads the finished totals; a group that
  // received nothing hides itself.
  for (EventEndRewards* g : groups)
    if (g) g->SetValues();
}

void UnclaimedRewardsPopup::SetButtonsInteractable(bool interactable) {
  for (auto* button : {claimNormalButton.Get(), claimVipButton.Get()})
    if (button) button->interactable = interactable;
}

void UnclaimedRewardsPopup::Claim() {
  // Only one request may be open at a time; the flag falls again when the reply arrives.
  if (claiming_) return;
  claiming_ = true;
  SetButtonsInteractable(false);
  engine::Handle<UnclaimedRewardsPopup> self(this);
  BackendManager::ClaimProgressRewards([self](const ClaimEventRewardsResponse& reply) {
    UnclaimedRewardsPopup* popup = self.Get();
    // Cleared before the error check, so a refused claim can be repeated. The offer is untouched
    // on that path and still matches the next reply.
    if (popup) popup->claiming_ = false;
    if (reply.error != BackendError::Ok) {
      engine::Log::Warning(engine::Str("End-of-run claim refused (error ", static_cast<int>(reply.error), ")"));
      MenuController::ShowMenu<ConnectionErrorPopup>();
      if (popup) popup->SetButtonsInteractable(true);
      return;
    }
    if (popup) popup->HandleClaimed(reply);
  });
}

void UnclaimedRewardsPopup::HandleClaimed(const ClaimEventRewardsResponse& reply) {
  // What the server granted, each reward in the row it was offered in (a reward offered
  // in neither row, a mail of an earlier run say, counts in the normal row).
  std::vector<EventProgressReward> normal, vip, offeredNormal = offeredNormal_, offeredVip = offeredVip_;
  // Erases the entry it finds, so an id can be matched only as often as it was offered.
  auto take = [](std::vector<EventProgressReward>& offered, const BackendReward& r) {
    for (auto it = offered.begin(); it != offered.end(); ++it)
      if (it->id == r.id) {
        offered.erase(it);
        return true;
      }
    return false;
  };
  for (const BackendReward& r : reply.claimed) {
    EventProgressReward granted;
    // Copies just the BackendReward part; the fields EventProgressReward adds keep their defaults.
    static_cast<BackendReward&>(granted) = r;
    // The VIP row is asked first, so an id offered in both rows counts there before it counts in
    // the normal one.
    if (take(offeredVip, r)) vip.push_back(granted);
    else if (take(offeredNormal, r)) normal.push_back(granted);
    else normal.push_back(granted);
  }
  // Rebuilds the totals from the grant; the credits below read them, so this has to come first. It
  // also stores the grant as the new offer, hence the two clears that follow.
  SetRewards(normal, vip);
  offeredNormal_.clear();
  offeredVip_.clear();

  // The profile first: coins and gems, then the chests (each queued one saves), then one
  // save with the cloud copy; the flights and the chest openings only show it.
  struct Flight {
    CurrencyType currency;
    EventEndRewards* group;
    int perSprite;
  };
  std::vector<Flight> flights;
  auto credit = [&flights](EventEndRewards* group, CurrencyType currency, int divisor) {
    if (!group || group->TotalAmount <= 0) return;
    if (currency == CurrencyType::Gems) PlayerDataManager::AddGems(group->TotalAmount, false);
    else PlayerDataManager::AddCoins(group->TotalAmount, false, false);
    // The last value is the amount each flying sprite stands for: 200 coins with divisor 40 give
    // 5, gems with divisor 0 give 1. An amount below the divisor, such as 30 of 40, gives 0: it is
    // credited but the loop below starts no flight for it.
    flights.push_back({currency, group, divisor > 0 ? group->TotalAmount / divisor : 1});
  };
  credit(vipGemRewards.Get(), CurrencyType::Gems, 0);
  credit(vipCoinRewards.Get(), CurrencyType::Coins, 40);
  credit(normalGemRewards.Get(), CurrencyType::Gems, 0);
  credit(normalCoinRewards.Get(), CurrencyType::Coins, 20);
  for (EventEndRewards* chests : {vipChestRewards.Get(), normalChestRewards.Get()}) {
    if (!chests) continue;
    if (chests->TotalCommonAmount > 0) PlayerDataManager::AddToChestOpenQueue(Rarity::Common, chests->TotalCommonAmount);
    if (chests->TotalRareAmount > 0) PlayerDataManager::AddToChestOpenQueue(Rarity::Rare, chests->TotalRareAmount);
    if (chests->TotalEpicAmount > 0) PlayerDataManager::AddToChestOpenQueue(Rarity::Epic, chests->TotalEpicAmount);
  }
  TankPrefs::SaveAndSendToCloud(true);
  for (const Flight& f : flights)
    if (f.perSprite > 0)
      MenuController::AnimateCurrency(f.currency, f.group->TotalAmount, f.group->AnimateFromPosition(), f.perSprite);

  // These callbacks capture nothing, so they do not depend on the popup, which is hidden right
  // after.
  PlayerDataManager::OpenChestQueue([] {
    MenuController::Delay(kLeaderboardDelay, [] { MenuController::ShowMenu<LeaderboardPopup>(); });
  });
  MenuController::HideMenu<UnclaimedRewardsPopup>();
  // Empties the event menu's pending rewards and raises the VIP win mark before RefreshRewards, so
  // the redraw works on the new state. The mark belongs to the run, not to the menu, and is set
  // without one as well.
  if (EventMenu* events = MenuController::GetMenu<EventMenu>()) {
    events->rewardsToShow.clear();
    events->vipRewardsToShow.clear();
    events->haveRewardsToShow = false;
    EventRun::VipHighestWins = EventRun::HighestWins;
    events->RefreshRewards();
  } else {
    EventRun::VipHighestWins = EventRun::HighestWins;
  }
  // Claim locked the buttons; a later offer in this same popup needs them usable.
  SetButtonsInteractable(true);
}

void UnclaimedRewardsPopup::Register() {
  MenuBase<UnclaimedRewardsPopup>::Register("UnclaimedRewardsPopup")
      .Field("normalCoinRewards", &UnclaimedRewardsPopup::normalCoinRewards)
      .Field("normalGemRewards", &UnclaimedRewardsPopup::normalGemRewards)
      .Field("normalChestRewards", &UnclaimedRewardsPopup::normalChestRewards)
      .Field("vipCoinRewards", &UnclaimedRewardsPopup::vipCoinRewards)
      .Field("vipGemRewards", &UnclaimedRewardsPopup::vipGemRewards)
      .Field("vipChestRewards", &UnclaimedRewardsPopup::vipChestRewards)
      .Field("vipContainer", &UnclaimedRewardsPopup::vipContainer)
      .Field("claimNormalButton", &UnclaimedRewardsPopup::claimNormalButton)
      .Field("claimVipButton", &UnclaimedRewardsPopup::claimVipButton);
}
