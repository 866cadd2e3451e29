// The mailbox routes: the player's mails, one claim at a time, and the claim of a run's
// progress rewards at its end.
#include "server/service/service_state.h"

namespace server {

void AddMailRoutes(GameService::State& state) {
  // A plain fetch lists the oldest unclaimed mails a page at a time; `all` lists every
  // unclaimed mail (up to a cap). Before listing, ended events hand out what they owe and
  // the standing mails (data/mail.json) the player has not had yet arrive.
  AddRoute<FetchMailboxRequest, FetchMailboxResponse>(
      state, [](Call& call, const FetchMailboxRequest& request, FetchMailboxResponse& reply) {
        call.state.runs->SettleEndedEvents(call.playerId, call.state.schedule, call.now);
        if (!call.state.standingMail->Deliver(call.playerId, call.now))
          call.state.Log(ServerLogLevel::Warning, "\"fetchMailbox\": the standing mails could not all be delivered");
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

  // Answers with the rewards it claimed, DataNotFound when nothing was left to claim (taken
  // in the mailbox or by an earlier claim), so no reward is credited twice.
  AddRoute<ClaimEventRewardsRequest, ClaimEventRewardsResponse>(
      state, [](Call& call, const ClaimEventRewardsRequest& request, ClaimEventRewardsResponse& reply) {
        EventWeek week = call.state.schedule.WeekAt(call.now);
        reply.claimed = call.state.runs->ClaimProgress(call.playerId, week, request.isVip);
        if (reply.claimed.empty()) {
          Refuse(reply, BackendError::DataNotFound, "no progress rewards to claim");
          return;
        }
        reply.mailbox = call.state.mail->List(call.playerId, false);
      });
}

}  // namespace server
