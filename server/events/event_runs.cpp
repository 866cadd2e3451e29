/*
 * Keeps a player's runs in a weekly event, from the first result to the prizes after its end.
 * Record counts a result in the latest run, mails progress rewards once the run is over or at the
 * top win count, and updates the player's standing, which spans all runs of the event. Start
 * replaces a run after granting what it earned, and SettleEndedEvents grants what is left and
 * mails placement rewards. Insert, Grant and Standing open no transaction themselves; their
 * callers here do, so that mails, counters and standings are stored together.
 */
#include "server/events/event_runs.h"

#include <algorithm>

#include "core/types/shared_types.h"
#include "server/db/database.h"
#include "server/events/leaderboard.h"
#include "server/mail/mailboxes.h"

namespace server {

std::optional<EventRun> EventRuns::Current(int64_t playerId, int64_t eventId) const {
  Statement s = db_.Prepare(
      "SELECT id, win_count, loss_count, win_streak, rewards_claimed, vip_rewards_claimed FROM event_runs "
      "WHERE player_id = ? AND event_id = ? ORDER BY id DESC LIMIT 1");
  s.Bind(1, playerId).Bind(2, eventId);
  if (!s.Step()) return std::nullopt;
  return EventRun{s.Int(0), static_cast<int>(s.Int(1)), static_cast<int>(s.Int(2)), static_cast<int>(s.Int(3)),
                  static_cast<int>(s.Int(4)), static_cast<int>(s.Int(5))};
}

std::optional<EventRun> EventRuns::Insert(int64_t playerId, const EventWeek& week, int64_t now) {
  Statement s = db_.Prepare("INSERT INTO event_runs (player_id, event_id, started_at) VALUES (?, ?, ?)");
  if (!s.Bind(1, playerId).Bind(2, week.id).Bind(3, now).Run()) return std::nullopt;
  // The standing outlives a single run, so a second run finds the row and leaves it untouched.
  Statement row = db_.Prepare(
      "INSERT INTO event_players (event_id, player_id, event_end) VALUES (?, ?, ?) ON CONFLICT DO NOTHING");
  if (!row.Bind(1, week.id).Bind(2, playerId).Bind(3, week.endTime).Run()) return std::nullopt;
  return Current(playerId, week.id);
}

std::optional<EventRun> EventRuns::Active(int64_t playerId, const EventWeek& week, int64_t now) {
  if (auto run = Current(playerId, week.id)) return run;
  Transaction tx(db_);
  auto run = Insert(playerId, week, now);
  if (!run || !tx.Commit()) return std::nullopt;
  return run;
}

std::optional<EventRun> EventRuns::Start(int64_t playerId, const EventWeek& week, int64_t now) {
  Transaction tx(db_);
  // Rewards of the old run are mailed before the new one hides it from Current; if that fails, no
  // new run starts.
  if (auto old = Current(playerId, week.id); old && !Grant(playerId, week, *old, now)) return std::nullopt;
  auto run = Insert(playerId, week, now);
  if (!run || !tx.Commit()) return std::nullopt;
  return run;
}

// Mails the rewards not yet mailed, taking run.rewardsClaimed as the win count already covered.
// With rewardsClaimed 3 and winCount 7, lines with winsRequired 4 to 7 go out and rewardsClaimed
// becomes 7, so a second call adds nothing. On false some mails may already be added, so the
// caller must let its transaction roll back.
bool EventRuns::Grant(int64_t playerId, const EventWeek& week, EventRun& run, int64_t now) {
  if (!week.definition) return true;
  int reached = std::min(run.winCount, EventSchedule::kMaxProgressWins);
  if (reached <= run.rewardsClaimed) return true;
  const ChallengeEvent& def = week.definition->event;
  for (size_t i = 0; i < def.progressRewards.size(); ++i) {
    int wins = def.progressRewards[i].winsRequired;
    if (wins <= run.rewardsClaimed || wins > reached) continue;
    // The mail's data is the win count: the mailbox writes "{wins} Wins" from it.
    BackendReward normal = def.progressRewards[i].ToBase();
    normal.data = std::to_string(wins);
    if (mail_.Add(playerId, static_cast<int>(MailboxType::ProgressReward), "", normal, week.id, now).empty())
      return false;
    // The VIP reward is mailed whether or not the player is a VIP; ClaimProgress passes its id on
    // only when vip is set.
    if (i < def.vipProgressRewards.size()) {
      BackendReward vip = def.vipProgressRewards[i].ToBase();
      vip.data = std::to_string(wins);
      if (mail_.Add(playerId, static_cast<int>(MailboxType::ProgressReward), "", vip, week.id, now).empty())
        return false;
    }
  }
  run.rewardsClaimed = reached;
  Statement s = db_.Prepare("UPDATE event_runs SET rewards_claimed = ?, rewards_granted = 1 WHERE id = ?");
  return s.Bind(1, reached).Bind(2, run.id).Run();
}

bool EventRuns::Standing(int64_t playerId, const EventWeek& week, const EventRun& run, bool won,
                         const EventDisplay& display, int64_t now) {
  int64_t today = now / 86400;
  Statement before = db_.Prepare("SELECT best_wins, results FROM event_players WHERE event_id = ? AND player_id = ?");
  before.Bind(1, week.id).Bind(2, playerId);
  if (!before.Step()) return false;
  int oldWins = static_cast<int>(before.Int(0));
  bool ranked = before.Int(1) > 0;
  // SQLite evaluates the right-hand sides on the old row, so best_reached_at compares with the
  // previous best, and equalling it keeps the earlier time. day_wins restarts when the day
  // changes: 4 wins yesterday and a win today give 0 + 1.
  Statement s = db_.Prepare(
      "UPDATE event_players SET "
      "best_reached_at = CASE WHEN ?1 > best_wins THEN ?2 ELSE best_reached_at END, "
      "best_wins = MAX(best_wins, ?1), best_streak = MAX(best_streak, ?3), "
      "day_wins = CASE WHEN day = ?4 THEN day_wins ELSE 0 END + ?5, day = ?4, "
      "results = results + 1, name = ?6, facebook_id = ?7, country_code = ?8 WHERE event_id = ?9 AND player_id = ?10");
  s.Bind(1, run.winCount).Bind(2, now).Bind(3, run.winStreak).Bind(4, today).Bind(5, won ? 1 : 0);
  s.Bind(6, display.name).Bind(7, display.facebookId).Bind(8, display.countryCode).Bind(9, week.id).Bind(10, playerId);
  if (!s.Run()) return false;
  // The win counts cover only players with results, so -1 marks one whose first result this is.
  return Leaderboard::CountMove(db_, week.id, ranked ? oldWins : -1, std::max(oldWins, run.winCount));
}

std::optional<EventRun> EventRuns::Record(int64_t playerId, const EventWeek& week, int result,
                                          const EventDisplay& display, int64_t now) {
  Transaction tx(db_);
  auto run = Current(playerId, week.id);
  if (!run) run = Insert(playerId, week, now);
  if (!run || run->Over()) return std::nullopt;
  // Above 0 is a win and below 0 a loss; 0 ends the streak without counting as either.
  if (result > 0) {
    ++run->winCount;
    ++run->winStreak;
  } else {
    run->winStreak = 0;
    if (result < 0) ++run->lossCount;
  }
  Statement s = db_.Prepare("UPDATE event_runs SET win_count = ?, loss_count = ?, win_streak = ? WHERE id = ?");
  if (!s.Bind(1, run->winCount).Bind(2, run->lossCount).Bind(3, run->winStreak).Bind(4, run->id).Run())
    return std::nullopt;
  if ((run->winCount >= EventSchedule::kMaxProgressWins || run->Over()) && !Grant(playerId, week, *run, now))
    return std::nullopt;
  if (!Standing(playerId, week, *run, result > 0, display, now) || !tx.Commit()) return std::nullopt;
  return run;
}

std::vector<BackendReward> EventRuns::ClaimProgress(int64_t playerId, const EventWeek& week, bool vip) {
  if (!week.definition) return {};
  std::vector<std::string> ids;
  for (const auto& r : week.definition->event.progressRewards) ids.push_back(r.id);
  if (vip)
    for (const auto& r : week.definition->event.vipProgressRewards) ids.push_back(r.id);
  Transaction tx(db_);
  std::vector<BackendReward> claimed = mail_.ClaimProgressRewards(playerId, week.id, ids);
  if (vip) {
    Statement s = db_.Prepare(
        "UPDATE event_runs SET vip_rewards_claimed = rewards_claimed WHERE id = "
        "(SELECT id FROM event_runs WHERE player_id = ? AND event_id = ? ORDER BY id DESC LIMIT 1)");
    if (!s.Bind(1, playerId).Bind(2, week.id).Run()) return {};
  }
  // Rewards are returned only after the commit, so the caller gets none whose claim was not
  // stored.
  if (!tx.Commit()) return {};
  return claimed;
}

void EventRuns::SettleEndedEvents(int64_t playerId, const EventSchedule& schedule, int64_t now) {
  Statement s = db_.Prepare(
      "SELECT event_id FROM event_players WHERE player_id = ? AND placement_granted = 0 AND event_end < ?");
  s.Bind(1, playerId).Bind(2, now);
  // Reading the list out first finishes the select before the loop updates the rows it filters on.
  std::vector<int64_t> ended;
  while (s.Step()) ended.push_back(s.Int(0));
  for (int64_t eventId : ended) {
    EventWeek week = schedule.WeekAt(eventId);
    Transaction tx(db_);
    // The id is the start time, so it maps back to its own week unless the schedule's start day or
    // hour has changed; such an event is closed without mails.
    if (week.id == eventId && week.definition) {
      if (auto run = Current(playerId, eventId); run && !Grant(playerId, week, *run, now)) continue;
      // The mail's data is the final place: the mailbox shows "#{place}" from it.
      int place = Leaderboard(db_).Position(eventId, playerId);
      bool stored = true;
      // With place 7 and lines for 1 to 3 and 4 to 10, only the second is mailed. Lines may
      // overlap, and then each one covering the place pays.
      for (const auto& line : week.definition->event.endRewards) {
        if (place < line.startPos || place > line.endPos) continue;
        BackendReward reward = line.ToBase();
        reward.data = std::to_string(place);
        stored = stored &&
                 !mail_.Add(playerId, static_cast<int>(MailboxType::PlacementReward), "", reward, eventId, now).empty();
      }
      // Leaving the loop body rolls back and placement_granted stays 0, so the next call tries
      // again.
      if (!stored) continue;
    }
    Statement done = db_.Prepare("UPDATE event_players SET placement_granted = 1 WHERE event_id = ? AND player_id = ?");
    if (done.Bind(1, eventId).Bind(2, playerId).Run()) tx.Commit();
  }
}

}  // namespace server
