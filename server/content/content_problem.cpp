/*
 * Loads a JSON file whole and turns a failure to open, an oversized file or a syntax error into
 * one entry in the caller's problem list.
 */
#include "server/content/content_problem.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace server {

bool ReadJsonFile(const std::string& path, const std::string& shownName, nlohmann::json& out,
                  DataProblems& problems) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problems.push_back({shownName, "", "file missing or unreadable (" + path + ")"});
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  constexpr size_t kMaxFile = 16u << 20;
  if (text.str().size() > kMaxFile) {
    problems.push_back({shownName, "", "file larger than 16 MB"});
    return false;
  }
  // With exceptions off, a syntax error gives a discarded value instead of a throw.
  out = nlohmann::json::parse(text.str(), nullptr, false);
  if (out.is_discarded()) {
    problems.push_back({shownName, "", "not valid JSON"});
    return false;
  }
  return true;
}

}  // namespace server
