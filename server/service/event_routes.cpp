// The event routes: the weekly status and definition, the player's run with its results,
// opponents near the player's power level, and the standings.
#include <algorithm>

#include "core/types/shared_types.h"
#include "server/service/record_bounds.h"
#include "server/service/service_state.h"

namespace server {
namespace {

// Serves both the fetched run and the reply to a posted result, and leaves the error field as
// AddRoute set it.
void CopyRun(const EventRun& run, FetchActiveRunResponse& reply) {
  reply.winCount = run.winCount;
  reply.lossCount = run.lossCount;
  reply.winStreak = run.winStreak;
  reply.rewardsClaimed = run.rewardsClaimed;
  reply.vipRewardsClaimed = run.vipRewardsClaimed;
}

// The starters stand in every event's standings; a refusal leaves the real players'.
void EnsureStarters(Call& call, const EventWeek& week) {
  if (call.state.options.starterStandings && !call.state.starterStandings->Ensure(week, call.now))
    call.state.Log(ServerLogLevel::Warning, "the starter opponents could not be put into the event's standings");
}

}  // namespace

// The four routes that read, start, match or advance a run take WeekAt and refuse when that week
// does not contain the current time. The status and definition routes go by StatusEvent instead,
// and the standings can be read between events too.
void AddEventRoutes(GameService::State& state) {
  // No session and no database: the status is the schedule at the server's time.
  AddRoute<EventStatusRequest, EventStatusResponse>(
      state,
      [](Call& call, const EventStatusRequest&, EventStatusResponse& reply) {
        EventWeek week = call.state.schedule.StatusEvent(call.now);
        reply.startTime = week.startTime;
        reply.endTime = week.endTime;
        reply.serverTime = call.now;
        reply.minVersion = call.state.schedule.minVersion();
        reply.minVersionString = call.state.schedule.minVersionString();
      },
      false);

  // The false at the end says only that the handler itself does no database work; if the request
  // record needs a session, AddRoute still takes the lock and holds it through the handler.
  AddRoute<FetchEventDataRequest, FetchEventDataResponse>(
      state, [](Call& call, const FetchEventDataRequest& request, FetchEventDataResponse& reply) {
        // The value goes on to Shifted as it stands, so the range check must come first.
        if (request.timeType < static_cast<int>(EventTimeType::Previous) ||
            request.timeType > static_cast<int>(EventTimeType::Scheduled)) {
          Refuse(reply, BackendError::InvalidRequest, "expected a timeType of -1, 0 or 1");
          return;
        }
        if (request.clientVersion < call.state.schedule.minVersion()) {
          Refuse(reply, BackendError::InvalidRequest, "this client version is too old for the event");
          return;
        }
        const auto& schedule = call.state.schedule;
        // The shift starts from the event the status route answers with, not from WeekAt, so both
        // routes agree on which event 0 stands for.
        EventWeek week = schedule.Shifted(schedule.StatusEvent(call.now), request.timeType);
        reply.eventData = week.definition->event;
      },
      false);

  AddRoute<FetchActiveRunRequest, FetchActiveRunResponse>(
      state, [](Call& call, const FetchActiveRunRequest&, FetchActiveRunResponse& reply) {
        EventWeek week = call.state.schedule.WeekAt(call.now);
        if (!week.Contains(call.now)) {
          Refuse(reply, BackendError::InvalidRequest, "no event is running");
          return;
        }
        // An empty result is answered as a database failure, not as a player without a run.
        auto run = call.state.runs->Active(call.playerId, week, call.now);
        if (!run) DatabaseFailure(call, reply);
        else CopyRun(*run, reply);
      });

  AddRoute<StartEventRequest, BackendResponse>(state, [](Call& call, const StartEventRequest&, BackendResponse& reply) {
    EventWeek week = call.state.schedule.WeekAt(call.now);
    if (!week.Contains(call.now)) Refuse(reply, BackendError::InvalidRequest, "no event is running");
    else if (!call.state.runs->Start(call.playerId, week, call.now)) DatabaseFailure(call, reply);
  });

  AddRoute<EventOpponentRequest, EventOpponentResponse>(
      state, [](Call& call, const EventOpponentRequest& request, EventOpponentResponse& reply) {
        EventWeek week = call.state.schedule.WeekAt(call.now);
        if (!week.Contains(call.now)) {
          Refuse(reply, BackendError::InvalidRequest, "no event is running");
          return;
        }
        // Opponents grow a little stronger as the run's wins mount.
        int power = std::clamp(request.powerLevel, 0, 1000) + std::clamp(request.winCount, 0, 1000) / 3;
        int count = week.definition->event.versusMode == 2 ? 3 : 1;
        // With powerLevel 10 and winCount 7 the search is near 12, since 7 / 3 drops its
        // remainder. Clamping both values before adding keeps the sum at 1333 or less, so it
        // cannot overflow.
        reply.payload = call.state.pool->NearPower(power, count, call.playerId);
        if (reply.payload.empty()) Refuse(reply, BackendError::NoChallengeFound, "no opponent near this power level");
      });

  AddRoute<PostEventResultRequest, PostEventResultResponse>(
      state, [](Call& call, const PostEventResultRequest& request, PostEventResultResponse& reply) {
        if (request.result < static_cast<int>(MatchResult::Loss) || request.result > static_cast<int>(MatchResult::Win)) {
          Refuse(reply, BackendError::InvalidRequest, "expected a result of -1, 0 or 1");
          return;
        }
        EventWeek week = call.state.schedule.WeekAt(call.now);
        if (!week.Contains(call.now)) {
          Refuse(reply, BackendError::InvalidRequest, "no event is running");
          return;
        }
        // Only these three texts of the posted challenge are used, so its tank, levels and ratings
        // need no bounding here. They are copied because the request is const.
        EventDisplay display{request.challenge.name, request.challenge.facebookId, request.challenge.countryCode};
        if (BoundDisplay(display.name, display.facebookId, display.countryCode))
          call.state.Log(ServerLogLevel::Warning, "\"postEventResult\": the record's texts were cut to their caps");
        EnsureStarters(call, week);
        // An empty result goes on to Record, whose own empty result becomes the database failure;
        // only a run known to be over is refused here. AddRoute holds the state's mutex through
        // the handler, so another post cannot slip in between this check and Record.
        auto before = call.state.runs->Active(call.playerId, week, call.now);
        if (before && before->Over()) {
          Refuse(reply, BackendError::InvalidRequest, "the run is over");
          return;
        }
        auto run = call.state.runs->Record(call.playerId, week, request.result, display, call.now);
        if (!run) DatabaseFailure(call, reply);
        else CopyRun(*run, reply);
      });

  AddRoute<FetchLeaderboardRequest, FetchLeaderboardResponse>(
      state, [](Call& call, const FetchLeaderboardRequest&, FetchLeaderboardResponse& reply) {
        EventWeek week = call.state.schedule.WeekAt(call.now);
        // Outside a running week the standings are read as stored, without adding the starters.
        if (week.Contains(call.now)) EnsureStarters(call, week);
        reply = call.state.leaderboard->Read(week.id, call.playerId, call.now);
        // The assignment above replaced the whole reply, including the Ok that AddRoute had set,
        // so it is set again.
        reply.error = BackendError::Ok;
      });
}

}  // namespace server
