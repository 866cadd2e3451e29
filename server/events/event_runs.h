// Event runs. A player plays runs of one week's event: each run counts wins until it has
// 3 losses (wins go on past 15). The first run of an event is free and starts by itself;
// a new run (bought in the game) replaces the last one. When a run reaches 15 wins, ends
// with its third loss, is replaced or outlives its event, the progress rewards of both
// rows up to its wins (at most 15) go to the player's mailbox; the client offers them in
// one claim. Every result also feeds the event's standings (best run, best streak, wins
// of the day) and, once the event is over, the placement rewards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/content/event_schedule.h"

namespace server {

class Database;
class Mailboxes;

struct EventRun {
  int64_t id = 0;
  int winCount = 0, lossCount = 0, winStreak = 0;
  int rewardsClaimed = 0;     // wins up to which the run's rewards went to the mailbox
  int vipRewardsClaimed = 0;  // the same for the VIP row, once claimed
  bool Over() const { return lossCount >= 3; }
};

// What a player's posted record shows in the standings.
struct EventDisplay {
  std::string name, facebookId, countryCode;
};

class EventRuns {
 public:
  static constexpr int kMaxLosses = 3;

  EventRuns(const Database& db, Mailboxes& mail) : db_(db), mail_(mail) {}

  // The player's current run of the event, starting the free first run when there is none.
  std::optional<EventRun> Active(int64_t playerId, const EventWeek& week, int64_t now);
  // A new run; the one it replaces hands its rewards out first.
  std::optional<EventRun> Start(int64_t playerId, const EventWeek& week, int64_t now);
  // Counts a result (MatchResult: -1 loss, 0 tie, 1 win) in the current run; none when the
  // run is already over.
  std::optional<EventRun> Record(int64_t playerId, const EventWeek& week, int result, const EventDisplay& display,
                                 int64_t now);
  // Claims the progress-reward mails of the event (with `vip`, both rows); the rewards
  // claimed (none when nothing was left or the database refused). The run's VIP mark
  // follows its granted wins.
  std::vector<BackendReward> ClaimProgress(int64_t playerId, const EventWeek& week, bool vip);
  // Hands out what the player's ended events still owe: the rewards of runs cut short by
  // the event's end and the placement rewards.
  void SettleEndedEvents(int64_t playerId, const EventSchedule& schedule, int64_t now);

 private:
  std::optional<EventRun> Current(int64_t playerId, int64_t eventId) const;
  std::optional<EventRun> Insert(int64_t playerId, const EventWeek& week, int64_t now);
  bool Grant(int64_t playerId, const EventWeek& week, EventRun& run, int64_t now);
  bool Standing(int64_t playerId, const EventWeek& week, const EventRun& run, bool won, const EventDisplay& display,
                int64_t now);
  const Database& db_;
  Mailboxes& mail_;
};

}  // namespace server
