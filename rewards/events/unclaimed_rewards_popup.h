// The end-of-run claim: the progress rewards the server put into the mailbox for an
// ended run, the normal row and the VIP row side by side, each grouped into coins, gems
// and chests (EventEndRewards). One claim takes them all: the server confirms which
// rewards it granted, those are credited and saved, the coins and gems fly to the top
// bar, the chests open one after another, and the leaderboard follows 2 s after.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "core/menu/menu_base.h"
#include "core/types/shared_types.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "services/messages/messages.h"

namespace engine {
class Button;
class Text;
class UiImage;
}  // namespace engine

class EventEndRewards : public engine::Component {
 public:
  engine::Handle<engine::Transform> animateFrom;
  engine::Handle<engine::Transform> countIndicatorsParent;  // its children are the marks
  engine::Handle<engine::UiImage> chestImage;
  engine::Handle<engine::Text> amountText0, amountText1, amountText2;

  RewardType Type = RewardType::Coin;
  int BannerCount = 0;
  int TotalAmount = 0;
  int TotalCommonAmount = 0, TotalRareAmount = 0, TotalEpicAmount = 0;

  void Reset();
  void AddReward(const EventProgressReward& reward);
  // Shows the group when it holds anything, its marks and its amounts.
  void SetValues();
  void SetChestValues();
  bool IsChestGroup() const { return Type == RewardType::Chest; }
  int Total() const { return IsChestGroup() ? TotalCommonAmount + TotalRareAmount + TotalEpicAmount : TotalAmount; }
  engine::Vec3 AnimateFromPosition() const;

  static void Register();

 protected:
  void Awake() override;

 private:
  std::vector<engine::Handle<engine::GameObject>> countIndicators_;
};

class UnclaimedRewardsPopup : public MenuBase<UnclaimedRewardsPopup> {
 public:
  static constexpr float kLeaderboardDelay = 2;

  engine::Handle<EventEndRewards> normalCoinRewards, normalGemRewards, normalChestRewards;
  engine::Handle<EventEndRewards> vipCoinRewards, vipGemRewards, vipChestRewards;
  engine::Handle<engine::GameObject> vipContainer;
  engine::Handle<engine::Button> claimNormalButton, claimVipButton;

  // The offer: rewards of the normal and the VIP row.
  void SetRewards(const std::vector<EventProgressReward>& normal, const std::vector<EventProgressReward>& vip);
  void Claim();
  // After a good reply: credits what the server granted, in the claim's order.
  void HandleClaimed(const ClaimEventRewardsResponse& reply);
  bool claiming() const { return claiming_; }

  void OnEnter() override;
  static void Register();

 protected:
  void Start() override;

 private:
  void SetButtonsInteractable(bool interactable);
  std::vector<EventProgressReward> offeredNormal_, offeredVip_;
  bool claiming_ = false;
};
