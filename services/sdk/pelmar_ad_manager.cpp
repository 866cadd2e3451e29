/*
 * Keeps the daily video budgets and cool-downs in the device preferences. Four placements are rows
 * of one table, and their named methods forward to shared helpers that reach the right fields
 * through member pointers. The daily gems have their own count code, because their count can be
 * unset, and share just the time helpers. Instance runs Init, which does the daily reset before ad
 * loading starts, and Update repeats the reset when the local day changes. The preferences decide;
 * the count and time fields mirror what was last read or written.
 */
#include "services/sdk/pelmar_ad_manager.h"

#include <cstdio>

#include "engine/core/calendar.h"
#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/core/log.h"
#include "engine/storage/preferences.h"
#include "services/sdk/pelmar_ad_client.h"
#include "services/sdk/pelmar_analytics.h"

// One row of the table. The member pointers name fields, not an object, so the static table works
// with whichever manager applies it through this->*. The daily count and the cool-down are read at
// each use, so a changed field takes effect at the next reset or booking.
struct PelmarAdManager::Placement {
  const char* countKey;
  // Returned while the key has never been stored; in each row it equals the default daily count.
  int absentValue;
  int PelmarAdManager::*dailyCount;
  int PelmarAdManager::*coolDown;
  const char* timeKey;
  int PelmarAdManager::*lastCount;
  DateTime PelmarAdManager::*lastTime;
};

namespace {
// Indices into kPlacements, so their order must match its rows.
enum { kVideoChest = 0, kGetCard = 1, kUpgradeTank = 2, kDailyChest = 3 };
constexpr const char* kDailyGemCountKey = "DAILY_GEM_VIDEO_COUNT_LEFT";
constexpr const char* kDailyGemTimeKey = "DAILY_GEM_VIDEO_OPEN_TIME";
constexpr int kLastCountedSuccess = 9;

// "LAUNCH_DAY_COUNT2026-01-31" for the local date of ms.
std::string DayKey(int64_t localMs) {
  engine::CivilTime t = engine::Calendar::FromMs(localMs);
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", t.year, t.month, t.day);
  // The bare prefix is itself a key, which holds the number of days played; with a date added it
  // marks that day as seen.
  return std::string(PelmarAdManager::kLaunchDayCount) + date;
}
}  // namespace

// The key strings name data already stored on devices. After renaming one, the old value is no
// longer found and the placement falls back to its absent value or to an open time of now.
const PelmarAdManager::Placement PelmarAdManager::kPlacements[4] = {
    {"VIDEO_CHEST_COUNT_LEFT", 5, &PelmarAdManager::video_chest_count, &PelmarAdManager::video_chest_inter_time,
     "VIDEO_CHEST_OPEN_TIME", &PelmarAdManager::video_chest_count_left, &PelmarAdManager::video_chest_open_time},
    {"GET_CARD_VIDEO_COUNT_LEFT", 3, &PelmarAdManager::get_card_video_count,
     &PelmarAdManager::get_card_video_inter_time, "GET_CARD_VIDEO_OPEN_TIME",
     &PelmarAdManager::get_card_video_count_left, &PelmarAdManager::get_card_video_open_time},
    {"UPGRADE_TANK_VIDEO_COUNT_LEFT", 5, &PelmarAdManager::upgrade_tank_video_count,
     &PelmarAdManager::upgrade_tank_video_inter_time, "UPGRADE_TANK_VIDEO_OPEN_TIME",
     &PelmarAdManager::upgrade_tank_video_count_left, &PelmarAdManager::upgrade_tank_video_open_time},
    {"DAILY_CHEST_VIDEO_COUNT_LEFT", 5, &PelmarAdManager::daily_chest_video_count,
     &PelmarAdManager::daily_chest_video_inter_time, "DAILY_CHEST_VIDEO_OPEN_TIME",
     &PelmarAdManager::daily_chest_video_count_left, &PelmarAdManager::daily_chest_video_open_time},
};

PelmarAdManager* PelmarAdManager::Instance() {
  if (PelmarAdManager* m = s_instance.Get()) return m;
  // Without a running engine there is no scene to hold the manager, so callers must be ready for
  // null.
  if (!engine::Engine::Current()) return nullptr;
  PelmarAdManager* m = engine::GameObject::FindObjectOfType<PelmarAdManager>(true);
  if (!m) {
    engine::GameObject* g = engine::GameObject::Create("PelmarAdManager");
    engine::DontDestroyOnLoad(g);
    m = g->AddComponent<PelmarAdManager>();
  }
  // Set before Init, so a call of Instance made during Init finds this manager instead of
  // searching again.
  s_instance = m;
  m->Init();
  return m;
}

void PelmarAdManager::OnDestroy() {
  // Destroying another copy of the component leaves the handle to the active manager in place.
  if (s_instance.Get() == this) s_instance.Reset();
}

// ---- One placement ----

int PelmarAdManager::CountLeft(const Placement& p) {
  this->*p.lastCount = engine::Prefs::GetInt(p.countKey, p.absentValue);
  return this->*p.lastCount;
}

// Books one use: 5 left becomes 4 and the cool-down starts. At 0 the count stays 0 and a warning
// is logged, yet the cool-down starts again. The open time is not checked here, so the caller must
// have done that.
void PelmarAdManager::Open(const Placement& p) {
  int n = engine::Prefs::GetInt(p.countKey, p.absentValue);
  if (n <= 0) PLog::LogWarning(std::string("a video was booked on ") + p.countKey + " with none left");
  this->*p.lastCount = n > 0 ? n - 1 : n;
  engine::Prefs::SetInt(p.countKey, this->*p.lastCount);
  SetNextOpenTime(p);
}

DateTime PelmarAdManager::NextOpenTimeOf(const char* key, DateTime& field) {
  std::string text = engine::Prefs::GetString(key, "");
  DateTime utc;
  // Text that is empty or cannot be read gives the present moment, so a placement that was never
  // booked has no cool-down to wait for.
  field = !text.empty() && PelmarUtils::GetTime(text, utc) ? utc.ToLocalTime() : DateTime::Now();
  return field;
}

// With a cool-down of 1800, a booking at 10:00 stores 10:30. The text must stay in the form that
// NextOpenTimeOf reads back through GetTime.
void PelmarAdManager::StoreNextOpenTime(const char* key, int coolDown, DateTime& field) {
  field = DateTime::Now().AddSeconds(coolDown);
  engine::Prefs::SetString(key, std::to_string(PelmarUtils::ConvertDateTimeInt(field)));
}

DateTime PelmarAdManager::NextOpenTime(const Placement& p) { return NextOpenTimeOf(p.timeKey, this->*p.lastTime); }

void PelmarAdManager::SetNextOpenTime(const Placement& p) {
  StoreNextOpenTime(p.timeKey, this->*p.coolDown, this->*p.lastTime);
}

// Sets the full daily count instead of adding to it, so 2 unused videos become 5, not 7. The next
// open time is left alone, and a cool-down running at midnight continues.
void PelmarAdManager::ResetCount(const Placement& p) {
  this->*p.lastCount = this->*p.dailyCount;
  engine::Prefs::SetInt(p.countKey, this->*p.dailyCount);
}

int PelmarAdManager::GetVideoChestCountLeft() { return CountLeft(kPlacements[kVideoChest]); }
void PelmarAdManager::OpenVideoChest() { Open(kPlacements[kVideoChest]); }
DateTime PelmarAdManager::GetVideoChestNextOpenTime() { return NextOpenTime(kPlacements[kVideoChest]); }
void PelmarAdManager::SetVideoChestNextOpenTime() { SetNextOpenTime(kPlacements[kVideoChest]); }
void PelmarAdManager::ResetVideoChestCount() { ResetCount(kPlacements[kVideoChest]); }

int PelmarAdManager::GetGetCardVideoCountLeft() { return CountLeft(kPlacements[kGetCard]); }
void PelmarAdManager::OpenGetCardVideo() { Open(kPlacements[kGetCard]); }
DateTime PelmarAdManager::GetGetCardVideoNextOpenTime() { return NextOpenTime(kPlacements[kGetCard]); }
void PelmarAdManager::SetGetCardVideoNextOpenTime() { SetNextOpenTime(kPlacements[kGetCard]); }
void PelmarAdManager::ResetGetCardVideoCount() { ResetCount(kPlacements[kGetCard]); }

int PelmarAdManager::GetUpgradeTankVideoCountLeft() { return CountLeft(kPlacements[kUpgradeTank]); }
void PelmarAdManager::OpenUpgradeTankVideo() { Open(kPlacements[kUpgradeTank]); }
DateTime PelmarAdManager::GetUpgradeTankVideoNextOpenTime() { return NextOpenTime(kPlacements[kUpgradeTank]); }
void PelmarAdManager::SetUpgradeTankVideoNextOpenTime() { SetNextOpenTime(kPlacements[kUpgradeTank]); }
void PelmarAdManager::ResetUpgradeTankVideoCount() { ResetCount(kPlacements[kUpgradeTank]); }

int PelmarAdManager::GetDailyChestVideoCountLeft() { return CountLeft(kPlacements[kDailyChest]); }
void PelmarAdManager::OpenDailyChestVideo() { Open(kPlacements[kDailyChest]); }
DateTime PelmarAdManager::GetDailyChestVideoNextOpenTime() { return NextOpenTime(kPlacements[kDailyChest]); }
void PelmarAdManager::SetDailyChestVideoNextOpenTime() { SetNextOpenTime(kPlacements[kDailyChest]); }
void PelmarAdManager::ResetDailyChestVideoCount() { ResetCount(kPlacements[kDailyChest]); }

int PelmarAdManager::GetDailyGemVideoCountLeft() const { return engine::Prefs::GetInt(kDailyGemCountKey, -1); }
void PelmarAdManager::SetDailyGemVideoCountLeft(int value) { engine::Prefs::SetInt(kDailyGemCountKey, value); }
void PelmarAdManager::OpenDailyGemVideo() {
  int n = GetDailyGemVideoCountLeft();
  if (n <= 0) PLog::LogWarning(std::string("a video was booked on ") + kDailyGemCountKey + " with none left");
  // An unset count of -1 stays -1, as a count of 0 stays 0; both log the warning above.
  SetDailyGemVideoCountLeft(n > 0 ? n - 1 : n);
  SetDailyGemVideoNextOpenTime();
}
DateTime PelmarAdManager::GetDailyGemVideoNextOpenTime() {
  return NextOpenTimeOf(kDailyGemTimeKey, daily_gem_video_open_time);
}
void PelmarAdManager::SetDailyGemVideoNextOpenTime() {
  StoreNextOpenTime(kDailyGemTimeKey, daily_gem_video_inter_time, daily_gem_video_open_time);
}
void PelmarAdManager::ResetDailyGemVideoCount() {
  // The daily amount comes from its own preference, with 20 if none is stored. As the reset skips
  // an unset count, the gem budget begins when SetDailyGemVideoCountLeft stores 0 or more.
  daily_gem_video_count = engine::Prefs::GetInt(kDailyGemVideoCount, 20);
  // A count left that was never stored stays unset (-1).
  if (GetDailyGemVideoCountLeft() >= 0) SetDailyGemVideoCountLeft(daily_gem_video_count);
}

// ---- Daily reset ----

void PelmarAdManager::Init() {
  // Instance calls this on whatever manager it finds, so a second call must do nothing. The flag
  // is set before the work so that a nested call returns as well.
  if (m_initialized) return;
  m_initialized = true;
  DailyReset();
  m_intersitialLastTime = DateTime::Now();
  engine::Prefs::Save();
  AdInterface().Init();
  StartRoutine(LoadAds());
  PelmarAdClient::Instance()->eventLog("Basic", "pre_start", "pre_start");
}

void PelmarAdManager::DailyReset() {
  // One clock reading serves both the day number and the key, so they cannot fall on different
  // sides of midnight.
  int64_t localMs = DateTime::CurrentClock().LocalNowMs();
  // Recorded before the early return; otherwise, after a restart on a day already seen, Update
  // would call this method every frame.
  resetDay_ = engine::Calendar::DayNumber(localMs);
  std::string key = DayKey(localMs);
  // A restart on the same date stops here and keeps the counts already spent.
  if (engine::Prefs::GetInt(key, 0) != 0) return;
  engine::Prefs::SetInt(key, 1);
  ResetVideoChestCount();
  ResetGetCardVideoCount();
  ResetUpgradeTankVideoCount();
  ResetDailyChestVideoCount();
  ResetDailyGemVideoCount();
  int launchDays = engine::Prefs::GetInt(kLaunchDayCount, 0);
  // True on the second day played if it directly follows the first. Played first on 30 January and
  // again on 31 January, the count is 1 and the key of the 30th is set, so the event goes out. If
  // the second day is 1 February, the key of 31 January is missing, and the count then moves to 2
  // and rules the event out for good.
  if (launchDays == 1 && engine::Prefs::GetInt(DayKey(localMs - engine::Calendar::MsPerDay), 0) == 1) {
    PelmarAnalyticsManager::LogEvent(PelmarLogType::Unused8, "event_6");
    PelmarAnalyticsManager::LogEventToken("");
  }
  engine::Prefs::SetInt(kLaunchDayCount, launchDays + 1);
}

void PelmarAdManager::Update() {
  // Before Init the stored day is 0, which would differ from today and start the reset too early.
  if (!m_initialized) return;
  // A clock set back also changes the day number, but the key of a date already seen prevents a
  // second refill.
  if (engine::Calendar::DayNumber(DateTime::CurrentClock().LocalNowMs()) != resetDay_) DailyReset();
}

// ---- Level successes ----

void PelmarAdManager::AddLevelSuccessCount() {
  int n = engine::Prefs::GetInt(kLevelSuccessCount, 0);
  // A negative value marks the milestone as already sent.
  if (n < 0) return;
  // A stored 9 means nine wins were counted, so this call is the tenth.
  if (n >= kLastCountedSuccess) {
    PelmarAnalyticsManager::LogEventToken("");
    engine::Prefs::SetInt(kLevelSuccessCount, -1);
    return;
  }
  engine::Prefs::SetInt(kLevelSuccessCount, n + 1);
}
