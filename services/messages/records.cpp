/*
 * Converts challenge records to and from their reduced form, picks an event's name by language,
 * and tests a leaderboard entry for emptiness.
 */
#include "services/messages/arena_records.h"
#include "services/messages/event_records.h"

ChallengeStripped Challenge::Strip() const {
  ChallengeStripped s;
  // The mask is optional: with none set the name passes through as is.
  s.name = NameMask ? NameMask(name) : name;
  s.facebookId = facebookId;
  s.countryCode = countryCode;
  s.tankId = tankId;
  s.boosterId = boosterId;
  s.tankLevel = tankLevel;
  s.boosterLevel = boosterLevel;
  // Tank levels weigh double: booster level 3 and tank level 5 give 13.
  s.powerLevel = boosterLevel + 2 * tankLevel;
  s.skin = skin;
  s.isVip = isVip;
  return s;
}

Challenge ChallengeStripped::UnStrip() const {
  Challenge c;
  c.name = name;
  c.facebookId = facebookId;
  c.countryCode = countryCode;
  c.tankId = tankId;
  c.boosterId = boosterId;
  c.tankLevel = tankLevel;
  c.boosterLevel = boosterLevel;
  c.skin = skin;
  c.isVip = isVip;
  // The stripped form supplies no values for these, so they start at zero.
  c.gunLevel = c.engineLevel = c.armorLevel = 0;
  c.boosterCount = c.rating = c.actualRating = 0;
  return c;
}

std::string ChallengeEvent::GetLocalizedName(std::string_view languageCode) const {
  std::string_view wanted = languageCode.empty() ? std::string_view("en") : languageCode;
  std::string result;
  // The last matching entry wins; with no match the result is empty, with no fallback to English.
  for (const Translation& t : eventName)
    if (t.lang == wanted) result = t.trans;
  return result;
}

std::string ChallengeEvent::GetLocalizedName(const char* languageCode) const {
  // A null pointer becomes an empty view, which selects "en".
  return GetLocalizedName(languageCode ? std::string_view(languageCode) : std::string_view());
}

bool LeaderboardEntry::IsNull() const {
  return name.empty() && countryCode.empty() && facebookId.empty() && position == 0 && winCount == 0;
}
