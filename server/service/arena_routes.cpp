// The arena routes: opponents near a rating for one against one ("challenge") and two
// against two ("challengeMulti"), and the player's own record after a match.
#include <algorithm>

#include "server/service/record_bounds.h"
#include "server/service/service_state.h"

namespace server {
namespace {

// The refusal text of the two against two route spells this number out, so the two must change
// together.
constexpr int kMaxOpponents = 8;

}  // namespace

void AddArenaRoutes(GameService::State& state) {
  AddRoute<ChallengeRequest, ChallengeResponse>(
      state, [](Call& call, const ChallengeRequest& request, ChallengeResponse& reply) {
        // A rating outside the range still gets a search: 1500 looks near 999 and -5 near 0.
        int rating = std::clamp(request.rating, 0, kMaxRating);
        auto found = call.state.pool->NearRating(rating, 1, 1, call.playerId);
        if (found.empty()) Refuse(reply, BackendError::NoChallengeFound, "no opponent near this rating");
        else reply.payload = std::move(found.front());
      });

  AddRoute<MultiChallengeRequest, MultiChallengeResponse>(
      state, [](Call& call, const MultiChallengeRequest& request, MultiChallengeResponse& reply) {
        if (request.count < 1 || request.count > kMaxOpponents) {
          Refuse(reply, BackendError::InvalidRequest, "expected a count of 1 to 8");
          return;
        }
        int rating = std::clamp(request.rating, 0, kMaxRating);
        reply.payload = call.state.pool->NearRating(rating, 2, request.count, call.playerId);
        // Fewer opponents than asked for still count as success; only an empty list is refused.
        if (reply.payload.empty()) Refuse(reply, BackendError::NoChallengeFound, "no opponents near this rating");
      });

  AddRoute<PostChallengeRequest, PostChallengeResponse>(
      state, [](Call& call, const PostChallengeRequest& request, PostChallengeResponse& reply) {
        // The mode travels beside the payload, where BoundChallenge does not see it, so it is
        // checked here.
        if (request.versusMode != 1 && request.versusMode != 2) {
          Refuse(reply, BackendError::InvalidRequest, "expected versusMode 1 or 2");
          return;
        }
        // The request is const and BoundChallenge edits in place, so this copy is what gets
        // bounded and then stored.
        Challenge record = request.payload;
        bool clamped = false;
        std::string why;
        if (!BoundChallenge(call.state.catalogue, record, clamped, why)) {
          Refuse(reply, BackendError::InvalidRequest, why);
          return;
        }
        // Clamping alone does not fail the post; the record goes on to be stored with its bounded
        // values.
        if (clamped)
          call.state.Log(ServerLogLevel::Warning, "\"postChallenge\": values out of range were brought into range");
        // The pool record and the display data share one transaction. The || chain stops at the
        // first failure, so Commit is reached only when both writes succeeded.
        Transaction tx(call.state.db);
        if (!call.state.pool->Post(call.playerId, request.versusMode, record, call.now) ||
            !call.state.players->SetDisplay(call.playerId, record.name, record.facebookId) || !tx.Commit())
          DatabaseFailure(call, reply);
      });
}

}  // namespace server
