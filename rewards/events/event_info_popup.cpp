/*
 * Fills the three parameters of one localized text: game mode, start and end. OnEnable writes
 * fixed placeholders at once and starts InitRoutine, which waits out a running status fetch and
 * then overwrites them from BackendManager's static event data. Moments the server has not sent
 * are replaced by fallback dates.
 */
#include "rewards/events/event_info_popup.h"

#include "core/helpers/utc.h"
#include "engine/i18n/culture.h"
#include "engine/i18n/localization.h"
#include "engine/ui/localize.h"
#include "services/backend/backend_manager.h"

namespace {

// Steps back a day at a time, at most six steps, and keeps the time of day; a moment already on
// the wanted weekday comes back unchanged.
DateTime BackTo(DateTime t, DayOfWeek day) {
  while (t.GetDayOfWeek() != day) t = t.AddDays(-1);
  return t;
}

}  // namespace

const engine::Culture& EventInfoPopup::TextCulture() {
  const std::string& code = engine::Localization::CurrentLanguageCode();
  const engine::Culture* culture = engine::Localization::CultureOf(code);
  std::optional<std::string> translated = engine::Localization::TryGetTranslation("EventInfo");
  if (culture && translated && !translated->empty()) return *culture;
  return engine::Culture::Invariant();
}

std::string EventInfoPopup::WeekdayAndTime(DateTime utc, const engine::Culture& culture) {
  DateTime local = utc.ToLocalTime();
  // Counted from the local clock reading, so the zone shift is already in the number that Format
  // gets.
  int64_t ms = (local.Ticks() - DateTime::UnixEpochTicks) / TimeSpan::TicksPerMillisecond;
  return culture.Format(ms, "ddd") + " " + culture.Format(ms, "t");
}

DateTime EventInfoPopup::FallbackEnd() {
  return BackTo(DateTime::UtcNow().Date().AddDays(-14).AddHours(7), DayOfWeek::Monday);
}

DateTime EventInfoPopup::FallbackStart() {
  // On Wednesday the 31st, 21 days back is Wednesday the 10th, which gives Thursday the 4th;
  // FallbackEnd gives Monday the 15th.
  return BackTo(DateTime::UtcNow().Date().AddDays(-21).AddHours(7), DayOfWeek::Thursday);
}

void EventInfoPopup::SetParam(const std::string& name, const std::string& value) {
  if (engine::LocalizationParams* params = textParams.Get()) params->SetParameterValue(name, value);
}

void EventInfoPopup::OnEnable() {
  SetParam("GAME_MODE", "1vs1");
  SetParam("START_TIME", "Thu 07:00 (GMT+0)");
  SetParam("END_TIME", "Mon 07:00 (GMT+0)");
  StartRoutine(InitRoutine());
}

engine::Routine EventInfoPopup::InitRoutine() {
  while (BackendManager::fetchingEventStatus) co_await engine::NextFrame{};
  const engine::Culture& culture = TextCulture();
  DateTime end = BackendManager::eventEndTime != DateTime::MinValue() ? BackendManager::eventEndTime : FallbackEnd();
  DateTime start =
      BackendManager::eventStartTime != DateTime::MinValue() ? BackendManager::eventStartTime : FallbackStart();
  // Without event data the mode reads 1VS1.
  bool twoAgainstTwo = BackendManager::eventData && BackendManager::eventData->versusMode > 1;
  SetParam("GAME_MODE", twoAgainstTwo ? "2VS2" : "1VS1");
  SetParam("START_TIME", WeekdayAndTime(start, culture));
  SetParam("END_TIME", WeekdayAndTime(end, culture));
}

void EventInfoPopup::Register() {
  MenuBase<EventInfoPopup>::Register("EventInfoPopup").Field("textParams", &EventInfoPopup::textParams);
}
