// PelmarAdManager: the budgets of the five rewarded-video placements (how many videos
// are left today and when the next one may be watched), kept in the device preferences
// (not the profile, never copied to the cloud), and the publisher's ad layer over the
// ad interface (loads with retries, show wrappers that pause the audio around an ad).
//
// A screen shows its video button while the placement's count left is above 0 and its
// next open time has come (read against DateTime::Now), asks SDK::Video, and on success
// books the use with the placement's Open operation: one video less and the next open
// time a cool-down ahead. Next open times are stored as milliseconds since 1970-01-01
// UTC and read back as local dates, so a cool-down lasts as long in every time zone.
//
// The counts renew at the daily reset: when the manager is made (at start-up) and when
// the local date changes while the game runs. The per-day key holds the local date, so
// it never repeats.
#pragma once

#include <functional>
#include <string>

#include "core/helpers/date_time.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "services/sdk/pelmar_ad_interface.h"
#include "services/sdk/pelmar_utils.h"

class PelmarAdManager : public engine::Component {
 public:
  static constexpr int RETRY_TIMES_COUNT = 6;
  static constexpr const char* kLevelSuccessCount = "LEVEL_SUCCESS_COUNT";
  static constexpr const char* kLaunchDayCount = "LAUNCH_DAY_COUNT";
  static constexpr const char* kDailyGemVideoCount = "DAILY_GEM_VIDEO_COUNT";
  static constexpr const char* kVideoShowCount = "Pelmar_VideoShowCount";
  static constexpr const char* kIntersitialShowCount = "Pelmar_IntersitialShowCount";
  static constexpr const char* kLaunchCount = "Pelmar_LAUNCH_COUNT";

  // The manager of the scene, made (with its daily reset) on first use.
  static PelmarAdManager* Instance();

  // ---- Daily counts and cool-downs (seconds) ----
  int video_chest_count = 5, video_chest_inter_time = 1800;
  int get_card_video_count = 3, get_card_video_inter_time = 1800;
  int upgrade_tank_video_count = 5, upgrade_tank_video_inter_time = 1800;
  int daily_chest_video_count = 5, daily_chest_video_inter_time = 1800;
  int daily_gem_video_count = 20, daily_gem_video_inter_time = 300;
  // The counts and next open times last read.
  int video_chest_count_left = 5, get_card_video_count_left = 3, upgrade_tank_video_count_left = 5,
      daily_chest_video_count_left = 5;
  DateTime video_chest_open_time, get_card_video_open_time, upgrade_tank_video_open_time,
      daily_chest_video_open_time, daily_gem_video_open_time;

  // ---- The video chest (main menu) ----
  int GetVideoChestCountLeft();
  void OpenVideoChest();
  DateTime GetVideoChestNextOpenTime();
  void SetVideoChestNextOpenTime();
  void ResetVideoChestCount();
  // ---- The extra booster card (booster popup) ----
  int GetGetCardVideoCountLeft();
  void OpenGetCardVideo();
  DateTime GetGetCardVideoNextOpenTime();
  void SetGetCardVideoNextOpenTime();
  void ResetGetCardVideoCount();
  // ---- The tank upgrade (garage) ----
  int GetUpgradeTankVideoCountLeft();
  void OpenUpgradeTankVideo();
  DateTime GetUpgradeTankVideoNextOpenTime();
  void SetUpgradeTankVideoNextOpenTime();
  void ResetUpgradeTankVideoCount();
  // ---- The shop's daily chest ----
  int GetDailyChestVideoCountLeft();
  void OpenDailyChestVideo();
  DateTime GetDailyChestVideoNextOpenTime();
  void SetDailyChestVideoNextOpenTime();
  void ResetDailyChestVideoCount();
  // ---- The shop's daily gems: -1 while never stored ----
  int GetDailyGemVideoCountLeft() const;
  void SetDailyGemVideoCountLeft(int value);
  void OpenDailyGemVideo();
  DateTime GetDailyGemVideoNextOpenTime();
  void SetDailyGemVideoNextOpenTime();
  void ResetDailyGemVideoCount();

  // The daily reset (once per manager) and the start of ad loading.
  void Init();
  bool initialized() const { return m_initialized; }

  // ---- The ad layer ----
  static IPelmarAdInterface& AdInterface() { return PelmarSDKAdapter::Instance(); }
  engine::Routine LoadAds();
  void LoadVideo();
  void LoadInterstitial();
  void LoadNative();
  void ReloadVideo();
  void ReloadInterstitial();
  void ReloadNative();
  void LoadBanner() {}
  void ReLoadBanner() {}
  void ShowBanner() {}
  void HideBanner() {}
  void ForceReloadBanner() {}
  bool IsReadyVideo() const { return true; }
  bool IsReadyIntersitial() const { return true; }
  bool IsReadyBanner() const { return true; }
  bool IsReadyNative() const { return AdInterface().isNativeReady(); }
  void ShowVideo(std::function<void(PelmarVideoStatus)> callback, const PelmarVideoPlace& place);
  void ShowInterstitial(std::function<void(PelmarIntersitialStatus)> callback);
  void ShowInterstitialOnly(std::function<void(PelmarIntersitialStatus)> callback);
  void ShowNative(std::function<void(PelmarNativeStatus)> callback);
  void HideNative(bool clean);
  void ShowCrossPromotion();
  void ResetInterstitialCount();
  // Counts a shown video or interstitial; true exactly when the two counts add up to
  // the "Advrecovery" parameter (7).
  bool IncreateVideoAndIntersitialShowCount(bool video);

  // Counts one won level: 1 to 9 are stored, the tenth stores -1 (the attribution's
  // one-time token, empty here, goes out then), after which nothing is counted.
  static void AddLevelSuccessCount();

  int m_bannerRetryTimes = RETRY_TIMES_COUNT, m_intersRetryTimes = RETRY_TIMES_COUNT,
      m_videoRetryTimes = RETRY_TIMES_COUNT, m_nativeRetryTimes = RETRY_TIMES_COUNT;
  bool m_initialized = false;
  DateTime m_intersitialLastTime;
  float m_intersitialTryCount = 0;

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  struct Placement;
  static const Placement kPlacements[4];
  int CountLeft(const Placement& p);
  void Open(const Placement& p);
  DateTime NextOpenTime(const Placement& p);
  void SetNextOpenTime(const Placement& p);
  void ResetCount(const Placement& p);
  DateTime NextOpenTimeOf(const char* key, DateTime& field);
  void StoreNextOpenTime(const char* key, int coolDown, DateTime& field);
  // The daily reset for the local date now (does nothing when that date was seen).
  void DailyReset();

  int64_t resetDay_ = 0;  // the local day number of the last daily reset
  static inline engine::Handle<PelmarAdManager> s_instance;
};
