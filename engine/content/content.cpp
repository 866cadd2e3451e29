#include "engine/content/content.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/log.h"

namespace engine {
namespace stdfs = std::filesystem;
namespace {
struct ContentState {
  std::string root;
  std::vector<std::pair<std::string, Content::Validator>> validators;
};
ContentState& C() {
  static ContentState s;
  return s;
}
}  // namespace

std::string ContentProblem::ToString() const {
  std::string s = file;
  if (!path.empty()) s += ":" + path;
  return s + ": " + message;
}

std::string JsonPath(const std::string& parent, const std::string& key) {
  std::string escaped;
  for (char c : key) {
    if (c == '~') escaped += "~0";
    else if (c == '/') escaped += "~1";
    else escaped += c;
  }
  return parent + "/" + escaped;
}

std::string JsonPath(const std::string& parent, size_t index) {
  return parent + "/" + std::to_string(index);
}

void Content::SetRoot(const std::string& dir) { C().root = dir; }

const std::string& Content::Root() {
  if (C().root.empty()) DetectRoot("");
  return C().root;
}

void Content::DetectRoot(const std::string& argv0) {
  if (const char* env = std::getenv("TREADFIRE_CONTENT_DIR"); env && *env) {
    C().root = env;
    return;
  }
  std::vector<stdfs::path> candidates;
  if (!argv0.empty()) {
    std::error_code ec;
    stdfs::path exe = stdfs::weakly_canonical(stdfs::path(argv0), ec);
    if (!ec) {
      candidates.push_back(exe.parent_path() / "data");
      candidates.push_back(exe.parent_path().parent_path() / "data");
      candidates.push_back(exe.parent_path().parent_path() / "share" / "treadfire" / "data");
    }
  }
  candidates.push_back(stdfs::path(TREADFIRE_CONTENT_DIR));
  for (auto& c : candidates) {
    std::error_code ec;
    if (stdfs::is_directory(c / "templates", ec)) {
      C().root = c.string();
      return;
    }
  }
  C().root = TREADFIRE_CONTENT_DIR;
}

std::string Content::PathOf(const std::string& relative) { return Root() + "/" + relative; }

bool Content::Exists(const std::string& relative) {
  std::error_code ec;
  return stdfs::is_regular_file(PathOf(relative), ec);
}

bool Content::ReadText(const std::string& relative, std::string& out, std::string& error) {
  std::ifstream in(PathOf(relative), std::ios::binary);
  if (!in) {
    error = "cannot open " + PathOf(relative);
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

bool Content::ReadJson(const std::string& relative, nlohmann::json& out, ContentProblem& problem) {
  problem = {relative, "", ""};
  std::string text, error;
  if (!ReadText(relative, text, error)) {
    problem.message = error;
    return false;
  }
  try {
    out = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    problem.message = std::string("not valid JSON: ") + e.what();
    return false;
  }
  return true;
}

std::vector<std::string> Content::ListFiles(const std::string& subdir, const std::string& ending) {
  std::vector<std::string> out;
  stdfs::path base = Root();
  std::error_code ec;
  if (!stdfs::is_directory(base / subdir, ec)) return out;
  for (auto it = stdfs::recursive_directory_iterator(base / subdir, ec);
       !ec && it != stdfs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::string rel = stdfs::relative(it->path(), base, ec).generic_string();
    if (rel.size() >= ending.size() && rel.compare(rel.size() - ending.size(), ending.size(), ending) == 0)
      out.push_back(rel);
  }
  std::sort(out.begin(), out.end());
  return out;
}

void Content::AddValidator(const std::string& name, Validator validator) {
  for (auto& [n, v] : C().validators)
    if (n == name) {
      v = std::move(validator);
      return;
    }
  C().validators.emplace_back(name, std::move(validator));
}

std::vector<ContentProblem> Content::ValidateAll() {
  std::vector<ContentProblem> problems;
  for (auto& [name, v] : C().validators) v(problems);
  return problems;
}

}  // namespace engine
