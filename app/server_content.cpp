#include "app/server_content.h"

#include "server/service/game_service.h"

namespace app {

void ServerData::Load(const engine::ContentFolder& folder, std::vector<engine::ContentProblem>& problems) {
  server::DataProblems found;
  server::ServerOptions options;
  options.dataFile = [&folder](const std::string& file) { return folder.PathOf(file); };
  server::GameService::ValidateData(options, found);
  // The server reads variables.json through the game's own catalogue schema, so the
  // game's catalogue already reports every problem of that file: each is named once.
  for (auto& f : found)
    if (f.file != "variables.json") problems.push_back({f.file, f.path, f.expected});
}

}  // namespace app
