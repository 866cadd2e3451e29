// The life of the profile component itself: becoming the singleton and its start-up
// routine, the silent mail claim, the seven-day daily bonus, the weekly event flags,
// played days, the deferred save three frames after a request and the interval cloud
// save after some seconds of menu time.
#include <algorithm>
#include <memory>

#include "core/audio/audio_manager.h"
#include "core/catalogue/variables.h"
#include "core/helpers/extensions.h"
#include "core/helpers/utc.h"
#include "core/player/player_data_manager.h"
#include "core/player/profile_math.h"
#include "core/player/remote_profile_write.h"
#include "core/startup/version_manager.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/storage/preferences.h"
#include "core/player/profile_events.h"
#include "services/backend/backend_manager.h"

namespace {

// Drives the profile from its first frame: Initialize claims the instance and starts
// InitializationRoutine, which waits for TankPrefs, prepares a new or returning profile and sets
// IsInitialized before the menu has finished loading. For a returning player, a successful mailbox
// reply starts a second routine that claims silent and save-data mails and applies each reward in
// its own reply handler. Bonus windows and played days follow the local clock, while the event
// flags compare week numbers; their state lives in TankPrefs entries. Update and LateUpdate turn
// pending requests into a cloud save and a local save.
DateTime LocalToday() { return DateTime::Now().Date(); }

// A stored local date, or the fallback when it is missing or does not parse.
DateTime StoredDate(const std::string& key, DateTime fallback) {
  DateTime d;
  std::string text = TankPrefs::GetString(key, "");
  return !text.empty() && Extensions::DateTimeTryParse(text, d) ? d : fallback;
}

// The week the event flags refer to: the fetched event's start, else yesterday (UTC).
int EventReferenceWeek() {
  // Without a fetched event the reference lags one day: on a Monday, yesterday is a Sunday and so
  // belongs to the week before. The flags below store and compare this number, so both sides must
  // come from this function.
  DateTime d = BackendManager::eventStartTime != DateTime::MinValue() ? BackendManager::eventStartTime
                                                                      : DateTime::UtcNow().AddDays(-1);
  return Utc::GetWeekInvariant(d, DayOfWeek::Monday);
}

}  // namespace

void PlayerDataManager::Initialize() {
  if (instance && instance.Get() != this) {
    // The early return keeps the duplicate from replacing instance or starting a second start-up
    // routine on the same stored data.
    engine::Destroy(&gameObject());  // a second profile gives way to the first
    return;
  }
  instance = this;
  AppJustStarted = true;
  RemoteProfileWrite::BeginStart();
  StartRoutine(InitializationRoutine());
}

engine::Routine PlayerDataManager::InitializationRoutine() {
  while (!TankPrefs::IsInitialized) co_await engine::NextFrame{};

  // The old value has to be read before the next line overwrites it, since it decides between the
  // returning-player and first-run branches.
  BeenInAppBefore = TankPrefs::GetInt("BeenInAppBefore", 0) == 1;
  TankPrefs::SetInt("BeenInAppBefore", 1);

  if (BeenInAppBefore) {
    if (BackendManager* backend = BackendManager::instance.Get())
      backend->FetchMailbox(
          [](const FetchMailboxResponse& reply) {
            // The reply may arrive while start-up is still going on; the claim routine it starts
            // does its own wait for TankPrefs.
            if (reply.error == BackendError::Ok) HandleSilentMailboxItems();
          },
          false);
  } else {
    ProfileEvents::OnMilestone.Invoke(ProfileEvents::Milestone::FirstOpen, std::nullopt);
    if (const Tank* first = Variables::instance().GetTank(0)) {
      // One card is what makes the first tank count as unlocked, because IsTankLocked looks at the
      // card count. The card count goes first, as SetTankUpgradeLevel saves at once.
      SetTankCardCount(*first, 1);
      SetTankUpgradeLevel(*first, 0);
    }
    // A new profile starts with the whole number of points the adventure chest asks for; a
    // negative answer from the catalogue is raised to 0.
    SetChestProgress(ChestProgressionType::Adventure,
                     std::max(0, Variables::instance().GetChestPointsNeeded(ChestProgressionType::Adventure)));
    TankPrefs::SetInt("saveFileConverted", 1);
    TankPrefs::SetInt("whatsNewSeen", 1);
    AudioManager::SetSoundOn();
    TankPrefs::Save();
  }

  std::string firstOnline = TankPrefs::GetString("firstOnline", "");
  if (!firstOnline.empty()) {
    // A stored text that does not parse makes FirstOnline today for this run, and the text itself
    // is left as it was.
    FirstOnline = StoredDate("firstOnline", LocalToday());
  } else {
    FirstOnline = LocalToday();
    TankPrefs::SetString("firstOnline", Extensions::DateTimeToString(FirstOnline));
  }

  TankPrefs::SetInt("tank0_unlocked", 1);
  // Runs at every start, not just the first, so positions 0 to 8 each have skin 0 unlocked
  // whenever the catalogue holds a tank there. Saving is turned off per skin because one Save
  // follows the loop.
  for (int position = 0; position <= 8; ++position)
    if (const Tank* t = Variables::instance().GetTank(position)) UnlockSkin(*t, 0, false);
  UnlockLevel(0);
  TankPrefs::Save();

  co_await engine::NextFrame{};
  // This is an if and not a loop: a fetch still under way delays start-up by one more frame at
  // most, and its reply can come later.
  if (BackendManager::fetchingMailbox) co_await engine::NextFrame{};

  VersionManager::Process();
  engine::Routine menuLoad = OnLoadMenu.Invoke();
  // Set before the menu routine is awaited, so code that checks the flag, such as
  // OnApplicationPause, already runs while the menu loads.
  IsInitialized = true;

  co_await std::move(menuLoad);

  CheckAndSetPlayedDays();
  SetSessionCount();
  // The event may hand back no routine, hence the validity check. A valid one runs on its own and
  // is not awaited here.
  if (engine::Routine progress = OnLoadingProgress.Invoke(0.1f); progress.valid()) StartRoutine(std::move(progress));
}

// ---- Silent mail claim ---------------------------------------------------------------
void PlayerDataManager::HandleSilentMailboxItems() {
  if (BackendManager::mailbox.empty() || !instance) return;
  instance->StartRoutine(VerifySilentClaimRoutine());
}

// Sends one claim per handled mail and waits a second after each mail, handled or not, so five
// mails take about five seconds. Rewards are applied by the replies, not by the loop.
engine::Routine PlayerDataManager::VerifySilentClaimRoutine() {
  while (!TankPrefs::IsInitialized) co_await engine::NextFrame{};
  // Shared with the reply handlers, which may run after this routine has ended.
  auto updateCloud = std::make_shared<bool>(false);
  std::vector<std::string> claimed;
  // A copy is walked because the routine suspends inside the loop, and a change to the shared
  // mailbox in the meantime would invalidate the iteration.
  std::vector<Mail> mails = BackendManager::mailbox;
  for (const Mail& mail : mails) {
    BackendManager* backend = BackendManager::instance.Get();
    // Stays null for mail types this routine does not handle; such mails are neither claimed nor
    // removed from the mailbox.
    void (*apply)(const BackendReward&) = nullptr;
    if (mail.mailType == static_cast<int>(MailboxType::Silent)) apply = ApplySilentReward;
    else if (mail.mailType == static_cast<int>(MailboxType::ModifySaveData)) apply = ApplySaveDataReward;
    // A write the game would refuse stays unclaimed on the server, where it can be mended.
    if (apply == ApplySaveDataReward && RemoteProfileWrite::Refused(mail.reward)) apply = nullptr;
    if (backend && apply) {
      // Noted when the claim is sent, not when it succeeds, so the clean-up at the end also drops
      // mails whose reply was an error or has yet to come.
      claimed.push_back(mail.mailId);
      // The handler gets its own copy of the reward, since the mail belongs to the routine's list
      // and may be gone when the reply arrives.
      BackendReward reward = mail.reward;
      backend->ClaimMailboxItem(
          mail.mailId,
          [updateCloud, reward, apply](const ClaimMailboxItemResponse& reply) {
            // A failed claim gives nothing: the reward is applied only after the server has
            // confirmed it.
            if (reply.error != BackendError::Ok) return;
            *updateCloud = true;
            apply(reward);
            TankPrefs::SaveAtEndOfFrame();  // a reply after the routine's save is kept too
          },
          true);
    }
    co_await engine::WaitForSeconds{1.0f};
  }
  // One cloud save covers all the replies so far. A later reply sets the flag too late for this
  // check and relies on its own end-of-frame save.
  if (*updateCloud) TankPrefs::SaveAndSendToCloud(true);
  std::erase_if(BackendManager::mailbox, [&](const Mail& m) {
    return std::find(claimed.begin(), claimed.end(), m.mailId) != claimed.end();
  });
}

void PlayerDataManager::ApplySilentReward(const BackendReward& reward) {
  switch (static_cast<RewardType>(reward.type)) {
    case RewardType::Coin:
      // A negative amount takes coins away and stops at zero: a balance of 30 with -50 gives -20,
      // stored as 0. Writing the entry directly avoids TakeCoins, which would refuse the shortfall
      // and count the amount as spent.
      if (reward.amount >= 0) AddCoins(reward.amount, false);
      else TankPrefs::SetInt("coins", std::max(0, profile_math::Add(GetCoins(), reward.amount)));
      break;
    case RewardType::Gem:
      if (reward.amount >= 0) AddGems(reward.amount, false);
      else TankPrefs::SetInt("gems", std::max(0, profile_math::Add(GetGems(), reward.amount)));
      break;
    case RewardType::TankCard: {
      const Tank* tank = Variables::instance().GetTank(reward.data);
      if (!tank) {
        engine::Log::Warning("Silent mail: unknown tank '" + reward.data + "' ignored");
        break;
      }
      if (reward.amount >= 0) {
        AddTankCards(reward.data, reward.amount);
        break;
      }
      // With 5 cards and an amount of -8 the count is -3: SetTankCardCount stores 0 and the
      // unlocked flag is cleared. The count must be stored before the level, because
      // GetTankPossibleLevel reads it back.
      int count = profile_math::Add(GetTankCardCount(*tank), reward.amount);
      SetTankCardCount(*tank, count);
      SetTankUpgradeLevel(*tank, GetTankPossibleLevel(*tank));
      if (count <= 0) TankPrefs::SetInt(tank->id + "_unlocked", 0);
      break;
    }
    case RewardType::BoosterCard: {
      if (reward.amount >= 0) {
        AddBoosterCards(reward.data, reward.amount);
        break;
      }
      // The floored count is used for both entries, so the level is looked up for exactly the
      // number of cards that is stored.
      int n = std::max(0, profile_math::Add(GetBoosterCardCount(reward.data), reward.amount));
      TankPrefs::SetInt(reward.data + "Count", n);
      TankPrefs::SetInt(reward.data + "Level", std::max(0, Variables::instance().GetBoosterPossibleLevel(reward.data, n)));
      break;
    }
    default:
      break;
  }
}

void PlayerDataManager::ApplySaveDataReward(const BackendReward& reward) { RemoteProfileWrite::Apply(reward); }

// ---- Daily bonus (local clock) -----------------------------------------------------------
DateTime PlayerDataManager::NextDailyBonusBeginTime() {
  // The fallbacks lie a minute before and a minute after now, so a profile without dates is inside
  // an open bonus window.
  return StoredDate("nextDailyBonusBeginTime", DateTime::Now().AddMinutes(-1));
}

DateTime PlayerDataManager::NextDailyBonusEndTime() {
  return StoredDate("nextDailyBonusEndTime", DateTime::Now().AddMinutes(1));
}

bool PlayerDataManager::IsTimeForDailyBonus() {
  if (TankPrefs::GetString("nextDailyBonusBeginTime", "").empty() ||
      TankPrefs::GetString("nextDailyBonusEndTime", "").empty())
    return true;
  return DateTime::Now() > NextDailyBonusBeginTime();
}

// Answers the stored day, 0 to 6, inside the window, 0 once the window has passed, and -1 before
// it opens. After a claim on the 10th the window runs from midnight starting the 11th to midnight
// starting the 12th; the 11th continues the streak, and later on the 12th it starts over.
int PlayerDataManager::GetDailyBonusIndex() {
  DateTime now = DateTime::Now();
  DateTime begin = NextDailyBonusBeginTime();
  DateTime end = NextDailyBonusEndTime();
  if (begin <= now && now <= end) return std::clamp(TankPrefs::GetInt("dailyBonusIndex", 0), 0, 6);
  if (end < now) return 0;
  return -1;
}

void PlayerDataManager::GetDailyBonusAndSetNext() { PayDailyBonus(1); }
void PlayerDataManager::GetDoubleDailyBonusAndSetNext() { PayDailyBonus(2); }

void PlayerDataManager::PayDailyBonus(int multiplier) {
  int i = GetDailyBonusIndex();
  if (i < 0) return;
  const std::vector<int>& amounts = Variables::instance().dailyBonusAmounts;
  // Checked before anything is written, so a catalogue that is too short leaves the window and the
  // day unchanged.
  if (static_cast<size_t>(i) >= amounts.size()) {
    engine::Log::Error("Daily bonus: the catalogue has no amount for day " + std::to_string(i + 1));
    return;
  }
  DateTime today = LocalToday();
  TankPrefs::SetString("nextDailyBonusBeginTime", Extensions::DateTimeToString(today.AddDays(1)));
  TankPrefs::SetString("nextDailyBonusEndTime", Extensions::DateTimeToString(today.AddDays(2)));
  // After index 6, the seventh day, the next one is (6 + 1) % 7 = 0.
  TankPrefs::SetInt("dailyBonusIndex", (i + 1) % 7);
  // Comes after the window and index are set because it also saves and sends to the cloud, so the
  // payment and the next date go out together. The product is formed in 64 bits and then
  // saturated.
  AddGems(profile_math::Saturate(static_cast<int64_t>(amounts[static_cast<size_t>(i)]) * multiplier), true);
  // Reports a day counted from 1 and the catalogue amount without the multiplier.
  ProfileEvents::OnDailyReward.Invoke(i + 1, amounts[static_cast<size_t>(i)]);
}

// ---- Weekly event flags ------------------------------------------------------------------
bool PlayerDataManager::GetCurrentEventSeen() { return TankPrefs::GetInt("eventSeen", 0) == EventReferenceWeek(); }

bool PlayerDataManager::GetEventEndRewardOfferSeen() {
  return TankPrefs::GetInt("eventEndOfferSeen", 0) == EventReferenceWeek();
}

void PlayerDataManager::SetEventEndRewardOfferSeen(bool seen) {
  // False writes 0, the same value a missing entry reads as.
  TankPrefs::SetInt("eventEndOfferSeen", seen ? EventReferenceWeek() : 0);
}

// ---- Played days, sign-out ---------------------------------------------------------------
void PlayerDataManager::CheckAndSetPlayedDays() {
  DateTime today = LocalToday();
  // The fallback is yesterday, so the very first run counts as a played day. Later calls on the
  // same date change nothing in the count.
  DateTime last = StoredDate("lastDayPlayed", today.AddDays(-1));
  if (last != today) TankPrefs::SetInt("playedDays", profile_math::Add(TankPrefs::GetInt("playedDays", 0), 1));
  TankPrefs::SetString("lastDayPlayed", Extensions::DateTimeToString(today));
}

void PlayerDataManager::DeauthenticateGooglePlay() {
  // Written to engine::Prefs and not TankPrefs, which keeps the sign-out choice apart from the
  // profile's own entries.
  engine::Prefs::SetInt("explicitSignOut", 1);
  OnSignedOut.Invoke();
}

// ---- Per-frame timers ----------------------------------------------------------------------
void PlayerDataManager::Update() {
  // The timer advances only while a save is pending and the player is in the menus; leaving them
  // pauses it without resetting it.
  if (!SaveToCloudOnNextInterval || !InMenus()) return;
  if (MenuSaveTimer >= mainMenuCloudSaveInterval) {
    MenuSaveTimer = 0;
    TankPrefs::SaveAndSendToCloud(false);
    SaveToCloudOnNextInterval = false;
  }
  MenuSaveTimer += engine::Time::deltaTime();
}

void PlayerDataManager::LateUpdate() {
  uint64_t frame = engine::Time::frameCount();
  if (TankPrefs::SavingEOF && !saveFrameSet) {
    // A request first seen in frame 100 is saved in frame 103. More requests during the wait do
    // not push it back, since saveFrameSet is already true. The comparison below is an equality,
    // so LateUpdate has to run in that very frame.
    saveFrame = frame + 3;
    saveFrameSet = true;
  }
  if (saveFrameSet && frame == saveFrame) {
    TankPrefs::SavingEOF = false;
    saveFrameSet = false;
    TankPrefs::Save();
  }
}

void PlayerDataManager::OnApplicationPause(bool paused) {
  // Covers a game left in the background over midnight, which would otherwise not count the new
  // day until the next start. Before IsInitialized the start-up routine does this itself.
  if (!paused && IsInitialized) CheckAndSetPlayedDays();
}

// Whether the player is in the menus for the interval save: the menu stack exists and
// the main menu, the shop, the settings or the garage is open. Filled in by the menu
// framework through menuTimeProbe; without one, no menu time passes.
bool PlayerDataManager::InMenus() { return menuTimeProbe && menuTimeProbe(); }
