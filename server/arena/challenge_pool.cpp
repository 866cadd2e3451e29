/*
 * Stores arena records in the challenges table and draws random opponents from it by distance in
 * rating or power level. Post and AddStarter both write through Insert, which turns player id 0
 * into a null player_id, the mark of a starter record. NearRating and NearPower each hand a query
 * to Pick, which reads the nearest rows, shuffles them with the shared generator and skips players
 * already used. The queries, ReadRecord and Pick rely on one column order, so a change to the
 * columns has to reach all of them together.
 */
#include "server/arena/challenge_pool.h"

#include <algorithm>

#include "server/db/database.h"

namespace server {
namespace {

// The order is fixed by position: the queries put id and player_id in front, so name is column 2
// and power_level, the sixteenth name here, is column 2 + 15 = 17, the number Pick reads.
constexpr const char* kColumns =
    "name, facebook_id, tank_id, skin, gun_level, engine_level, armor_level, tank_level, booster_id, "
    "booster_count, booster_level, rating, actual_rating, country_code, is_vip, power_level";

// `first` is the column of name. Reading stops at is_vip, so the caller has to fetch power_level
// itself.
Challenge ReadRecord(const Statement& s, int first) {
  Challenge c;
  c.name = s.Text(first);
  c.facebookId = s.Text(first + 1);
  c.tankId = s.Text(first + 2);
  c.skin = static_cast<int>(s.Int(first + 3));
  c.gunLevel = static_cast<int>(s.Int(first + 4));
  c.engineLevel = static_cast<int>(s.Int(first + 5));
  c.armorLevel = static_cast<int>(s.Int(first + 6));
  c.tankLevel = static_cast<int>(s.Int(first + 7));
  c.boosterId = s.Text(first + 8);
  c.boosterCount = static_cast<int>(s.Int(first + 9));
  c.boosterLevel = static_cast<int>(s.Int(first + 10));
  c.rating = static_cast<int>(s.Int(first + 11));
  c.actualRating = static_cast<int>(s.Int(first + 12));
  c.countryCode = s.Text(first + 13);
  c.isVip = s.Int(first + 14) != 0;
  return c;
}

}  // namespace

// The generator works from 32 bits of seed, so the upper half is folded into the lower; otherwise
// two seeds that differ only in their upper half would give the same draws.
ChallengePool::ChallengePool(const Database& db, std::optional<uint64_t> seed)
    : db_(db), random_(seed ? static_cast<std::mt19937::result_type>(*seed ^ (*seed >> 32)) : std::random_device{}()) {}

// Values are bound by position, so each statement passed in must list the same 19 columns in the
// same order.
bool ChallengePool::Insert(const char* sql, int64_t playerId, int versusMode, const Challenge& c, int64_t now) {
  Statement s = db_.Prepare(sql);
  if (playerId) s.Bind(1, playerId);
  else s.BindNull(1);
  s.Bind(2, versusMode).Bind(3, c.name).Bind(4, c.facebookId).Bind(5, c.tankId).Bind(6, c.skin);
  s.Bind(7, c.gunLevel).Bind(8, c.engineLevel).Bind(9, c.armorLevel).Bind(10, c.tankLevel).Bind(11, c.boosterId);
  s.Bind(12, c.boosterCount).Bind(13, c.boosterLevel).Bind(14, c.rating).Bind(15, c.actualRating);
  // The power level is worked out once here and stored so that NearPower can sort by it in SQL:
  // tank level 5 and booster level 3 give 3 + 2 * 5 = 13. After a change of the formula, stored
  // rows keep the old value until they are written again.
  s.Bind(16, c.countryCode).Bind(17, c.isVip ? 1 : 0).Bind(18, PowerLevel(c)).Bind(19, now);
  return s.Run();
}

// The conflict clause needs a unique key on player_id and versus_mode. A repeated post overwrites
// the row in place, so a player has one row per mode. The id must not be 0, which would be stored
// as null and never meet the conflict.
bool ChallengePool::Post(int64_t playerId, int versusMode, const Challenge& record, int64_t now) {
  return Insert(
      "INSERT INTO challenges (player_id, versus_mode, name, facebook_id, tank_id, skin, gun_level, engine_level, "
      "armor_level, tank_level, booster_id, booster_count, booster_level, rating, actual_rating, country_code, "
      "is_vip, power_level, updated_at) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?) "
      "ON CONFLICT (player_id, versus_mode) DO UPDATE SET name = excluded.name, facebook_id = excluded.facebook_id, "
      "tank_id = excluded.tank_id, skin = excluded.skin, gun_level = excluded.gun_level, "
      "engine_level = excluded.engine_level, armor_level = excluded.armor_level, tank_level = excluded.tank_level, "
      "booster_id = excluded.booster_id, booster_count = excluded.booster_count, "
      "booster_level = excluded.booster_level, rating = excluded.rating, actual_rating = excluded.actual_rating, "
      "country_code = excluded.country_code, is_vip = excluded.is_vip, power_level = excluded.power_level, "
      "updated_at = excluded.updated_at",
      playerId, versusMode, record, now);
}

// No conflict clause is needed: null player ids count as distinct in a unique key, so many
// starters can share one mode.
bool ChallengePool::AddStarter(int versusMode, const Challenge& record, int64_t now) {
  return Insert(
      "INSERT INTO challenges (player_id, versus_mode, name, facebook_id, tank_id, skin, gun_level, engine_level, "
      "armor_level, tank_level, booster_id, booster_count, booster_level, rating, actual_rating, country_code, "
      "is_vip, power_level, updated_at) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
      0, versusMode, record, now);
}

bool ChallengePool::ClearStarters() { return db_.Run("DELETE FROM challenges WHERE player_id IS NULL"); }

// Returns up to `count` rows and adds them to both taken lists, which lets a caller run several
// queries without repeating a player. Rows are skipped after the limit has been applied, so the
// result can be shorter than `count` even when the table holds more players.
std::vector<ChallengePool::Row> ChallengePool::Pick(const char* sql, int target, int versusMode, int count,
                                           int64_t exceptPlayer, std::vector<int64_t>& takenPlayers,
                                           std::vector<int64_t>& takenRows) {
  // Candidates: about twice as many as needed, nearest first; the pick among them is
  // random so that two requests at one rating do not always meet the same opponent.
  int limit = count * 2 + 2;
  Statement s = db_.Prepare(sql);
  s.Bind(1, exceptPlayer).Bind(2, target).Bind(3, limit);
  // A mode of 0 means the query has no fourth parameter, as in NearPower.
  if (versusMode) s.Bind(4, versusMode);
  std::vector<Row> candidates;
  while (s.Step()) {
    Row c{s.Int(0), s.IsNull(1) ? 0 : s.Int(1), ReadRecord(s, 2), static_cast<int>(s.Int(17))};
    if (std::find(takenRows.begin(), takenRows.end(), c.row) != takenRows.end()) continue;
    // Drops players chosen by an earlier query. Starters have player 0 and are exempt, or the
    // first one taken would shut out the rest.
    if (c.player && std::find(takenPlayers.begin(), takenPlayers.end(), c.player) != takenPlayers.end()) continue;
    candidates.push_back(std::move(c));
  }
  std::shuffle(candidates.begin(), candidates.end(), random_);
  std::vector<Row> out;
  for (auto& c : candidates) {
    if (static_cast<int>(out.size()) >= count) break;
    // Checked again because a player can have a row in each mode and both may be candidates of
    // this same query; whichever comes first after the shuffle wins.
    if (c.player && std::find(takenPlayers.begin(), takenPlayers.end(), c.player) != takenPlayers.end()) continue;
    if (c.player) takenPlayers.push_back(c.player);
    takenRows.push_back(c.row);
    out.push_back(std::move(c));
  }
  return out;
}

// Runs the same-mode query first and the other-mode query only for what is still missing. With
// count 5 and three records found, the second Pick is asked for 2 and reads up to 2 * 2 + 2 = 6
// rows.
std::vector<Challenge> ChallengePool::NearRating(int rating, int versusMode, int count, int64_t exceptPlayer) {
  // The null test is needed because comparing null with != is not true in SQL, which would leave
  // out every starter. Sorting by id as well settles equal distances.
  static const std::string sameMode = std::string("SELECT id, player_id, ") + kColumns +
                                      " FROM challenges WHERE (player_id IS NULL OR player_id != ?1) "
                                      "AND versus_mode = ?4 ORDER BY ABS(rating - ?2), id LIMIT ?3";
  static const std::string otherMode = std::string("SELECT id, player_id, ") + kColumns +
                                       " FROM challenges WHERE (player_id IS NULL OR player_id != ?1) "
                                       "AND versus_mode != ?4 ORDER BY ABS(rating - ?2), id LIMIT ?3";
  // Shared by both passes, so a player chosen for one mode does not return through the other.
  std::vector<int64_t> players, rows;
  std::vector<Challenge> out;
  for (const std::string* sql : {&sameMode, &otherMode}) {
    int missing = count - static_cast<int>(out.size());
    if (missing <= 0) break;
    for (auto& r : Pick(sql->c_str(), rating, versusMode, missing, exceptPlayer, players, rows))
      out.push_back(std::move(r.record));
  }
  return out;
}

// Passes mode 0, so a player's two rows can both be read, and Pick keeps one of them at most.
std::vector<ChallengeStripped> ChallengePool::NearPower(int powerLevel, int count, int64_t exceptPlayer) {
  static const std::string sql = std::string("SELECT id, player_id, ") + kColumns +
                                 " FROM challenges WHERE (player_id IS NULL OR player_id != ?1) "
                                 "ORDER BY ABS(power_level - ?2), id LIMIT ?3";
  std::vector<int64_t> players, rows;
  std::vector<ChallengeStripped> out;
  for (auto& r : Pick(sql.c_str(), powerLevel, 0, count, exceptPlayer, players, rows)) {
    ChallengeStripped s;
    s.name = std::move(r.record.name);
    s.facebookId = std::move(r.record.facebookId);
    s.countryCode = std::move(r.record.countryCode);
    s.tankId = std::move(r.record.tankId);
    s.boosterId = std::move(r.record.boosterId);
    s.tankLevel = r.record.tankLevel;
    s.boosterLevel = r.record.boosterLevel;
    s.powerLevel = r.powerLevel;
    s.skin = r.record.skin;
    s.isVip = r.record.isVip;
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace server
