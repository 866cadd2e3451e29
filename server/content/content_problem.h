// A problem found in one of the server's data files: the file, the JSON path and what
// was expected there. The game's content check reports these beside its own.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace server {

struct DataProblem {
  std::string file;
  std::string path;
  std::string expected;
  std::string ToString() const { return file + ": " + (path.empty() ? "" : path + ": ") + expected; }
};

using DataProblems = std::vector<DataProblem>;

// Reads a whole JSON file; false (with a problem) when it is missing, too large or not JSON.
bool ReadJsonFile(const std::string& path, const std::string& shownName, nlohmann::json& out,
                  DataProblems& problems);

}  // namespace server
