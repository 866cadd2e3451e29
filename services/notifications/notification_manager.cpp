/*
 * Computes the text and time of each reminder and passes them to ScheduleNotification, whose body
 * is empty. Initialize sets the shared instance, builds the we-miss-you reminder and then starts
 * the badge routine on that instance.
 */
#include "services/notifications/notification_manager.h"

#include "engine/core/random.h"
#include "engine/i18n/localization.h"
#include "engine/storage/preferences.h"

void NotificationManager::Initialize() {
  // Must come before the badge reset below, which finds the manager through instance.
  instance = this;
  IsInitialized = false;
  SetWeMissYou();
  IsInitialized = true;
  ResetNotificationBadgeWhenReady();
}

void NotificationManager::TryFullInit() { SetWeMissYou(); }

NotificationManager::Reminder NotificationManager::SetWeMissYou() {
  // The pick indexes kWeMissYouTerms, so it has to stay within 0 to 2.
  int pick = engine::Random::Presentation().Range(0, 3);
  Reminder reminder{engine::Localization::Get(kWeMissYouTerms[pick]), "", DateTime::Now().AddDays(7)};
  ScheduleNotification(reminder.text, reminder.type, reminder.when);
  return reminder;
}

void NotificationManager::ScheduleEventReminders(DateTime startUtc, DateTime endUtc) {
  // Old reminders go first, so that repeated calls replace them instead of adding more.
  RemoveNotificationsOfType(kEventStart);
  RemoveNotificationsOfType(kEventEnd);
  DateTime start = startUtc.ToLocalTime();
  // An event that began yesterday gets its start reminder six days from now.
  ScheduleNotification(engine::Localization::Get(kEventStartTerm), kEventStart,
                       start < DateTime::Now() ? start.AddDays(7) : start);
  // The "2" in the text and the two hours taken off the end must change together.
  ScheduleNotification(engine::Localization::Get(kEventEndTerm, {{"AMOUNT", "2"}}), kEventEnd,
                       endUtc.ToLocalTime().AddHours(-2));
}

void NotificationManager::ScheduleNotification(const std::string&, const std::string&, DateTime) {}

void NotificationManager::RemoveNotificationsOfType(const std::string&) {}

void NotificationManager::RegisterForNotifications(bool) { engine::Prefs::SetInt(kAskedKey, 1); }

// An unset preference reads as 0, meaning not asked yet.
bool NotificationManager::NotificationRegistrationAsked() { return engine::Prefs::GetInt(kAskedKey, 0) == 1; }

void NotificationManager::ResetNotificationBadgeWhenReady() {
  // Does nothing without an active, enabled manager to run the routine on.
  if (NotificationManager* manager = instance.Get(); manager && manager->isActiveAndEnabled())
    manager->StartRoutine(manager->BadgeAfterAFrame());
}

engine::Routine NotificationManager::BadgeAfterAFrame() {
  co_await engine::NextFrame{};
  ResetNotificationBadge();
}
