// The event screen: the event's name, the reward track, the wins bar with the count of
// wins past 15, three defeat counters, and the leaderboard, info, play and new-run
// buttons. It carries the run state of the whole program (EventRun, whose statics it
// names: EventMenu::CurrentWins is the run's), refreshes the track whenever a run reply
// arrives, offers the progress rewards once a run is over, and plays the animations
// of the last event match when it is entered after one.
#pragma once

#include <memory>
#include <vector>

#include "core/menu/menu_base.h"
#include "engine/render/sprites.h"
#include "engine/routine/routine.h"
#include "rewards/events/event_reward_track.h"
#include "services/backend/event_run.h"
#include "services/messages/messages.h"

namespace engine {
class Button;
class CanvasGroup;
class HorizontalLayoutGroup;
class RectTransform;
class Text;
class UiImage;
class UiParticles;
}  // namespace engine

class EventMenu : public MenuBase<EventMenu>, public EventRun {
 public:
  static constexpr int kTrackLength = 15;
  static constexpr int kMaxLosses = 3;
  static constexpr float TabletHeightAdjust = 433;
  static constexpr float WideScreenHeightAdjust = 386;
  static constexpr float TabletProgressHorizontalAdjust = 40;
  static constexpr float TabletShineHorizontalAdjust = 392;
  static constexpr float WideScreenShineHorizontalAdjust = 443;
  static constexpr float kFadeSeconds = 0.2f;
  static constexpr float kBarSeconds = 0.2f;
  static constexpr float kDefeatSeconds = 0.3f;
  static constexpr float kDefeatScale = 1.5f;

  // ---- Scene references ----
  engine::Handle<engine::CanvasGroup> hideWhenLoading;
  engine::Handle<engine::GameObject> bg;
  engine::Handle<engine::Text> eventNameText;
  engine::Handle<engine::Button> leaderboardButton, infoButton, playButton, buyButton;
  engine::Handle<engine::Text> buyPriceText;
  engine::Handle<engine::GameObject> loadingContainer;
  engine::Handle<engine::Transform> rewardsTrack;  // parent of the 15 slots, in win order
  std::vector<engine::Handle<EventRewardContainer>> rewardElements;
  engine::Handle<engine::GameObject> vipActiveElements;
  engine::Handle<engine::RectTransform> progressBarRect;
  engine::Handle<engine::UiImage> progressBar;
  engine::Handle<engine::Transform> defeatCountersParent;  // parent of the three counters
  std::vector<engine::Handle<engine::UiImage>> defeatCounters;
  std::shared_ptr<const engine::Sprite> defeatedSprite, undefeatedSprite;
  engine::Handle<engine::UiParticles> progressMoveParticleSystem;
  engine::Handle<engine::GameObject> extraWinsContainer, extraWinsReachedContainer;
  engine::Handle<engine::UiImage> extraWinsProgress;
  engine::Handle<engine::Text> extraWinsCountText;
  engine::Handle<engine::RectTransform> bgTop, bgBottom, shineMaskTop, shineMaskBottom, rewardsContainer;
  engine::Handle<engine::HorizontalLayoutGroup> notchLayoutGroup;

  // ---- State ----
  bool rewardsSet = false;
  std::vector<EventProgressReward> rewardsToShow, vipRewardsToShow;
  bool haveRewardsToShow = false;

  void RefreshRewards();
  // Sets every slot's reached and granted marks from the run (when the event is known).
  void RefreshClaimedStates();
  void OnEnter() override;
  void OnLeave() override;

  // The buttons' actions.
  void ShowLeaderboard();
  void Play();
  void BuyNewRun();
  // Places the track, bars and shines for the screen's width to height.
  void AdjustToAspectRatio();
  // The end-of-run offer from a whole-mailbox reply.
  void HandleEndOfRunMailbox(const FetchMailboxResponse& reply);
  // Runs in the routine that loads the screen.
  bool IsLoadingRun() const { return loading_.IsRunning(); }

  static void Register();

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ShowRunButtons();
  void ResetExtraWins();
  void SetDefeatSprites();
  bool UnclaimedPopupUp() const;
  engine::Routine ActiveRunLoadingRoutine();
  engine::Routine SetWinsRoutine();
  engine::Routine SetDefeatsRoutine();
  engine::Routine ScaleDefeats(float from, float to);
  engine::Routine SetRewardsRoutine();
  void FillTrack();
  void PlayParticlesAt(engine::Transform* target);
  engine::RoutineHandle loading_, rewards_;
  int runChangedToken_ = 0;
};
