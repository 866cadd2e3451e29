// The publisher's ad layer of PelmarAdManager: loads with their retry budgets, and the
// show wrappers that pause the game's audio around an ad and send the publisher events.
#include "engine/net/http_client.h"
#include "services/sdk/pelmar_ad_client.h"
#include "services/sdk/pelmar_ad_manager.h"
#include "services/sdk/pelmar_analytics.h"
#include "services/sdk/sdk_components.h"
#include "engine/storage/preferences.h"

namespace {
constexpr int kEventAndUnused16 = PelmarLogType::Event | PelmarLogType::Unused16;  // 18

// Sends the named event and then a token event, in that order, for the ad milestones below.
void Unused8Event(const char* name) {
  PelmarAnalyticsManager::LogEvent(PelmarLogType::Unused8, name);
  PelmarAnalyticsManager::LogEventToken("");
}
}  // namespace

// Built on the first call and shared by every caller, so all of them work on the same callback
// slots.
PelmarSDKAdapter& PelmarSDKAdapter::Instance() {
  static PelmarSDKAdapter adapter;
  return adapter;
}

void PelmarSDKAdapter::onRewardedVideoAdPlayClosed(const std::string&, bool isReward) {
  // With the copy, both statuses go to the callback that was set when the ad closed, even if its
  // CLOSE call starts another ShowVideo and fills the slot anew.
  auto show = videoShow_;  // the callback may replace itself
  Call(show, PelmarVideoStatus::CLOSE);
  Call(show, isReward ? PelmarVideoStatus::SUCCESS : PelmarVideoStatus::CANCEL);
}

void PelmarSDKAdapter::onNativeShowed() {
  Unused8Event("event_8");
  Call(nativeShow_, PelmarNativeStatus::SHOW);
}

void PelmarSDKAdapter::changeNative() {
  // LoadNative of the adapter just stores this callback, so each retry waits for the next
  // onNativeFailed instead of looping here. It takes the same slot as PelmarAdManager::LoadNative
  // and replaces the callback set there.
  LoadNative([this](bool ok) {
    if (ok) return;  // the show callback stays the one given last
    if (--changingNativeCurrentTimes >= 1) changeNative();
  });
}

// Waits one frame between the two requests so that they do not start in the same frame.
engine::Routine PelmarAdManager::LoadAds() {
  LoadInterstitial();
  co_await engine::NextFrame{};
  LoadVideo();
}

void PelmarAdManager::LoadVideo() {
  if (!engine::Network::IsReachable()) return;
  // The adapter is static and keeps the callback, which can outlive this component. The callback
  // therefore holds a handle and does nothing once the manager is gone, where a raw this would
  // dangle.
  engine::Handle<PelmarAdManager> self(this);
  AdInterface().LoadVideo([self](bool ok) {
    // A success refills the retry budget. The cast to void gives both arms of the conditional the
    // same type, as ReloadVideo returns nothing.
    if (PelmarAdManager* m = self.Get()) ok ? void(m->m_videoRetryTimes = RETRY_TIMES_COUNT) : m->ReloadVideo();
  });
}

// Unlike the video and native loads, this one is asked for without checking the network first.
void PelmarAdManager::LoadInterstitial() {
  engine::Handle<PelmarAdManager> self(this);
  AdInterface().LoadInterstitial([self](bool ok) {
    if (PelmarAdManager* m = self.Get()) ok ? void(m->m_intersRetryTimes = RETRY_TIMES_COUNT) : m->ReloadInterstitial();
  });
}

void PelmarAdManager::LoadNative() {
  if (!engine::Network::IsReachable()) return;
  engine::Handle<PelmarAdManager> self(this);
  AdInterface().LoadNative([self](bool ok) {
    if (PelmarAdManager* m = self.Get()) ok ? void(m->m_nativeRetryTimes = RETRY_TIMES_COUNT) : m->ReloadNative();
  });
}

namespace {
// Takes one retry while any is left and loads again; else refills the budget and stops.
template <typename Load> void Retry(int& budget, Load load) {
  // A budget of 6 allows seven loads in a row: the first one and six retries. The seventh failure
  // finds 0, refills to 6 and ends the chain until something else asks for a load.
  if (budget > 0) {
    // Lowered before loading, because a load that fails at once comes back here and must see the
    // reduced budget.
    --budget;
    load();
  } else {
    budget = PelmarAdManager::RETRY_TIMES_COUNT;
  }
}
}  // namespace

void PelmarAdManager::ReloadVideo() {
  // Offline, the chain ends here without spending a retry; the next LoadVideo call starts it
  // again.
  if (!engine::Network::IsReachable()) return;
  Retry(m_videoRetryTimes, [this] { LoadVideo(); });
}
void PelmarAdManager::ReloadInterstitial() { Retry(m_intersRetryTimes, [this] { LoadInterstitial(); }); }
void PelmarAdManager::ReloadNative() { Retry(m_nativeRetryTimes, [this] { LoadNative(); }); }

void PelmarAdManager::ShowVideo(std::function<void(PelmarVideoStatus)> callback, const PelmarVideoPlace& place) {
  // Both click events go out before the readiness check, so a click is recorded even when no ad
  // can be shown.
  PelmarAnalyticsManager::LogEvent(kEventAndUnused16, place.ClickPlace + "_click");
  PelmarAdClient::Instance()->eventLog("Ad", "click", place.ClickPlace);
  // Asks the adapter, not IsReadyVideo of this class, which always answers true. When nothing is
  // ready the caller gets FAIL at once and a load is started for a later click.
  if (!AdInterface().IsReadyVideo()) {
    if (callback) callback(PelmarVideoStatus::FAIL);
    LoadVideo();
    return;
  }
  engine::Handle<PelmarAdManager> self(this);
  // The callback and the place are copied into the lambda because it runs after this method has
  // returned, once per status.
  AdInterface().ShowVideo(
      [self, callback, place](PelmarVideoStatus status) {
        switch (status) {
          case PelmarVideoStatus::SUCCESS:
            PelmarAnalyticsManager::LogEvent(kEventAndUnused16, place.RewardPlace + "_video_reward");
            break;
          case PelmarVideoStatus::FAIL:
            PelmarAnalyticsManager::LogEvent(kEventAndUnused16, place.ShowPlace + "_video_show", "fail");
            break;
          case PelmarVideoStatus::CANCEL:
            PelmarAnalyticsManager::LogEvent(kEventAndUnused16, place.ShowPlace + "_video_show", "break");
            break;
          case PelmarVideoStatus::SHOW:
            AudioAdaper::Pause();
            Unused8Event("event_5");
            // If the manager is gone the show is not counted, but the audio is still paused and
            // the other events still go out.
            if (PelmarAdManager* m = self.Get(); m && m->IncreateVideoAndIntersitialShowCount(true))
              Unused8Event("event_7");
            PelmarAnalyticsManager::LogEvent(kEventAndUnused16, place.ShowPlace + "_video_show", "success");
            break;
          // The adapter sends CLOSE before SUCCESS or CANCEL, so the audio is reset and the next
          // load requested before the caller learns about the reward.
          case PelmarVideoStatus::CLOSE:
            AudioAdaper::Reset();
            if (PelmarAdManager* m = self.Get()) m->LoadVideo();
            break;
          case PelmarVideoStatus::CLICK:
            break;
        }
        // Every status is passed on, CLOSE and SHOW included, so a caller must grant the reward on
        // SUCCESS alone.
        if (callback) callback(status);
      },
      place.ShowPlace);
}

// Answers FAIL at once without asking the adapter; ShowInterstitialOnly is the method that
// requests an ad.
void PelmarAdManager::ShowInterstitial(std::function<void(PelmarIntersitialStatus)> callback) {
  if (callback) callback(PelmarIntersitialStatus::FAIL);
}

void PelmarAdManager::ShowNative(std::function<void(PelmarNativeStatus)> callback) {
  if (callback) callback(PelmarNativeStatus::FAIL);
}

void PelmarAdManager::ShowInterstitialOnly(std::function<void(PelmarIntersitialStatus)> callback) {
  engine::Handle<PelmarAdManager> self(this);
  AdInterface().ShowIntersitial([self, callback](PelmarIntersitialStatus status) {
    PelmarAdManager* m = self.Get();
    // After either status no ad is on screen, so the audio is reset and the next interstitial is
    // loaded.
    if (status == PelmarIntersitialStatus::FAIL || status == PelmarIntersitialStatus::CLOSE) {
      AudioAdaper::Reset();
      if (m) m->LoadInterstitial();
      PelmarAnalyticsManager::LogEvent(kEventAndUnused16, "inter_business_show", "fail");
    } else {
      AudioAdaper::Pause();
      Unused8Event("event_4");
      PelmarAnalyticsManager::LogEvent(kEventAndUnused16, "inter_business_show", "success");
      if (m && m->IncreateVideoAndIntersitialShowCount(false)) Unused8Event("event_7");
    }
    if (callback) callback(status);
  });
  // Runs as soon as the ad is requested, without waiting for its outcome.
  ResetInterstitialCount();
}

void PelmarAdManager::HideNative(bool clean) {
  AdInterface().RemoveNative(clean);
  LoadNative();
}

void PelmarAdManager::ShowCrossPromotion() {
  // A missing launch count reads as 0, so the promotion stays hidden until the count reaches 2.
  // After that the online switch must be exactly "on" and a URL must be set.
  if (engine::Prefs::GetInt(kLaunchCount, 0) <= 1) return;
  if (PelmarUtils::OnlineParametersString(StaticOnlineParams::CROSS_SWITCH) != "on") return;
  std::string url = PelmarUtils::OnlineParametersString(StaticOnlineParams::CROSS_URL);
  if (url.empty()) return;
  AdInterface().ShowCrossPromotion(url, [] { PelmarAnalyticsManager::LogEvent(kEventAndUnused16, "crosspromotion_show"); });
}

void PelmarAdManager::ResetInterstitialCount() {
  m_intersitialLastTime = DateTime::Now();
  m_intersitialTryCount = 0;
}

bool PelmarAdManager::IncreateVideoAndIntersitialShowCount(bool video) {
  const char* key = video ? kVideoShowCount : kIntersitialShowCount;
  engine::Prefs::SetInt(key, engine::Prefs::GetInt(key, 0) + 1);
  // Read back after the write, so the total includes this show. With a parameter of 7, 4 videos
  // and 2 interstitials make 6; one more video makes 7 and returns true, and the next show makes 8
  // and returns false. Testing for equality reports the milestone once while the parameter stays
  // the same.
  int total = engine::Prefs::GetInt(kVideoShowCount, 0) + engine::Prefs::GetInt(kIntersitialShowCount, 0);
  return total == PelmarUtils::OnlineParametersInt(StaticOnlineParams::Advrecovery);
}
