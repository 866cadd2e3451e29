#include "app/server_content.h"

#include "server/service/game_service.h"

namespace app {

void ServerData::Load(const engine::ContentFolder& folder, std::vector<engine::ContentProblem>& problems) {
  server::DataProblems found;
  server::ServerOptions options;
  options.dataFile = [&folder](const std::string& file) { return folder.PathOf(file); };
  server::GameService::ValidateData(options, found);
  for (auto& f : found) problems.push_back({f.file, f.path, f.expected});
}

}  // namespace app
