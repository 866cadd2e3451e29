// The event's info popup: one localized text naming the game mode of the event's
// matches and the weekday and time of its start and end, in the device's local time and
// the language's conventions ("GAME_MODE", "START_TIME", "END_TIME").
#pragma once

#include <string>

#include "core/helpers/date_time.h"
#include "core/menu/menu_base.h"
#include "engine/routine/routine.h"

namespace engine {
struct Culture;
class LocalizationParams;
}  // namespace engine

class EventInfoPopup : public MenuBase<EventInfoPopup> {
 public:
  engine::Handle<engine::LocalizationParams> textParams;

  // The culture of the texts: the current language's when it has one and translates
  // "EventInfo", else the invariant culture.
  static const engine::Culture& TextCulture();
  // "ddd t" of a UTC moment in local time.
  static std::string WeekdayAndTime(DateTime utc, const engine::Culture& culture);
  // The start and end shown while the server has sent none: the last Thursday 07:00 and
  // Monday 07:00 UTC at least three and two weeks back (only weekday and time show).
  static DateTime FallbackStart();
  static DateTime FallbackEnd();

  static void Register();

 protected:
  void OnEnable() override;

 private:
  engine::Routine InitRoutine();
  void SetParam(const std::string& name, const std::string& value);
};
