// The publisher's level counters: the level time (from the start of a level to its end,
// handed to the publisher's event hook) and the count of won levels that the
// publisher's attribution reads (the device preference "LEVEL_SUCCESS_COUNT").
#pragma once

#include <cstdint>

class PelmarAnalyticsManager {
 public:
  // Remembers the local time now as the level's start.
  static void StartLevelTimeCounter();
  // Hands the milliseconds since the start to the event hook ("Stage", the mode's
  // analytics name, "levelTime", {"time":"<ms>"}).
  static void LogEventLevelTime();

  static inline int64_t levelStartTime = 0;  // local milliseconds
};

class PelmarAdManager {
 public:
  // Counts one won level: 1 to 9 are stored, the tenth stores -1 (the attribution's
  // one-time token, empty here, goes out then), after which nothing is counted.
  static void AddLevelSuccessCount();

  static constexpr const char* kLevelSuccessCount = "LEVEL_SUCCESS_COUNT";
};
