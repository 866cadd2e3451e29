// The event screen's reward track: one EventRewardContainer per win count from 1 to 15,
// each holding the reward of the normal row and of the VIP row (EventRewardElement),
// whether the current run has reached the slot and whether each row's reward was
// granted. A slot whose rewards a win has just reached shines.
#pragma once

#include <vector>

#include "core/types/shared_types.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "services/messages/event_records.h"

namespace engine {
class Text;
}

class EventRewardElement : public engine::Component {
 public:
  // One picture of a reward type, told apart by rarity (chests, and coin and gem piles).
  struct RewardImage {
    Rarity rarity = Rarity::Common;
    engine::Handle<engine::GameObject> image;
  };

  engine::Handle<engine::GameObject> bgDefault, bgPrime;
  std::vector<RewardImage> coins, chests, gems;
  engine::Handle<engine::Text> textComponent;
  engine::Handle<engine::GameObject> claimedMarker;
  engine::Handle<engine::GameObject> lockedContainer;  // optional

  // Shows one reward: with useBg the prime background at 15 wins, else the default one;
  // the reward's picture alone; the amount of coins and gems, "X<n>" of more than one chest.
  void SetReward(const EventProgressReward& reward, bool useBg);
  void SetLocked(bool locked);
  // The picture of a reward, or nullptr when its type or rarity has none.
  const RewardImage* GetRewardImage(RewardType type, Rarity rarity) const;

  static void Register();
};

class EventRewardContainer : public engine::Component {
 public:
  static constexpr float kShineHalfSeconds = 0.75f;
  static constexpr float kClaimedGrowScale = 1.1f;

  engine::Handle<engine::Text> winCountText;
  engine::Handle<engine::GameObject> contentContainer;
  engine::Handle<engine::GameObject> unclaimedContainer, claimedContainer;
  engine::Handle<EventRewardElement> normalRewards, vipRewards;
  engine::Handle<engine::GameObject> primeBanner;
  engine::Handle<engine::GameObject> shineContainer;

  // Shows or hides the slot's content and writes its win count.
  void SetActive(bool active, int winCount);
  // Reached or not, each row's granted mark, and the VIP row locked exactly when !isVip.
  void SetClaimed(bool activeRunReached, bool normalClaimed, bool vipClaimed, bool isVip);
  // Grows the shine from nothing while the reached look swells a little, then both
  // settle back (1.5 s of game time).
  void AnimateShine();
  bool IsShining() const { return shine_.IsRunning(); }

  static void Register();

 protected:
  void OnDisable() override;

 private:
  engine::Routine ShineAnimationRoutine();
  void EndShine();
  engine::RoutineHandle shine_;
};
