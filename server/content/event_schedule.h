// The weekly event schedule (data/events.json): every week an event starts on the same
// weekday and hour (UTC) and lasts a set number of hours; the week's event definition is
// taken in turn from the file's list. A definition is written in the wire form of the
// event record the client reads, so the file shows exactly what the players get.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/content/content_problem.h"
#include "services/messages/event_records.h"

namespace server {

struct EventDefinition {
  ChallengeEvent event;  // as it goes out in "fetchEventData"
};

// One week's event: its id is its start time.
struct EventWeek {
  int64_t id = 0;
  int64_t startTime = 0, endTime = 0;
  const EventDefinition* definition = nullptr;
  bool Contains(int64_t t) const { return startTime <= t && t <= endTime; }
};

class EventSchedule {
 public:
  static constexpr int64_t kWeek = 7 * 86400;
  static constexpr int kMaxProgressWins = 15;

  static bool Load(const std::string& path, EventSchedule& out, DataProblems& problems);

  // The week whose start is the latest at or before `t` (its event may have ended).
  EventWeek WeekAt(int64_t t) const;
  // The event the status shows at `t`: the running one, else the next to start.
  EventWeek StatusEvent(int64_t t) const;
  EventWeek Shifted(const EventWeek& week, int weeks) const;

  int minVersion() const { return minVersion_; }
  const std::string& minVersionString() const { return minVersionString_; }

 private:
  EventWeek Week(int64_t index) const;
  int startDay_ = 4, startHour_ = 0, durationHours_ = 141;
  int minVersion_ = 1;
  std::string minVersionString_;
  std::vector<EventDefinition> events_;
};

}  // namespace server
