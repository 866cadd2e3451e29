// The local-notification front: the permission question's stored answer, and scheduling
// that leaves the device as it was (this platform has no notification service).
#include <gtest/gtest.h>

#include "engine/storage/filesystem.h"
#include "engine/storage/preferences.h"
#include "services/notifications/notification_manager.h"
#include "tests/support/harness.h"

namespace {

// Checks the notification front through its static calls and through what it leaves in preferences
// and files. One test replays answers to the permission question; the other takes a snapshot of
// storage, schedules and removes notifications, and compares.
class Notifications : public testing::Test {
 protected:
  testing_support::TestGame game;
};

TEST_F(Notifications, TheQuestionCountsAsAskedAfterEitherAnswer) {
  struct Case {
    const char* name;
    int answers;  // 0: a fresh install
    bool answer;
  };
  const Case cases[] = {{"a fresh install", 0, false}, {"allowed", 1, true}, {"refused", 1, false},
                        {"answered twice", 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one preferences store, so the previous answer has to be removed first.
    engine::Prefs::DeleteKey(NotificationManager::kAskedKey);
    EXPECT_FALSE(NotificationManager::NotificationRegistrationAsked());
    for (int i = 0; i < c.answers; ++i) NotificationManager::RegisterForNotifications(c.answer);
    EXPECT_EQ(NotificationManager::NotificationRegistrationAsked(), c.answers > 0);
    // The stored value is a flag, not a counter: a refusal stores 1 as well, and a second answer
    // leaves it at 1.
    EXPECT_EQ(engine::Prefs::GetInt(NotificationManager::kAskedKey, 0), c.answers > 0 ? 1 : 0);
  }
}

TEST_F(Notifications, SchedulingAndRemovingLeaveTheDeviceAsItWas) {
  auto* manager = engine::GameObject::Create("Notifications")->AddComponent<NotificationManager>();
  manager->Initialize();
  game.RunFrames(2);
  EXPECT_TRUE(NotificationManager::IsInitialized);
  // Settings still held in memory are written out before the snapshot, so a late write is not
  // mistaken for a change.
  engine::Prefs::Flush();
  int prefs = engine::Prefs::Count();
  auto files = engine::Files::fs().List(engine::Files::DataDir());
  const char* types[] = {NotificationManager::kChestUnopened, NotificationManager::kEventStart,
                         NotificationManager::kEventEnd, ""};
  for (const char* type : types) {
    NotificationManager::ScheduleNotification("text", type, DateTime::Now().AddMinutes(10));
    NotificationManager::RemoveNotificationsOfType(type);
  }
  // An event that began a day ago and ends in two days: its start has passed while its end is
  // still ahead.
  NotificationManager::ScheduleEventReminders(DateTime::UtcNow().AddDays(-1), DateTime::UtcNow().AddDays(2));
  NotificationManager::TryFullInit();
  NotificationManager::Reminder reminder = NotificationManager::SetWeMissYou();
  game.RunFrames(2);
  // Flushed again so that anything the calls stored would show in the file list.
  engine::Prefs::Flush();
  EXPECT_EQ(engine::Prefs::Count(), prefs);
  EXPECT_EQ(engine::Files::fs().List(engine::Files::DataDir()), files);
  EXPECT_FALSE(reminder.text.empty()) << "the reminder's text is one of the terms";
  // Time has passed since the reminder was made, so one set seven days ahead is now slightly
  // nearer; 0.01 day allows about 14 minutes.
  EXPECT_GT((reminder.when - DateTime::Now()).TotalDays(), 6.99);
  // IsInitialized is static and outlives this test's game.
  NotificationManager::ResetStatics();
}

}  // namespace
