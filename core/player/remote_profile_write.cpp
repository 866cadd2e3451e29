/*
 * Checks the integer and text writes that arrive as BackendReward and puts the accepted ones into
 * TankPrefs. Check looks for a rule in NamedKey, then CatalogueKey, then the present profile, and
 * answers with the reason for a refusal or an empty string. Refused turns that into a yes or no
 * with a log line; Apply goes through Refused, the backup and the write in that order. They share
 * backupKept: BeginStart clears it, and the next accepted write then saves the profile before
 * changing it.
 */
#include "core/player/remote_profile_write.h"

#include <climits>
#include <optional>

#include "core/catalogue/variables.h"
#include "core/player/player_data_manager.h"
#include "core/player/profile_keys.h"
#include "core/save/save_files.h"
#include "core/save/save_format.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"

namespace RemoteProfileWrite {
namespace {

// 65536 bytes; a text of exactly that size still passes, since Check refuses only longer ones.
constexpr size_t kMaxText = 64u << 10;

// Set only once the backup has been written, so a failed backup is tried again at the next
// accepted write.
bool backupKept = false;

// lo and hi are inclusive and are tested for integers only. The default is an integer from 0 up,
// so {} suits a counter and {false} a text.
struct KeyRule {
  bool isInt = true;
  int lo = 0, hi = INT_MAX;
};

// Keys the game names itself, with their ranges.
std::optional<KeyRule> NamedKey(const std::string& key, const Variables& v) {
  const int tanks = v.GetMaxTankCount(), levels = static_cast<int>(v.levels.size());
  struct Named {
    const char* key;
    KeyRule rule;
  };
  // Level and tank positions end at count - 1: 30 levels allow 0 to 29, and an empty list still
  // allows 0.
  const Named named[] = {
      {"coins", {}},
      {"gems", {}},
      {"xp", {}},
      {"sessionCount", {}},
      {"playedDays", {}},
      {"pvpGameCount", {}},
      {"levelUpCount", {}},
      {"chestProgress", {}},
      {"currentStage", {}},
      {"currentLevel", {true, 0, std::max(0, levels - 1)}},
      {"selectedLevel", {true, 0, std::max(0, levels - 1)}},
      {"selectedTank", {true, 0, std::max(0, tanks - 1)}},
      {"BeenInAppBefore", {true, 0, 1}},
      {"whatsNewSeen", {true, 0, 1}},
      {"saveFileConverted", {true, 0, 1}},
      {"isNextBossRushFree", {true, 0, 1}},
      {"countryCode", {false}},
      {"challengeName", {false}},
  };
  for (const auto& n : named)
    if (key == n.key) return n.rule;
  return std::nullopt;
}

// The keys of the catalogue's tanks and their boosters.
std::optional<KeyRule> CatalogueKey(const std::string& key, const Variables& v) {
  const int boosterCards = v.GetBoosterCardCountMax();
  const int boosterLevel = std::max(0, v.GetBoosterPossibleLevel("", boosterCards));
  for (const Tank& tank : v.tanks) {
    // A matching id with an unknown ending does not end the search, as one id may begin another:
    // with ids "Tank1" and "Tank10", the key "Tank10Cards" leaves "0Cards" for the first and is
    // settled by the second.
    if (key.rfind(tank.id, 0) == 0) {
      std::string rest = key.substr(tank.id.size());
      if (rest == "Cards") return KeyRule{true, 0, v.GetMaxTankCardCount(tank)};
      // The lower bound drops below 0 when the level for no cards is negative, so that level is
      // accepted too.
      if (rest == "Level")
        return KeyRule{true, std::min(0, v.GetTankPossibleLevel(tank, 0)), v.GetMaxTankUpgradeLevel(tank)};
      if (rest == "_unlocked") return KeyRule{true, 0, 1};
    }
    for (const auto& booster : ProfileKeys::Of(tank).boosters) {
      // An empty id would match the start of every key, so it is skipped.
      if (booster.id.empty() || key.rfind(booster.id, 0) != 0) continue;
      std::string rest = key.substr(booster.id.size());
      if (rest == "Count") return KeyRule{true, 0, boosterCards};
      if (rest == "Level") return KeyRule{true, 0, boosterLevel};
    }
  }
  return std::nullopt;
}

std::string Shown(const ProfileValue* value) {
  if (!value) return "(none)";
  if (value->isInt) return std::to_string(value->intValue);
  std::string text = value->text.size() > 60 ? value->text.substr(0, 60) + "..." : value->text;
  return "\"" + text + "\"";
}

std::string Asked(const BackendReward& reward) {
  if (reward.type == static_cast<int>(SaveDataKeyType::Int)) return std::to_string(reward.amount);
  ProfileValue text = ProfileValue::Text(reward.data);
  return Shown(&text);
}

}  // namespace

std::string Check(const BackendReward& reward) {
  const bool isInt = reward.type == static_cast<int>(SaveDataKeyType::Int);
  if (!isInt && reward.type != static_cast<int>(SaveDataKeyType::String)) return "an unknown kind of value";
  if (reward.id.empty()) return "no key";
  if (!isInt && reward.data.empty()) return "an empty text would drop the key's value";
  if (!isInt && reward.data.size() > kMaxText) return "the text is too long";
  const Variables& v = Variables::instance();
  std::optional<KeyRule> rule = NamedKey(reward.id, v);
  if (!rule) rule = CatalogueKey(reward.id, v);
  if (!rule) {
    // A key of the profile the game wrote itself keeps its kind; its range is the game's.
    const ProfileValue* present = TankPrefs::data().Find(reward.id);
    if (!present) return "a key the game does not know";
    rule = KeyRule{present->isInt, INT_MIN, INT_MAX};
  }
  if (rule->isInt != isInt) return rule->isInt ? "the key holds an integer" : "the key holds a text";
  if (isInt && (reward.amount < rule->lo || reward.amount > rule->hi))
    return "outside " + std::to_string(rule->lo) + " to " + std::to_string(rule->hi);
  return "";
}

bool Refused(const BackendReward& reward) {
  std::string why = Check(reward);
  if (why.empty()) return false;
  engine::Log::Warning("Profile write from the server refused (key \"" + reward.id + "\", value " + Asked(reward) +
                       "): " + why);
  return true;
}

bool Apply(const BackendReward& reward) {
  if (Refused(reward)) return false;
  // Comes after the refusal test, so a refused write makes no backup.
  if (!backupKept) {
    engine::IoResult r = SaveFiles::Write(kBackupFile, SaveFormat::FileBytes(TankPrefs::data()));
    if (!r.ok) {
      // Without a way back the write is not made.
      engine::Log::Warning("Profile write from the server not made: the backup " + std::string(kBackupFile) +
                           " could not be written (" + r.message + ")");
      return false;
    }
    backupKept = true;
    engine::Log::Info(std::string("Profile before the server's writes kept in ") + kBackupFile);
  }
  // Turned into text before the write, because Find points into the dictionary that the write is
  // about to change.
  std::string old = Shown(TankPrefs::data().Find(reward.id));
  if (reward.type == static_cast<int>(SaveDataKeyType::Int)) TankPrefs::SetInt(reward.id, reward.amount);
  else TankPrefs::SetString(reward.id, reward.data);
  engine::Log::Info("Profile write from the server: " + reward.id + " " + old + " -> " + Asked(reward));
  return true;
}

void BeginStart() { backupKept = false; }

bool RestoreBackup() {
  SaveFiles::Loaded kept = SaveFiles::Read(kBackupFile);
  // A backup whose checksum fails may still have filled the dictionary, so the integrity decides
  // and not the contents.
  if (kept.integrity != SaveFiles::Integrity::ChecksumHolds && kept.integrity != SaveFiles::Integrity::NoChecksum) {
    engine::Log::Warning(std::string("No readable profile backup in ") + kBackupFile);
    return false;
  }
  // The whole dictionary is replaced, so keys added since the backup go as well.
  TankPrefs::data() = std::move(kept.dictionary);
  TankPrefs::Save();
  engine::Log::Info(std::string("Profile restored from ") + kBackupFile);
  return true;
}

}  // namespace RemoteProfileWrite
