// The local-notification front. Callers compute each reminder's text and time and hand
// them over; this platform has no notification service, so scheduling and removal do
// nothing and every reminder is dropped. What stays is the start-up sequence (the
// we-miss-you reminder is computed a week ahead and dropped), the stored answer to the
// permission question and the notification types callers use.
#pragma once

#include <string>

#include "core/helpers/date_time.h"
#include "core/startup/manager.h"
#include "engine/routine/routine.h"

class NotificationManager : public Manager<NotificationManager> {
 public:
  // Notification types.
  static constexpr const char* kChestUnopened = "chestUnopened";
  static constexpr const char* kEventStart = "eventStart";
  static constexpr const char* kEventEnd = "eventEnd";
  // Terms of the reminder texts.
  static constexpr const char* kWeMissYouTerms[3] = {"weMissYouTraditional", "weMissYouIncentive",
                                                     "weMissYouCompetitive"};
  static constexpr const char* kEventStartTerm = "EventStartNotification";
  static constexpr const char* kEventEndTerm = "EventEndNotification";  // {[AMOUNT]}: hours left
  static constexpr const char* kChestReadyTerm = "ChestReadyNotification";
  // Device preference: 1 once the player answered the permission question.
  static constexpr const char* kAskedKey = "notificationsAsked";

  static inline bool IsInitialized = false;

  // Once, from the main manager's start routine.
  void Initialize();
  // The main menu, once a game was played this session and the question was never
  // answered: computes the we-miss-you reminder again.
  static void TryFullInit();

  // The event reminders the main menu hands over whenever it is shown and the event's
  // times are known (UTC): the old ones removed, "eventStart" at the start (a week after
  // it once it has passed) and "eventEnd" two hours before the end, in local time.
  static void ScheduleEventReminders(DateTime startUtc, DateTime endUtc);

  // Both do nothing on this platform.
  static void ScheduleNotification(const std::string& text, const std::string& type, DateTime when);
  static void RemoveNotificationsOfType(const std::string& type);

  // Stores that the permission question was answered; the answer itself is not used.
  static void RegisterForNotifications(bool val);
  static bool NotificationRegistrationAsked();

  // Waits a frame on the manager's object, then resets the (absent) badge.
  static void ResetNotificationBadgeWhenReady();
  static void ResetNotificationBadge() {}

  // The we-miss-you reminder: one of the three terms at random, a week from now local
  // time; the result is what a scheduler would get (it is dropped here).
  struct Reminder {
    std::string text;
    std::string type;
    DateTime when;
  };
  static Reminder SetWeMissYou();

  // Back to a new process.
  static void ResetStatics() { IsInitialized = false; }

 private:
  engine::Routine BadgeAfterAFrame();
};
