/*
 * Finds the data folder and reads files through a stack of folders, base first. PathOf searches
 * from the top overlay down, and Exists, ReadText and ReadJson all go through it, so they agree on
 * which copy of a file wins. ListFiles merges the names found in the whole stack, in the relative
 * form the other methods take.
 */
#include "engine/content/content_folder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace engine {
namespace stdfs = std::filesystem;

// The build passes the data folder of its source tree to this file alone.
#ifndef TREADFIRE_CONTENT_DIR
#error "TREADFIRE_CONTENT_DIR names the data folder of the source tree"
#endif

ContentFolder::ContentFolder(std::string dir) { dirs_.push_back(std::move(dir)); }

std::string ContentFolder::BuiltDir() { return TREADFIRE_CONTENT_DIR; }

ContentFolder ContentFolder::Find(const std::string& argv0) {
  // A variable that is set but empty counts as unset. Otherwise its folder is taken without
  // looking whether it exists.
  if (const char* env = std::getenv("TREADFIRE_CONTENT_DIR"); env && *env) return ContentFolder(env);
  std::vector<stdfs::path> candidates;
  if (!argv0.empty()) {
    std::error_code ec;
    // Links are resolved first, so the search starts beside the real executable. For
    // /opt/game/bin/app the candidates are /opt/game/bin/data, /opt/game/data and
    // /opt/game/share/treadfire/data.
    stdfs::path exe = stdfs::weakly_canonical(stdfs::path(argv0), ec);
    if (!ec) {
      candidates.push_back(exe.parent_path() / "data");
      candidates.push_back(exe.parent_path().parent_path() / "data");
      candidates.push_back(exe.parent_path().parent_path() / "share" / "treadfire" / "data");
    }
  }
  candidates.push_back(stdfs::path(BuiltDir()));
  for (auto& c : candidates) {
    std::error_code ec;
    // Asking for a scenes subfolder passes over an unrelated folder that merely happens to be
    // called data.
    if (stdfs::is_directory(c / "scenes", ec)) return ContentFolder(c.string());
  }
  return ContentFolder(BuiltDir());
}

ContentFolder ContentFolder::WithOverlay(std::string dir) const {
  ContentFolder f = *this;
  f.dirs_.push_back(std::move(dir));
  return f;
}

const std::string& ContentFolder::root() const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string none;
  return dirs_.empty() ? none : dirs_.front();
}

std::string ContentFolder::Describe() const {
  std::string s;
  for (auto& d : dirs_) s += (s.empty() ? "" : " + ") + d;
  return s.empty() ? "(no content folder)" : s;
}

std::string ContentFolder::PathOf(const std::string& relative) const {
  for (auto it = dirs_.rbegin(); it != dirs_.rend(); ++it) {
    std::error_code ec;
    std::string p = *it + "/" + relative;
    if (stdfs::is_regular_file(p, ec)) return p;
  }
  // A file found nowhere still gets a path, which ReadText puts in its error. With no folders this
  // would be "/" plus the name, a path from the filesystem root, so Exists and ReadText test for
  // an empty stack first.
  return root() + "/" + relative;
}

bool ContentFolder::Exists(const std::string& relative) const {
  if (dirs_.empty()) return false;
  std::error_code ec;
  return stdfs::is_regular_file(PathOf(relative), ec);
}

bool ContentFolder::ReadText(const std::string& relative, std::string& out, std::string& error) const {
  if (dirs_.empty()) {
    error = "no content folder";
    return false;
  }
  std::string path = PathOf(relative);
  // Binary mode keeps the bytes as they are on disk, with no newline translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

bool ContentFolder::ReadJson(const std::string& relative, nlohmann::json& out, ContentProblem& problem) const {
  // File is filled in before reading and the JSON path stays empty, since a failure here concerns
  // the whole file. On success the message is left empty, so callers go by the return value.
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

std::vector<std::string> ContentFolder::ListFiles(const std::string& subdir, const std::string& ending) const {
  std::set<std::string> found;
  for (const auto& dir : dirs_) {
    stdfs::path base = dir;
    std::error_code ec;
    // A folder without this subfolder is normal for an overlay, so it is skipped quietly.
    if (!stdfs::is_directory(base / subdir, ec)) continue;
    for (auto it = stdfs::recursive_directory_iterator(base / subdir, ec);
         !ec && it != stdfs::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      // The name is relative to the content folder, not to subdir, and uses forward slashes on
      // every platform, as in "scenes/a/b.json". The set sorts the names and merges a file that
      // several folders hold.
      std::string rel = stdfs::relative(it->path(), base, ec).generic_string();
      if (rel.size() >= ending.size() && rel.compare(rel.size() - ending.size(), ending.size(), ending) == 0)
        found.insert(rel);
    }
  }
  return {found.begin(), found.end()};
}

}  // namespace engine
