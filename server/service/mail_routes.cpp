// The mailbox routes: the player's mails, one claim at a time, and the claim of a run's
// progress rewards at its end.
#include "server/service/service_state.h"

namespace server {

void AddMailRoutes(GameService::State& state) {
  // A plain fetch lists the oldest unclaimed mails a page at a time; `all` lists every
  // unclaimed mail (up to a cap). Before listing, ended events hand out what they owe.
  AddRoute<FetchMailboxRequest, FetchMailboxResponse>(
      state, [](Call& call, const FetchMailboxRequest& request, FetchMailboxResponse& reply) {
        call.state.runs->SettleEndedEvents(call.playerId, call.state.schedule, call.now);
        reply.mailbox = call.state.mail->List(call.playerId, request.all);
      });

  AddRoute<ClaimMailboxItemRequest, ClaimMailboxItemResponse>(
      state, [](Call& call, const ClaimMailboxItemRequest& request, ClaimMailboxItemResponse& reply) {
        if (!call.state.mail->Claim(call.playerId, request.id)) {
          Refuse(reply, BackendError::DataNotFound, "no such unclaimed mail");
          return;
        }
        reply.mailbox = call.state.mail->List(call.playerId, false);
      });

  // Answers DataNotFound when nothing was left to claim, so no reward is credited twice.
  AddRoute<ClaimEventRewardsRequest, ClaimEventRewardsResponse>(
      state, [](Call& call, const ClaimEventRewardsRequest& request, ClaimEventRewardsResponse& reply) {
        EventWeek week = call.state.schedule.WeekAt(call.now);
        if (call.state.runs->ClaimProgress(call.playerId, week, request.isVip) == 0) {
          Refuse(reply, BackendError::DataNotFound, "no progress rewards to claim");
          return;
        }
        reply.mailbox = call.state.mail->List(call.playerId, false);
      });
}

}  // namespace server
