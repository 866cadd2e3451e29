// What the routes share: the database with its tables' helpers, the data files, the
// clock and the log, and the route table. One mutex serialises the database work of
// all request threads; the event status needs none of it.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/arena/challenge_pool.h"
#include "server/arena/starter_pool.h"
#include "server/auth/sessions.h"
#include "server/content/catalogue.h"
#include "server/content/event_schedule.h"
#include "server/db/database.h"
#include "server/events/event_runs.h"
#include "server/events/leaderboard.h"
#include "server/events/starter_standings.h"
#include "server/mail/mailboxes.h"
#include "server/mail/standing_mail.h"
#include "server/players/players.h"
#include "server/service/game_service.h"
#include "services/messages/messages.h"
#include "services/messages/wire_json.h"

namespace server {

struct GameService::State {
  ServerOptions options;
  Database db;
  Catalogue catalogue;
  EventSchedule schedule;
  StarterSettings starters;
  std::unique_ptr<Sessions> sessions;
  std::unique_ptr<Players> players;
  std::unique_ptr<ChallengePool> pool;
  std::unique_ptr<Mailboxes> mail;
  std::vector<StandingMail> standingMailList;
  std::unique_ptr<StandingMails> standingMail;
  std::unique_ptr<EventRuns> runs;
  std::unique_ptr<Leaderboard> leaderboard;
  std::unique_ptr<StarterStandings> starterStandings;
  std::mutex mutex;

  struct Route {
    bool usesDatabase = true;
    std::function<HttpReply(State&, std::string_view)> run;
  };
  std::unordered_map<std::string, Route> routes;

  int64_t Now() const { return options.clock(); }
  void Log(ServerLogLevel level, const std::string& line) const { options.log(level, line); }
};

// One request being answered: the state, the session's player and the time.
struct Call {
  GameService::State& state;
  int64_t playerId = 0;
  int64_t now = 0;
  std::string_view route;
};

int StatusOf(BackendError error);

template <class Reply>
HttpReply ReplyOf(const Reply& reply) {
  return HttpReply{StatusOf(reply.error), wire::ToJson(reply)};
}

template <class Reply>
HttpReply ErrorOf(BackendError error, std::string message) {
  Reply reply;
  reply.error = error;
  reply.message = std::move(message);
  return ReplyOf(reply);
}

// Reads the body into a fresh request record; false with the reason when it is not a
// JSON object or a member has the wrong type.
bool ReadRequest(std::string_view body, auto& request, std::string& why) {
  nlohmann::json parsed;
  if (!wire::Parse(body, parsed, why)) {
    why = "the body is not JSON";
    return false;
  }
  if (!parsed.is_object()) {
    why = "the body is not a JSON object";
    return false;
  }
  wire::Reader reader;
  if (!reader.ReadMembers(parsed, request, "")) {
    why = reader.error();
    return false;
  }
  return true;
}

// Adds a route whose handler fills the reply of a read, and (unless the request record
// is marked as needing no session) authenticated, request. `usesDatabase` says whether
// the handler itself works on the database; the session check always holds its lock.
template <class Request, class Reply, class Handler>
void AddRoute(GameService::State& state, Handler handler, bool usesDatabase = true) {
  GameService::State::Route route;
  route.usesDatabase = usesDatabase;
  route.run = [handler, usesDatabase](GameService::State& st, std::string_view body) -> HttpReply {
    Request request;
    std::string why;
    if (!ReadRequest(body, request, why)) {
      st.Log(ServerLogLevel::Warning, std::string("\"") + Request::RequestRoute + "\": malformed request: " + why);
      return ErrorOf<Reply>(BackendError::InvalidRequest, "malformed request: " + why);
    }
    // Checking a session reads the database as well.
    std::unique_lock lock(st.mutex, std::defer_lock);
    if (usesDatabase || !IsAuthenticationUnnecessary<Request>()) lock.lock();
    Call call{st, 0, st.Now(), Request::RequestRoute};
    if constexpr (!IsAuthenticationUnnecessary<Request>()) {
      AuthStatus auth = st.sessions->Authenticate(request.token.token, call.now, call.playerId);
      if (auth == AuthStatus::Missing)
        return ErrorOf<Reply>(BackendError::RequestNeedsAuthentication, "this route needs a session");
      if (auth != AuthStatus::Ok)
        return ErrorOf<Reply>(BackendError::InvalidToken,
                              auth == AuthStatus::Expired ? "the session has expired" : "unknown session");
    }
    Reply reply;
    reply.error = BackendError::Ok;
    handler(call, request, reply);
    // The reply is the route's own copy: its JSON is written without holding up the
    // other requests' database work.
    if (lock.owns_lock()) lock.unlock();
    return ReplyOf(reply);
  };
  state.routes[Request::RequestRoute] = std::move(route);
}

// The route groups, each in its own file.
void AddSessionRoutes(GameService::State& state);
void AddArenaRoutes(GameService::State& state);
void AddEventRoutes(GameService::State& state);
void AddMailRoutes(GameService::State& state);

// Fails a reply after a database error, logged with its route.
template <class Reply>
void DatabaseFailure(const Call& call, Reply& reply) {
  call.state.Log(ServerLogLevel::Error, std::string("\"") + std::string(call.route) + "\": the database refused the change");
  reply = Reply{};
  reply.error = BackendError::Exception;
  reply.message = "the server could not store the change";
}

template <class Reply>
void Refuse(Reply& reply, BackendError error, std::string message) {
  reply = Reply{};
  reply.error = error;
  reply.message = std::move(message);
}

}  // namespace server
