// The publisher's analytics front. LogEvent routes an event name with an optional label
// by flags to three services (the event analytics service, the design-event service and
// the attribution service; see AnalyticsServices); flags 8 and 16 name services that
// nothing here sends to. Attribution tokens go to the attribution service, and every
// token this game has is empty, so none goes out.
//
// Beside it: the level timer (from a level's start to its end, handed to the event hook)
// and, on PelmarAdManager, the count of won levels.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include "services/sdk/pelmar_ad_manager.h"  // AddLevelSuccessCount

// Flags of LogEvent; a call may combine them (18 = Event and 16).
struct PelmarLogType {
  static constexpr int Design = 1;
  static constexpr int Event = 2;
  static constexpr int Attribution = 4;
  static constexpr int Unused8 = 8;
  static constexpr int Unused16 = 16;
};

class PelmarAnalyticsManager {
 public:
  static constexpr const char* kFirstDeviceKey = "LogFirstDeviceInfoKey";

  // Starts the three services (no keys: they record locally), makes the first-device
  // event once per device and prepares the remote-parameter defaults. Once per run.
  static void Init();
  static bool Initialized() { return initialized_; }
  static void LogEvent(int flags, const std::string& name, const std::string& label = "");
  static void LogEventToken(const std::string& token);

  // Remembers the local time now as the level's start.
  static void StartLevelTimeCounter();
  // Hands the milliseconds since the start to the event hook ("Stage", the mode's
  // analytics name, "levelTime", {"time":"<ms>"}).
  static void LogEventLevelTime();

  static inline int64_t levelStartTime = 0;  // local milliseconds
  // The latest events made on flags 8 and 16 (which reach no service), oldest first, at
  // most kKeptUnrouted of them: what the publisher's own services would have received.
  static constexpr size_t kKeptUnrouted = 64;
  static inline std::deque<std::string> unrouted;
  // Back to a new process (tests restart with it).
  static void ResetStatics() {
    initialized_ = false;
    levelStartTime = 0;
    unrouted.clear();
  }

 private:
  static inline bool initialized_ = false;
};
