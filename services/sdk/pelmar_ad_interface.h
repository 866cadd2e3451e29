// The publisher's ad interface and its stub adapter. The ads of this game come through
// the channel SDK bridge (SDK); the adapter stands for a publisher ad SDK that has no
// ads: it keeps the callbacks it is given, reports nothing ready, and turns the ad
// events of its entries (which nothing here calls) into calls of those callbacks.
#pragma once

#include <functional>
#include <string>

// The same number means different things in the three status enums: 0 is SUCCESS for a video, SHOW
// for an interstitial and FAIL for a native ad, so a status must not be cast from one to another.
enum class PelmarVideoStatus { SUCCESS = 0, FAIL = 1, CANCEL = 2, SHOW = 3, CLOSE = 4, CLICK = 5 };
enum class PelmarIntersitialStatus { SHOW = 0, FAIL = 1, CLOSE = 2 };
enum class PelmarNativeStatus { FAIL = 0, SHOW = 1, Clicked = 2 };

// Load and show calls return nothing; their outcome arrives through the callback, which for a show
// may run several times, once for each status.
class IPelmarAdInterface {
 public:
  // Virtual so that an adapter deleted through an interface pointer runs its own destructor.
  virtual ~IPelmarAdInterface() = default;
  virtual void Init() = 0;
  virtual void LoadBanner(std::function<void(bool)> callback) = 0;
  virtual void LoadInterstitial(std::function<void(bool)> callback) = 0;
  virtual void LoadVideo(std::function<void(bool)> callback) = 0;
  virtual void ShowVideo(std::function<void(PelmarVideoStatus)> callback, const std::string& eventPlace) = 0;
  virtual void ShowIntersitial(std::function<void(PelmarIntersitialStatus)> callback) = 0;
  virtual void ShowBanner() = 0;
  virtual void RemoveBanner(bool clean) = 0;
  virtual void ShowCrossPromotion(const std::string& url, std::function<void()> callback) = 0;
  virtual bool IsReadyVideo() = 0;
  virtual bool IsReadyIntersitial() = 0;
  virtual bool IsReadyBanner() = 0;
  virtual void LoadNative(std::function<void(bool)> callback) = 0;
  virtual void ShowNative(std::function<void(PelmarNativeStatus)> callback) = 0;
  virtual void RemoveNative(bool isClean) = 0;
  virtual bool isNativeReady() = 0;
};

// Holds one callback slot for each kind of load and show. A newer call replaces the callback of
// the older one, whose owner then hears nothing more. A slot is not emptied when it is called, so
// one ShowVideo callback can receive SHOW, then CLOSE, then SUCCESS.
class PelmarSDKAdapter final : public IPelmarAdInterface {
 public:
  static PelmarSDKAdapter& Instance();

  void Init() override {}
  void LoadBanner(std::function<void(bool)> callback) override { bannerLoad_ = std::move(callback); }
  void LoadInterstitial(std::function<void(bool)> callback) override { intersLoad_ = std::move(callback); }
  void LoadVideo(std::function<void(bool)> callback) override { videoLoad_ = std::move(callback); }
  // Storing the callback reports nothing by itself; the onRewardedVideoAdPlay events below deliver
  // the statuses.
  void ShowVideo(std::function<void(PelmarVideoStatus)> callback, const std::string&) override {
    videoShow_ = std::move(callback);
  }
  void ShowIntersitial(std::function<void(PelmarIntersitialStatus)> callback) override {
    intersShow_ = std::move(callback);
  }
  void ShowBanner() override {}
  void RemoveBanner(bool) override {}
  void ShowCrossPromotion(const std::string&, std::function<void()> callback) override {
    crossPromotion_ = std::move(callback);
  }
  // Because this is false, PelmarAdManager::ShowVideo answers FAIL to its caller and never reaches
  // ShowVideo of this adapter.
  bool IsReadyVideo() override { return false; }
  bool IsReadyIntersitial() override { return false; }
  // The one readiness answer here that can become true, once onAdLoad has run.
  bool IsReadyBanner() override { return bannerLoaded_; }
  void LoadNative(std::function<void(bool)> callback) override { nativeLoad_ = std::move(callback); }
  void ShowNative(std::function<void(PelmarNativeStatus)> callback) override { nativeShow_ = std::move(callback); }
  void RemoveNative(bool) override {}
  bool isNativeReady() override { return false; }

  // ---- Ad events of the publisher SDK ----
  void onInterstitialAdLoad() { Call(intersLoad_, true); }
  void onInterstitialAdLoadFail() { Call(intersLoad_, false); }
  void onInterstitialAdShow() { Call(intersShow_, PelmarIntersitialStatus::SHOW); }
  void onInterstitialAdFailedToShow() { Call(intersShow_, PelmarIntersitialStatus::FAIL); }
  void onInterstitialAdClose() { Call(intersShow_, PelmarIntersitialStatus::CLOSE); }
  void onRewardedVideoAdLoaded() { Call(videoLoad_, true); }
  void onRewardedVideoAdLoadFail() { Call(videoLoad_, false); }
  void onRewardedVideoAdPlayStart() { Call(videoShow_, PelmarVideoStatus::SHOW); }
  void onRewardedVideoAdPlayFail() { Call(videoShow_, PelmarVideoStatus::FAIL); }
  void onRewardedVideoAdPlayClicked() { Call(videoShow_, PelmarVideoStatus::CLICK); }
  // Reports two statuses for one event: CLOSE, then SUCCESS if the reward was earned or CANCEL if
  // not.
  void onRewardedVideoAdPlayClosed(const std::string& unitId, bool isReward);
  // The flag is raised before the callback runs, so a callback that asks IsReadyBanner already
  // sees true.
  void onAdLoad() {
    bannerLoaded_ = true;
    Call(bannerLoad_, true);
  }
  void onAdLoadFail() { Call(bannerLoad_, false); }
  void onNativeLoaded() { Call(nativeLoad_, true); }
  void onNativeFailed() { Call(nativeLoad_, false); }
  void onNativeShowed();
  void onNativeClicked() { Call(nativeShow_, PelmarNativeStatus::Clicked); }
  // Has its own empty check because Call passes a value and this callback takes none.
  void CallBackFunc() {
    if (crossPromotion_) crossPromotion_();
  }
  // The native refresh: on failure it starts itself again while tries are left.
  void changeNative();
  // The number of loads changeNative may make in all, set before calling it. With 3, failures
  // count it down to 2 and 1, each starting another load, and the third failure brings 0 and
  // stops. At 0 a single load is made. A success does not refill it.
  int changingNativeCurrentTimes = 0;

 private:
  // Skips an empty slot; calling an empty std::function would throw std::bad_function_call.
  template <typename F, typename V> static void Call(const F& f, V v) {
    if (f) f(v);
  }
  std::function<void(bool)> bannerLoad_, intersLoad_, videoLoad_, nativeLoad_;
  std::function<void(PelmarVideoStatus)> videoShow_;
  std::function<void(PelmarIntersitialStatus)> intersShow_;
  std::function<void(PelmarNativeStatus)> nativeShow_;
  std::function<void()> crossPromotion_;
  bool bannerLoaded_ = false;
};
