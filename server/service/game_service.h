// The game server's routes, apart from any transport: one call per request, taking the
// route name and the body text and giving the reply's HTTP status and JSON text. Every
// request and reply is one of the shared wire records (services/messages), read and
// written by the shared wire form, so the server answers exactly what the client reads.
//
// Every route but the logins and the event status needs a valid, unexpired session
// token, and a token reaches only its own player's data. A body that is not a JSON
// object, or gives a field the wrong type, gets an InvalidRequest reply.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "server/content/content_problem.h"
#include "server/service/server_options.h"

namespace server {

struct HttpReply {
  int status = 200;
  std::string body;
};

class GameService {
 public:
  ~GameService();
  // Opens the database and reads the data files; null with `error` when either fails.
  static std::unique_ptr<GameService> Create(const ServerOptions& options, std::string& error);

  HttpReply Handle(std::string_view route, std::string_view body);
  // The largest body the route accepts (unknown routes get the plain cap).
  static size_t BodyCap(std::string_view route);
  // A reply for a request the transport refused before reading it (status and reason).
  static HttpReply Refusal(int status, std::string_view reason);
  // Checks the server's data files (options.dataFile or dataDir) without opening a
  // database.
  static void ValidateData(const ServerOptions& options, DataProblems& problems);

  struct State;

 private:
  GameService() = default;
  std::unique_ptr<State> state_;
};

}  // namespace server
