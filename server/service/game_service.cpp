/*
 * Builds the service and sends each request to its route. Create fills one State in a fixed order:
 * options with their defaults, data files, database and schema, the table helpers, the starter
 * pool and last the routes; a reported failure on the way gives null and an error text. Handle
 * then needs only the route table, whose entries parse the body, check the session and call the
 * handler. ValidateData runs the same file loading on a throwaway State.
 */
#include "server/service/game_service.h"

#include <chrono>

#include "server/db/schema.h"
#include "server/service/service_state.h"

namespace server {

// Errors without a case, such as NoChallengeFound and DataNotFound, answer 200, and the client
// learns the outcome from the reply's error field. A new error that should be an HTTP failure
// needs its own case.
int StatusOf(BackendError error) {
  switch (error) {
    case BackendError::InvalidRequest: return 400;
    case BackendError::RequestNeedsAuthentication:
    case BackendError::InvalidToken: return 401;
    case BackendError::Exception:
    case BackendError::UnknownError: return 500;
    case BackendError::ServerBusy: return 503;
    default: return 200;
  }
}

// Defaulted here because the header only declares State, and unique_ptr needs the complete type to
// delete it.
GameService::~GameService() = default;

namespace {

bool LoadData(const ServerOptions& options, GameService::State& st, DataProblems& problems) {
  std::string dir = options.dataDir.empty() ? "." : options.dataDir;
  auto path = [&](const std::string& file) { return options.dataFile ? options.dataFile(file) : dir + "/" + file; };
  bool ok = Catalogue::Load(path("variables.json"), st.catalogue, problems);
  // Load stands before "&& ok" so that it runs even after an earlier file failed, and one start
  // reports the problems of all four files.
  ok = EventSchedule::Load(path("events.json"), st.schedule, problems) && ok;
  ok = StarterSettings::Load(path("starter_opponents.json"), st.starters, problems) && ok;
  ok = StandingMails::Load(path("mail.json"), st.standingMailList, problems) && ok;
  return ok;
}

}  // namespace

void GameService::ValidateData(const ServerOptions& options, DataProblems& problems) {
  State scratch;
  LoadData(options, scratch, problems);
}

std::unique_ptr<GameService> GameService::Create(const ServerOptions& options, std::string& error) {
  // The constructor is private, so make_unique cannot call it.
  std::unique_ptr<GameService> service(new GameService());
  service->state_ = std::make_unique<State>();
  State& st = *service->state_;
  st.options = options;
  if (!st.options.clock)
    st.options.clock = [] {
      return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
  if (!st.options.log) st.options.log = StderrLogSink();
  if (!IsCountryCodeForm(st.options.defaultCountryCode)) st.options.defaultCountryCode.clear();

  DataProblems problems;
  // The files are read before the database is opened, so a bad file stops the start without
  // touching the database.
  if (!LoadData(st.options, st, problems)) {
    error = "data files: ";
    for (size_t i = 0; i < problems.size(); ++i) error += (i ? "; " : "") + problems[i].ToString();
    return nullptr;
  }
  std::string dbError;
  if (!st.db.Open(st.options.databasePath, dbError) || !ApplySchema(st.db, dbError, st.options.syncToDisk)) {
    error = "database " + st.options.databasePath + ": " + dbError;
    return nullptr;
  }
  st.sessions = std::make_unique<Sessions>(st.db, st.options.sessionSeconds);
  st.players = std::make_unique<Players>(st.db);
  st.pool = std::make_unique<ChallengePool>(st.db, st.options.opponentSeed);
  // The mailboxes must exist before the event runs and the standing mails, which are both built on
  // them.
  st.mail = std::make_unique<Mailboxes>(st.db);
  st.runs = std::make_unique<EventRuns>(st.db, *st.mail);
  st.leaderboard = std::make_unique<Leaderboard>(st.db);
  st.starterStandings = std::make_unique<StarterStandings>(st.db, st.starters);
  // With the option off the helper gets an empty list instead of staying null, so the mailbox
  // route can call it either way.
  st.standingMail = std::make_unique<StandingMails>(
      st.db, *st.mail, st.options.standingMail ? st.standingMailList : std::vector<StandingMail>{});
  {
    Transaction tx(st.db);
    if (!BuildStarterPool(*st.pool, st.catalogue, st.starters, st.Now()) || !tx.Commit()) {
      error = "database " + st.options.databasePath + ": the starter opponents could not be stored";
      return nullptr;
    }
  }
  // Handle reads the route table without taking the mutex, so routes are added only here, before
  // the service is handed out.
  AddSessionRoutes(st);
  AddArenaRoutes(st);
  AddEventRoutes(st);
  AddMailRoutes(st);
  return service;
}

HttpReply GameService::Handle(std::string_view route, std::string_view body) {
  auto it = state_->routes.find(std::string(route));
  if (it == state_->routes.end()) return ErrorOf<BackendResponse>(BackendError::InvalidRequest, "unknown route");
  if (body.size() > BodyCap(route)) return Refusal(413, "the request body is too large");
  return it->second.run(*state_, body);
}

size_t GameService::BodyCap(std::string_view route) {
  return route == PostSaveGameRequest::RequestRoute ? kMaxSaveBodyBytes : kMaxBodyBytes;
}

// The status is passed in because StatusOf would turn InvalidRequest into 400, while an oversized
// body answers 413.
HttpReply GameService::Refusal(int status, std::string_view reason) {
  BackendResponse reply;
  reply.error = BackendError::InvalidRequest;
  reply.message = std::string(reason);
  return HttpReply{status, wire::ToJson(reply)};
}

}  // namespace server
