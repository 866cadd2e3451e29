/*
 * Maps an achievement's number to its id text through a fixed table, and trims the blanks when the
 * text is to be sent.
 */
#include "services/platform/tank_achievement.h"

#include <array>

namespace {
// The position is the enum's numeric value, so an entry inserted or moved here shifts the ids
// after it unless AchievementID changes alike. Too many entries do not compile, while too few
// leave empty texts at the end.
const std::array<std::string, TankAchievement::Count> kIds = {
    "",
    "GPGSIds.achievement_corporal",
    "GPGSIds.achievement_sergeant",
    "GPGSIds.achievement_2nd_lieutenant",
    "GPGSIds.achievement_1st_lieutenant",
    "GPGSIds.achievement_captain",
    "GPGSIds.achievement_major",
    "GPGSIds.achievement_lieutenant_colonel",
    "GPGSIds.achievement_colonel",
    "GPGSIds.achievement_brigadier_general",
    " GPGSIds.achievement_major_general",
    "GPGSIds.achievement_lieutenant_general",
    " GPGSIds.achievement_general",
    "AllArmor",
    "AllGun",
    "AllEngine",
    "AllOneTank",
    " GPGSIds.achievement_highscore_of_50",
    " GPGSIds.achievement_highscore_of_100",
    "GPGSIds.achievement_highscore_of_150",
    "GPGSIds.achievement_highscore_of_200",
    "GPGSIds.achievement_thunderclap",
    "GPGSIds.achievement_scourge",
    "GPGSIds.achievement_legion",
    "GPGSIds.achievement_hellacopter",
    "GPGSIds.achievement_armordillo",
    "GPGSIds.achievement_hellabomber",
    " GPGSIds.achievement_laserjaw",
    "GPGSIds.achievement_novice_duelist",
    " GPGSIds.achievement_master_duelist",
    " GPGSIds.achievement_elite_duelist",
    " GPGSIds.achievement_novice_trooper",
    " GPGSIds.achievement_master_trooper",
    " GPGSIds.achievement_elite_trooper",
};
}  // namespace

const std::string& TankAchievement::GetAchievement(AchievementID id) {
  int i = static_cast<int>(id);
  // Numbers below 0 or from 34 up share the empty first entry, which gives the returned reference
  // something lasting to refer to.
  return i >= 0 && i < Count ? kIds[static_cast<size_t>(i)] : kIds[0];
}

std::string TankAchievement::Reported(AchievementID id) {
  const std::string& text = GetAchievement(id);
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(" \t");
  // For " GPGSIds.achievement_general" first is 1 and last is 27, so the 27 characters after the
  // blank remain.
  return text.substr(first, last - first + 1);
}
