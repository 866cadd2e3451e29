/*
 * Drives the event screen from two sources: the run's shared counts and BackendManager's event
 * data. Two routines work side by side: one waits for the run, fades the content in and plays the
 * win and defeat animations, the other waits for the event and fills the reward track. OnEnable
 * starts the track routine and OnEnter the run routine; OnDisable stops both. Awake must have
 * collected the slots and counters before either runs. Scene objects are reached through handles
 * that are tested at use, because they can be gone after a wait or when a server reply arrives.
 */
#include "rewards/events/event_menu.h"

#include <algorithm>
#include <string>

#include "core/audio/audio_map.h"
#include "core/catalogue/variables.h"
#include "core/helpers/utilities.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/i18n/localization.h"
#include "engine/render/sprite_property.h"
#include "engine/tween/easing.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_particles.h"
#include "menus/garage/garage_menu.h"
#include "menus/popups/connection_error_popup.h"
#include "rewards/chests/chest_popup.h"
#include "rewards/events/unclaimed_rewards_popup.h"
#include "rewards/leaderboard/leaderboard_popup.h"
#include "services/analytics/tank_analytics.h"
#include "services/backend/backend_manager.h"

namespace {

template <class T>
void Show(const engine::Handle<T>& h, bool shown) {
  if (T* c = h.Get()) {
    // A GameObject is switched directly; a component has no switch of this kind here, so the
    // object that carries it is switched.
    if constexpr (std::is_same_v<T, engine::GameObject>) c->SetActive(shown);
    else c->gameObject().SetActive(shown);
  }
}

void PlayUi(std::string_view sound) { AudioMap::PlayClipAt(sound, {}, AudioMap::instance().uiMixerGroup); }

void SetFill(const engine::Handle<engine::UiImage>& image, float fill) {
  if (engine::UiImage* i = image.Get()) i->SetFillAmount(fill);
}

// Six wins give 6/15 = 0.4, and 17 wins are capped at 15 and give 1. The cast comes before the
// division, which would otherwise be done in whole numbers.
float BarTarget(int wins) { return static_cast<float>(std::min(wins, EventMenu::kTrackLength)) / EventMenu::kTrackLength; }

}  // namespace

// ---- Creation --------------------------------------------------------------------------

void EventMenu::Awake() {
  // The child order sets the meaning of the index: element i is the slot for i + 1 wins. Children
  // without an EventRewardContainer are passed over and would shift the slots after them.
  rewardElements.clear();
  if (engine::Transform* track = rewardsTrack.Get())
    for (int i = 0; i < track->childCount(); ++i)
      if (auto* slot = track->GetChild(i)->gameObject().GetComponent<EventRewardContainer>()) rewardElements.emplace_back(slot);
  // A wrong count is logged and the screen carries on: the shine code then skips its slot lookup,
  // and the fill and refresh loops check each index against the real size.
  if (rewardElements.size() != kTrackLength)
    engine::Log::Error(engine::Str("EventMenu: the track holds ", rewardElements.size(), " slots, not ", kTrackLength));
  defeatCounters.clear();
  if (engine::Transform* parent = defeatCountersParent.Get())
    for (int i = 0; i < parent->childCount(); ++i)
      if (auto* image = parent->GetChild(i)->gameObject().GetComponent<engine::UiImage>()) defeatCounters.emplace_back(image);
  // The callback holds a handle instead of the bare pointer, so a run change that arrives after
  // the menu is gone does nothing.
  engine::Handle<EventMenu> self(this);
  runChangedToken_ = OnRunChanged.Add([self] {
    if (self) self->RefreshClaimedStates();
  });
}

void EventMenu::Start() {
  engine::Handle<EventMenu> self(this);
  if (leaderboardButton) leaderboardButton->AddListener([self] {
    if (self) self->ShowLeaderboard();
  });
  if (playButton) playButton->AddListener([self] {
    if (self) self->Play();
  });
  if (buyButton) buyButton->AddListener([self] {
    if (self) self->BuyNewRun();
  });
  if (engine::Text* price = buyPriceText.Get())
    price->SetText(std::to_string(Variables::instance().eventRerunCost.amount));
}

// Pairs with the Add in Awake; the token is the only way this menu's callback is found again.
void EventMenu::OnDestroy() { OnRunChanged.Remove(runChangedToken_); }

// ---- Showing ---------------------------------------------------------------------------

void EventMenu::OnEnable() {
  // Until the run has been fetched, neither button shows, since it is not yet known which one
  // applies.
  bool known = BackendManager::activeRunFetched;
  Show(loadingContainer, !known);
  if (engine::CanvasGroup* content = hideWhenLoading.Get()) content->gameObject().SetActive(known);
  Show(buyButton, known && !BackendManager::IsEventRunActive);
  Show(playButton, known && BackendManager::IsEventRunActive);
  AdjustToAspectRatio();
  // After an event match the battle has counted its result already; the server's reply
  // to it brings the run, so the cached reply (older) does not overwrite the counts.
  if (known && BackendManager::activeRun && !AnimateWin && !AnimateDefeat) HandleActiveRun(*BackendManager::activeRun);
  else if (!known) BackendManager::FetchActiveRun(nullptr);
  Show(vipActiveElements, true);
  Show(bg, false);
  // A routine from an earlier showing or from RefreshRewards is stopped first, so two never fill
  // the track at once.
  StopRoutine(rewards_);
  rewards_ = StartRoutine(SetRewardsRoutine());
}

// Stopping here can cut an animation halfway; OnLeave sets the bar, sprites and scales to their
// resting values.
void EventMenu::OnDisable() {
  StopRoutine(loading_);
  StopRoutine(rewards_);
}

// Shows exactly one of the two buttons. With an active run and two losses it is play; at three
// losses, or without an active run, it is buy. The 2 here and kMaxLosses must change together, or
// both or neither could show.
void EventMenu::ShowRunButtons() {
  bool active = BackendManager::IsEventRunActive;
  Show(buyButton, !active || CurrentLosses > 2);
  Show(playButton, active && CurrentLosses < kMaxLosses);
}

void EventMenu::OnEnter() {
  // The background waits until FillTrack has run once, so it does not appear behind an empty
  // track.
  Show(bg, rewardsSet);
  ShowRunButtons();
  RefreshClaimedStates();
  StopRoutine(loading_);
  loading_ = StartRoutine(ActiveRunLoadingRoutine());
  // The run has ended by three losses or by 15 wins, and the player has not yet seen the offer.
  // The flag is lowered before the request, because HandleEndOfRunMailbox only ever raises it.
  if ((CurrentLosses == kMaxLosses || CurrentWins == kTrackLength) && !PlayerDataManager::GetEventEndRewardOfferSeen()) {
    haveRewardsToShow = false;
    engine::Handle<EventMenu> self(this);
    BackendManager::FetchMailbox(
        [self](const FetchMailboxResponse& reply) {
          if (EventMenu* menu = self.Get()) menu->HandleEndOfRunMailbox(reply);
        },
        true);
  }
  // Past 15 wins the extra display is left as it is; SetWinsRoutine sets it again.
  if (CurrentWins <= kTrackLength) ResetExtraWins();
}

void EventMenu::OnLeave() {
  // A match result is animated on one visit only: leaving early drops whatever has not played yet.
  AnimateWin = AnimateDefeat = false;
  Show(bg, false);
  if (engine::CanvasGroup* content = hideWhenLoading.Get()) {
    content->alpha = 1;
    // Switching the content off is what lets ActiveRunLoadingRoutine fade it in at the next entry,
    // as that fade runs only on inactive content.
    content->gameObject().SetActive(false);
  }
  // Puts the bar at its end value without animation. A later win then animates from here: with 6
  // wins it rests at 0.4, and the seventh moves it to about 0.467.
  SetFill(progressBar, BarTarget(CurrentWins));
  SetDefeatSprites();
  for (auto& counter : defeatCounters)
    if (engine::UiImage* c = counter.Get()) c->transform().SetLocalScale({1, 1, 1});
  // Sparks still flying belong to the visit that is ending.
  if (engine::UiParticles* sparks = progressMoveParticleSystem.Get()) sparks->Stop();
}

void EventMenu::ResetExtraWins() {
  Show(extraWinsReachedContainer, false);
  if (engine::Text* count = extraWinsCountText.Get()) count->SetText("");
  SetFill(extraWinsProgress, 0);
}

bool EventMenu::UnclaimedPopupUp() const {
  UnclaimedRewardsPopup* popup = UnclaimedRewardsPopup::instance.Get();
  return popup && popup->isActiveAndEnabled();
}

// ---- The end-of-run offer ----------------------------------------------------------------

void EventMenu::HandleEndOfRunMailbox(const FetchMailboxResponse& reply) {
  // Cleared before the error test, so a failed reply leaves no rewards of an earlier run in the
  // lists.
  rewardsToShow.clear();
  vipRewardsToShow.clear();
  if (reply.error != BackendError::Ok) return;
  const std::shared_ptr<ChallengeEvent> event = BackendManager::eventData;
  if (!event) return;
  // A mail carries the id of a reward, not its details. Each progress mail is looked up in the
  // normal and the VIP list, and the event's own entry is what gets stored; ids found in neither
  // are ignored.
  for (const Mail& mail : reply.mailbox) {
    if (mail.mailType != static_cast<int>(MailboxType::ProgressReward)) continue;
    for (const EventProgressReward& r : event->progressRewards)
      if (r.id == mail.reward.id) {
        rewardsToShow.push_back(r);
        haveRewardsToShow = true;
      }
    for (const EventProgressReward& r : event->vipProgressRewards)
      if (r.id == mail.reward.id) {
        vipRewardsToShow.push_back(r);
        haveRewardsToShow = true;
      }
  }
  if (!haveRewardsToShow) return;
  engine::Handle<EventMenu> self(this);
  // The flag is tested again after the half second because BuyNewRun may have cleared it
  // meanwhile, and the offer would then belong to the previous run.
  MenuController::Delay(0.5f, [self] {
    EventMenu* menu = self.Get();
    if (!menu || !menu->haveRewardsToShow) return;
    if (UnclaimedRewardsPopup* popup = MenuController::ShowMenu<UnclaimedRewardsPopup>())
      popup->SetRewards(menu->rewardsToShow, menu->vipRewardsToShow);
  });
}

// ---- Loading, wins and defeats -------------------------------------------------------------

engine::Routine EventMenu::ActiveRunLoadingRoutine() {
  Show(loadingContainer, true);
  // Asks again whenever no request is in flight, so a failed fetch is repeated until the run
  // arrives. Only OnDisable or a new OnEnter ends the wait early.
  while (!BackendManager::activeRunFetched) {
    if (!BackendManager::fetchingActiveRun) BackendManager::FetchActiveRun(nullptr);
    co_await engine::NextFrame{};
  }
  Show(loadingContainer, false);
  engine::CanvasGroup* content = hideWhenLoading.Get();
  // With the unclaimed rewards popup up, the content stays hidden behind it. Content that OnEnable
  // has already switched on is not faded a second time.
  if (content && !content->gameObject().activeSelf() && !UnclaimedPopupUp()) {
    content->gameObject().SetActive(true);
    for (float t = 0; t < kFadeSeconds; t += engine::Time::deltaTime()) {
      // The handle is resolved anew each frame, because the object may be destroyed between two
      // frames.
      if (engine::CanvasGroup* c = hideWhenLoading.Get()) c->alpha = t / kFadeSeconds;
      co_await engine::NextFrame{};
    }
  }
  // The loop ends before alpha reaches 1, so the full value is set here, also for content that was
  // not faded.
  if (engine::CanvasGroup* c = hideWhenLoading.Get()) c->alpha = 1;
  ShowRunButtons();
  // Gives the player a second to see the old state before it changes. Wins, defeats and the slot's
  // shine then follow one after another, since each routine is awaited.
  if (AnimateWin || AnimateDefeat) co_await engine::WaitForSeconds{1};
  co_await SetWinsRoutine();
  co_await SetDefeatsRoutine();
  while (BackendManager::fetchingEventData) co_await engine::NextFrame{};
  // The slot shines when its reward is reached for the first time on at least one row. With 7
  // wins, HighestWins 7 and VipHighestWins 5, slot 7 shines; with both at 7 it does not.
  if (AnimateWin && BackendManager::eventData)
    for (const EventProgressReward& r : BackendManager::eventData->progressRewards)
      if (r.winsRequired == CurrentWins && (HighestWins < CurrentWins || VipHighestWins < CurrentWins) &&
          r.winsRequired >= 1 && r.winsRequired <= kTrackLength)
        if (EventRewardContainer* slot = rewardElements.size() == kTrackLength
                                             ? rewardElements[static_cast<size_t>(r.winsRequired - 1)].Get()
                                             : nullptr)
          slot->AnimateShine();
  // Cleared last, because the steps above read the flags after their waits; left set, they would
  // replay the animation at the next entry.
  AnimateWin = AnimateDefeat = false;
}

// Moves the sparks onto the target and plays them. Without a target they play where they are, and
// the sound plays even without a particle system.
void EventMenu::PlayParticlesAt(engine::Transform* target) {
  engine::UiParticles* particles = progressMoveParticleSystem.Get();
  engine::RectTransform* at = particles ? particles->rectTransform() : nullptr;
  if (at && target && at->transform().parent()) {
    // The layout places a rect by its anchored position: move that by the way from the
    // sparks' pivot to the target's, in the parent's space.
    engine::Transform& parent = *at->transform().parent();
    auto* targetRect = target->gameObject().GetComponent<engine::RectTransform>();
    engine::Vec3 to = targetRect ? engine::Vec3(targetRect->WorldPivot()) : target->position();
    engine::Vec3 from = engine::Vec3(at->WorldPivot());
    // Both pivots are converted to the parent's space, so scale and rotation above it do not
    // distort the distance. With the sparks at x 10 and the target at x 250, 240 is added to the
    // anchored position, whatever the anchors are.
    engine::Vec2 way = engine::Vec2(parent.InverseTransformPoint(to)) - engine::Vec2(parent.InverseTransformPoint(from));
    at->SetAnchoredPosition(at->anchoredPosition() + way);
  }
  PlayUi("starCollected");
  if (particles) particles->Play();
}

// Has three animated cases: up to 15 wins the main bar grows, at 16 the extra bar fills once, and
// from 17 on only the sparks play because both bars are full. Without AnimateWin the final values
// are set at once.
engine::Routine EventMenu::SetWinsRoutine() {
  float target = BarTarget(CurrentWins);
  // Starts from the fill on screen, which still shows the count before the match, so the count
  // itself need not be remembered.
  float start = progressBar ? progressBar->fillAmount() : 0;
  if (AnimateWin && CurrentWins <= kTrackLength) {
    for (float t = 0; t < kBarSeconds; t += engine::Time::deltaTime()) {
      SetFill(progressBar, engine::Easing::EaseInCirc(start, target, t / kBarSeconds));
      PlayUi("progressBarTick");
      co_await engine::NextFrame{};
    }
    // The last frame of the loop falls short of the target, so the exact value is set before the
    // sparks fly.
    SetFill(progressBar, target);
    engine::Transform* shine = nullptr;
    // The slot for 7 wins is element 6. The index is trusted only when the track holds its full 15
    // slots; otherwise the sparks stay where they are.
    if (CurrentWins >= 1 && rewardElements.size() == kTrackLength)
      if (EventRewardContainer* slot = rewardElements[static_cast<size_t>(CurrentWins - 1)].Get())
        shine = slot->shineContainer ? &slot->shineContainer->transform() : &slot->transform();
    PlayParticlesAt(shine);
  } else if (AnimateWin && CurrentWins == kTrackLength + 1) {
    for (float t = 0; t < kBarSeconds; t += engine::Time::deltaTime()) {
      SetFill(extraWinsProgress, engine::Easing::EaseInCirc(0, 1, t / kBarSeconds));
      PlayUi("progressBarTick");
      co_await engine::NextFrame{};
    }
    PlayParticlesAt(extraWinsContainer ? &extraWinsContainer->transform() : nullptr);
  } else if (AnimateWin && CurrentWins > kTrackLength + 1) {
    PlayParticlesAt(extraWinsContainer ? &extraWinsContainer->transform() : nullptr);
  }
  SetFill(progressBar, target);
  // The text shows the total, not the surplus: 17 wins read 17, not 2.
  if (CurrentWins > kTrackLength) {
    SetFill(extraWinsProgress, 1);
    Show(extraWinsReachedContainer, true);
    if (engine::Text* count = extraWinsCountText.Get()) count->SetText(std::to_string(CurrentWins));
  }
}

// Marks the first CurrentLosses counters: with two losses, counters 0 and 1 get the defeated
// sprite and counter 2 the other.
void EventMenu::SetDefeatSprites() {
  for (size_t i = 0; i < defeatCounters.size(); ++i)
    if (engine::UiImage* c = defeatCounters[i].Get())
      c->SetSprite(static_cast<int>(i) < CurrentLosses ? defeatedSprite : undefeatedSprite);
}

engine::Routine EventMenu::SetDefeatsRoutine() {
  SetDefeatSprites();
  if (!AnimateDefeat) co_return;
  // The marked counters grow one after another and then shrink in the same order. Two losses take
  // four steps of 0.3 seconds, 1.2 seconds in all.
  co_await ScaleDefeats(1, kDefeatScale);
  co_await ScaleDefeats(kDefeatScale, 1);
}

engine::Routine EventMenu::ScaleDefeats(float from, float to) {
  // Bounded by the counters found as well as by the losses, so a scene with fewer counters than
  // losses is not read past its end.
  for (size_t i = 0; i < defeatCounters.size() && static_cast<int>(i) < CurrentLosses; ++i) {
    for (float t = 0; t < kDefeatSeconds; t += engine::Time::deltaTime()) {
      float s = engine::Easing::EaseInCirc(from, to, t / kDefeatSeconds);
      if (engine::UiImage* c = defeatCounters[i].Get()) c->transform().SetLocalScale({s, s, 1});
      co_await engine::NextFrame{};
    }
    // Sets the exact end scale, which the loop stops just short of; the shrinking pass must leave
    // 1 behind.
    if (engine::UiImage* c = defeatCounters[i].Get()) c->transform().SetLocalScale({to, to, 1});
  }
}

// ---- The reward track -------------------------------------------------------------------------

engine::Routine EventMenu::SetRewardsRoutine() {
  // Repeats the request while no event is there and none is being fetched. The track is filled at
  // once when the event is already known.
  while (!BackendManager::eventData) {
    if (!BackendManager::fetchingEventData) BackendManager::FetchEventData(EventTimeType::Current, nullptr);
    co_await engine::NextFrame{};
  }
  FillTrack();
}

void EventMenu::RefreshRewards() {
  StopRoutine(rewards_);
  // A hidden menu needs no routine now, as OnEnable starts one at the next showing.
  if (isActiveAndEnabled()) rewards_ = StartRoutine(SetRewardsRoutine());
}

void EventMenu::FillTrack() {
  const std::shared_ptr<ChallengeEvent> event = BackendManager::eventData;
  if (!event) return;
  if (engine::Text* name = eventNameText.Get())
    name->SetText(event->GetLocalizedName(engine::Localization::CurrentLanguageCode()));
  // Empties the whole track first, so slots for which this event has no reward do not keep those
  // of an event filled in before.
  for (auto& slot : rewardElements)
    if (EventRewardContainer* s = slot.Get()) s->SetActive(false, 0);
  for (size_t i = 0; i < event->progressRewards.size(); ++i) {
    const EventProgressReward& reward = event->progressRewards[i];
    int w = reward.winsRequired;
    // The slot follows from winsRequired, not from the place in the list, so a value outside the
    // track must be refused before it becomes an index: 0 would give -1.
    if (w < 1 || w > kTrackLength || w > static_cast<int>(rewardElements.size())) {
      engine::Log::Warning(engine::Str("EventMenu: progress reward ", reward.id, " needs ", w,
                                       " wins, outside the track's 1 to 15; it is not shown"));
      continue;
    }
    EventRewardContainer* slot = rewardElements[static_cast<size_t>(w - 1)].Get();
    if (!slot) continue;
    slot->SetActive(true, w);
    if (EventRewardElement* normal = slot->normalRewards.Get()) normal->SetReward(reward, true);
    Show(slot->primeBanner, w == kTrackLength);
    // The VIP reward is paired by its position in the second list, which therefore has to follow
    // the order of the first. A shorter list leaves null here, and the VIP row is hidden.
    const EventProgressReward* vip = i < event->vipProgressRewards.size() ? &event->vipProgressRewards[i] : nullptr;
    if (!vip)
      engine::Log::Warning(engine::Str("EventMenu: progress reward ", reward.id, " has no VIP reward beside it"));
    // The first argument is about the current run, the next two about the best counts. For a slot
    // at 5 with CurrentWins 3 and HighestWins 8, the slot is not reached in this run but its
    // normal reward is marked claimed. The VIP mark compares with the VIP reward's own
    // winsRequired.
    slot->SetClaimed(CurrentWins >= w, HighestWins >= w, vip && VipHighestWins >= vip->winsRequired, true);
    if (EventRewardElement* vipRow = slot->vipRewards.Get()) {
      vipRow->gameObject().SetActive(vip != nullptr);
      if (vip) vipRow->SetReward(*vip, false);
    }
  }
  Show(extraWinsContainer, true);
  rewardsSet = true;
  ChestPopup* chest = ChestPopup::instance.Get();
  // With either popup open the background stays off; OnEnter shows it later, because rewardsSet is
  // now true.
  Show(bg, !UnclaimedPopupUp() && !(chest && chest->isActiveAndEnabled()));
}

// Updates the marks alone and leaves pictures and texts as they are. It runs on each run change,
// possibly before the event is known, and then does nothing. Pairing and tests must match those in
// FillTrack, or the marks would jump between the two.
void EventMenu::RefreshClaimedStates() {
  const std::shared_ptr<ChallengeEvent> event = BackendManager::eventData;
  if (!event) return;
  for (size_t i = 0; i < event->progressRewards.size(); ++i) {
    int w = event->progressRewards[i].winsRequired;
    if (w < 1 || w > static_cast<int>(rewardElements.size())) continue;
    const EventProgressReward* vip = i < event->vipProgressRewards.size() ? &event->vipProgressRewards[i] : nullptr;
    if (EventRewardContainer* slot = rewardElements[static_cast<size_t>(w - 1)].Get())
      slot->SetClaimed(CurrentWins >= w, HighestWins >= w, vip && VipHighestWins >= vip->winsRequired, true);
  }
}

// ---- Buttons -----------------------------------------------------------------------------------

void EventMenu::ShowLeaderboard() {
  MenuController::ShowMenu<LeaderboardPopup>();
  if (engine::CanvasGroup* content = hideWhenLoading.Get()) content->gameObject().SetActive(false);
}

void EventMenu::Play() {
  PlayerDataManager::SelectedGameMode = GameMode::Event;
  PlayerDataManager::SelectedArenaLevel = engine::Random::Gameplay().Range(0, 4);
  BackendManager::GetEventOpponent();
  Show(bg, false);
  MenuController::ShowMenu<GarageMenu>();
}

void EventMenu::BuyNewRun() {
  // The price is paid only once the server has started the run: a refused or lost
  // request, or the program ending before the reply, leaves the balance as it was.
  TransactionCost cost = Variables::instance().eventRerunCost;
  if (!PlayerDataManager::HasCurrency(cost.currency, cost.amount)) {
    PlayerDataManager::OnTransaction(cost, nullptr, nullptr);  // short: the out-of-currency popup
    return;
  }
  // Hidden until the reply, so a second press cannot ask for a second run; a refusal brings it
  // back.
  Show(buyButton, false);
  Show(loadingContainer, true);
  engine::Handle<EventMenu> self(this);
  // The reply may come after the menu is destroyed. Screen changes are therefore guarded, while
  // the run's static counts and the payment are handled in either case. The cost is copied, so the
  // price paid is the one checked above.
  BackendManager::StartNewRun([self, cost](const BackendResponse& reply) {
    EventMenu* menu = self.Get();
    if (menu) Show(menu->loadingContainer, false);
    if (reply.error != BackendError::Ok) {
      engine::Log::Warning(engine::Str("EventMenu: the new run was refused (error ", static_cast<int>(reply.error), ")"));
      if (menu) Show(menu->buyButton, true);
      MenuController::ShowMenu<ConnectionErrorPopup>();
      MenuController::UpdateTopMenu();
      return;
    }
    bool paid = false;
    // The flag is captured by reference and read on the next line, so this relies on OnTransaction
    // calling the success callback before it returns.
    PlayerDataManager::OnTransaction(cost, [&paid] { paid = true; }, [] {});
    if (!paid)
      engine::Log::Warning(engine::Str("EventMenu: the balance fell below the new run's price while the server ",
                                       "started it; the run is kept and nothing is taken"));
    // Makes ActiveRunLoadingRoutine fetch the run again. It has to be cleared before OnEnter below
    // starts that routine.
    BackendManager::activeRunFetched = false;
    CurrentWins = CurrentWinStreak = CurrentLosses = 0;
    // The new run gets its own end-of-run offer; without this OnEnter would skip the mailbox when
    // the run is over.
    PlayerDataManager::SetEventEndRewardOfferSeen(false);
    TankPrefs::Save();
    if (menu) {
      Show(menu->buyButton, false);
      Show(menu->playButton, true);
      menu->ResetExtraWins();
      menu->haveRewardsToShow = false;
      // The menu is already open and will not be entered again by itself, so the entry steps are
      // run by hand.
      if (menu->isActiveAndEnabled()) menu->OnEnter();
    }
    TankAnalytics::EventRunStarted(true);
    MenuController::UpdateTopMenu();
  });
}

// ---- Layout ------------------------------------------------------------------------------------

void EventMenu::AdjustToAspectRatio() {
  using namespace engine::Mathf;
  float a = Utilities::AspectRatio();
  // At 1.33 the height is 433 and at 3.33 or more it is 386. A ratio of 1.78 gives a factor of
  // 0.225 and so about 422.
  float h = Lerp(TabletHeightAdjust, WideScreenHeightAdjust, Clamp01((a - 1.33f) * 0.5f));
  if (engine::RectTransform* r = bgTop.Get()) r->SetOffsetMin({r->offsetMin().x, -h});
  if (engine::RectTransform* r = bgBottom.Get()) r->SetOffsetMax({bgTop ? bgTop->offsetMax().x : r->offsetMax().x, -h});
  if (engine::RectTransform* r = shineMaskTop.Get()) r->SetOffsetMin({r->offsetMin().x, -h});
  if (engine::RectTransform* r = shineMaskBottom.Get()) r->SetOffsetMax({r->offsetMax().x, -h});
  if (engine::RectTransform* r = rewardsContainer.Get()) r->SetAnchoredPosition({r->anchoredPosition().x, -h});
  // The bar is inset by the adjustment on both sides on narrow screens, where the track
  // fills the width (moving both edges right by it would push the bar off the screen).
  if (engine::RectTransform* r = progressBarRect.Get()) {
    float x = a > 1.5f ? 0 : TabletProgressHorizontalAdjust;
    r->SetOffsetMin({x, r->offsetMin().y});
    r->SetOffsetMax({-x, r->offsetMax().y});
  }
  float shineX = a > 1.5f ? -WideScreenShineHorizontalAdjust : -TabletShineHorizontalAdjust;
  // The shine is the first child of each mask; only its x changes, so the two halves stay aligned.
  for (engine::RectTransform* mask : {shineMaskTop.Get(), shineMaskBottom.Get()})
    if (mask && mask->transform().childCount() > 0)
      if (auto* first = mask->transform().GetChild(0)->gameObject().GetComponent<engine::RectTransform>())
        first->SetAnchoredPosition({shineX, first->anchoredPosition().y});
  if (engine::HorizontalLayoutGroup* group = notchLayoutGroup.Get()) {
    // The padding is 22 at a ratio of 1.33 and 26 at 1.6; halfway, at 1.465, it is 24.
    float side = static_cast<float>(RoundToInt(Lerp(22, 26, InverseLerp(1.33f, 1.6f, a))));
    group->padding = {side, side, 0, 0};
  }
}

// ---- Registration ------------------------------------------------------------------------------

void EventMenu::Register() {
  // The scene's "defeatCounters" names the parent object, not the vector of that name, which Awake
  // fills from the parent's children.
  MenuBase<EventMenu>::Register("EventMenu")
      .Field("hideWhenLoading", &EventMenu::hideWhenLoading)
      .Field("bg", &EventMenu::bg)
      .Field("eventNameText", &EventMenu::eventNameText)
      .Field("leaderboardButton", &EventMenu::leaderboardButton)
      .Field("infoButton", &EventMenu::infoButton)
      .Field("playButton", &EventMenu::playButton)
      .Field("buyButton", &EventMenu::buyButton)
      .Field("buyPriceText", &EventMenu::buyPriceText)
      .Field("loadingContainer", &EventMenu::loadingContainer)
      .Field("rewardsTrack", &EventMenu::rewardsTrack)
      .Field("vipActiveElements", &EventMenu::vipActiveElements)
      .Field("progressBarRect", &EventMenu::progressBarRect)
      .Field("progressBar", &EventMenu::progressBar)
      .Field("defeatCounters", &EventMenu::defeatCountersParent)
      .Field("progressMoveParticleSystem", &EventMenu::progressMoveParticleSystem)
      .Field("extraWinsContainer", &EventMenu::extraWinsContainer)
      .Field("extraWinsReachedContainer", &EventMenu::extraWinsReachedContainer)
      .Field("extraWinsProgress", &EventMenu::extraWinsProgress)
      .Field("extraWinsCountText", &EventMenu::extraWinsCountText)
      .Field("bgTop", &EventMenu::bgTop)
      .Field("bgBottom", &EventMenu::bgBottom)
      .Field("shineMaskTop", &EventMenu::shineMaskTop)
      .Field("shineMaskBottom", &EventMenu::shineMaskBottom)
      .Field("rewardsContainer", &EventMenu::rewardsContainer)
      .Field("notchLayoutGroup", &EventMenu::notchLayoutGroup)
      .Property("defeatedSprite", [](EventMenu& m, const nlohmann::json& j, engine::PropertyContext& ctx) {
        m.defeatedSprite = engine::SpriteByName(j, ctx);
      }, engine::RefKind::Sprite)
      .Property("undefeatedSprite", [](EventMenu& m, const nlohmann::json& j, engine::PropertyContext& ctx) {
        m.undefeatedSprite = engine::SpriteByName(j, ctx);
      }, engine::RefKind::Sprite);
}
