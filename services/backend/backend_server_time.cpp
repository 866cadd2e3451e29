// The simulated server clock with the event's times, the maintenance window, and the
// throttles of the event status, leaderboard and mailbox fetches.
#include <cmath>
#include <cstdlib>

#include "core/helpers/utc.h"
#include "engine/core/time.h"
#include "services/backend/backend_send.h"

namespace {

// Whole seconds between now and t, in either direction (a device clock set back counts
// as time passed, so it never blocks a fetch for as long as it was set back).
int64_t WholeSecondsFromNow(DateTime t) { return std::llabs(Utc::DiffSeconds(DateTime::UtcNow(), t)); }

// Compares fractions of a second: 60.0 s gives false and 60.5 s true, and a time 61 s in the
// future gives true as well.
bool MoreThanAMinuteFromNow(DateTime t) {
  return std::fabs((DateTime::UtcNow() - t).TotalSeconds()) > 60.0;
}

bool InMaintenanceWindow(DayAndTime t) {
  return t.IsAfter(BackendManager::MaintenanceStart) && t.IsBefore(BackendManager::MaintenanceEnd);
}

}  // namespace

// A call that is held back returns without running its callback. The 10 s count from the last good
// reply, not the last try, so a failed fetch may be repeated at once. `forced` passes both checks,
// even while a request is under way.
void BackendManager::FetchEventStatus(std::function<void(const EventStatusResponse&)> callback, bool forced) {
  if (!forced && (fetchingEventStatus || WholeSecondsFromNow(syncLocalTime) < 10)) return;
  fetchingEventStatus = true;
  // Until a good reply sets this again, IsEventActive answers false and IsServerUnderMaintenance
  // true, so leaderboard fetches are held back too.
  serverTimeSynced = false;
  Route<EventStatusRequest, EventStatusResponse>(
      std::make_shared<EventStatusRequest>(), [callback = std::move(callback)](const EventStatusResponse& reply) {
        fetchingEventStatus = false;
        bool good = reply.error == BackendError::Ok;
        if (good) {
          serverTimeSynced = true;
          // Pairs the device clock with the server time stored next; ServerTimeApproximate adds
          // the device time passed since this moment.
          syncLocalTime = DateTime::UtcNow();
          syncServerTime = serverSimulatedTime = Utc::ToDateTime(reply.serverTime);
          DateTime start = Utc::ToDateTime(reply.startTime);
          // Another week's event: its definition is fetched anew.
          if (eventStartTime != DateTime::MinValue() && start != eventStartTime) eventData.reset();
          eventStartTime = start;
          eventEndTime = Utc::ToDateTime(reply.endTime);
          eventMinVersion = reply.minVersion;
        }
        // Runs after the times are stored, so it can already ask IsEventActive. A failed reply
        // reaches it too.
        if (callback) callback(reply);
        if (good && !serverTimeSyncRoutine)
          if (BackendManager* self = instance.Get(); self && self->CanSend())
            serverTimeSyncRoutine = self->StartRoutine(ServerTimeSyncRoutine());
      });
}

engine::Routine BackendManager::ServerTimeSyncRoutine() {
  while (!serverTimeSynced) co_await engine::NextFrame{};
  double timer = 0;
  serverSimulatedTime = syncServerTime;
  for (;;) {
    co_await engine::NextFrame{};
    // Unscaled, so the clock goes on while the game is frozen with time scale 0.
    timer += engine::Time::unscaledDeltaTime();
    if (timer < 1.0) continue;
    // Adds all the time gathered, not one second: frames of 0.4 s pass the check at 1.2 and move
    // the clock by 1.2.
    serverSimulatedTime = serverSimulatedTime.AddSeconds(timer);
    timer = 0;
    // The frame count and the device clock part when the device clock is changed: set an hour
    // ahead, it gives a drift of about 3600 s.
    double drift = std::fabs((serverSimulatedTime - ServerTimeApproximate()).TotalSeconds());
    if (drift > SyncOffsetThresholdSeconds) {
      serverTimeSynced = false;
      // Emptied before the fetch, because the reply handler starts a new routine only when this
      // handle is empty.
      serverTimeSyncRoutine = {};
      FetchEventStatus(nullptr, false);
      co_return;
    }
  }
}

TimeSpan BackendManager::TimeSinceSync() { return DateTime::UtcNow() - syncLocalTime; }

DateTime BackendManager::ServerTimeApproximate() { return syncServerTime + TimeSinceSync(); }

bool BackendManager::IsEventActive() {
  DateTime none = DateTime::MinValue();
  // The start belongs to the event and the end does not: at exactly eventEndTime it is over.
  return serverTimeSynced && serverSimulatedTime != none && eventStartTime != none && eventEndTime != none &&
         eventStartTime <= serverSimulatedTime && serverSimulatedTime < eventEndTime;
}

bool BackendManager::IsServerUnderMaintenance() {
  if (!serverTimeSynced || serverSimulatedTime == DateTime::MinValue()) return true;
  return InMaintenanceWindow(DayAndTime(DateTime::UtcNow())) || InMaintenanceWindow(DayAndTime(serverSimulatedTime));
}

void BackendManager::FetchLeaderboards(std::function<void(const FetchLeaderboardResponse&)> callback) {
  if (WholeSecondsFromNow(leaderboardFetchTime) < 15 || fetchingLeaderboard || IsServerUnderMaintenance()) return;
  fetchingLeaderboard = true;
  Route<FetchLeaderboardRequest, FetchLeaderboardResponse>(
      std::make_shared<FetchLeaderboardRequest>(),
      [callback = std::move(callback)](const FetchLeaderboardResponse& reply) {
        mostRecentLeaderboard = std::make_shared<FetchLeaderboardResponse>(reply);
        // Stamped for failed replies too, so the 15 s pause also follows an error, unlike in
        // FetchEventStatus.
        leaderboardFetchTime = DateTime::UtcNow();
        fetchingLeaderboard = false;
        if (callback) callback(reply);
      });
}

bool BackendManager::HaveLeaderboardData() { return mostRecentLeaderboard && !mostRecentLeaderboard->topPlayers.empty(); }

bool BackendManager::IsTimeToFetchLeaderboard() { return MoreThanAMinuteFromNow(leaderboardFetchTime); }

bool BackendManager::IsTimeToFetchMail() { return MoreThanAMinuteFromNow(mailboxFetchTime); }
