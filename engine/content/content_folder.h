// Where content files are read from: one folder (the game's data/), optionally with
// overlay folders on top whose files add to or replace the base folder's files of the
// same relative path (a test puts a few files of its own over the shipped data).
//
// The shipped folder is found from $TREADFIRE_CONTENT_DIR, else data/ beside the
// executable or its parent, else the data/ of the tree the game was built from.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/content_problem.h"

namespace engine {

class ContentFolder {
 public:
  ContentFolder() = default;  // no folder: no file exists
  explicit ContentFolder(std::string dir);

  // The shipped data folder, as described above; argv0 may be empty.
  static ContentFolder Find(const std::string& argv0 = "");
  // The data folder of the tree the game was built from.
  static std::string BuiltDir();

  // The same folder with dir laid over it.
  ContentFolder WithOverlay(std::string dir) const;

  bool empty() const { return dirs_.empty(); }
  // The base folder ("" when empty).
  const std::string& root() const;
  // The folders, base first, joined by " + " (for messages).
  std::string Describe() const;

  // The full path of a relative file: the topmost folder that has it, else the base's.
  std::string PathOf(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  bool ReadText(const std::string& relative, std::string& out, std::string& error) const;
  // Parses a JSON file; on failure fills problem (file, line and column in the message).
  bool ReadJson(const std::string& relative, nlohmann::json& out, ContentProblem& problem) const;
  // Files under a subfolder with the given ending, relative to the folder, sorted, each
  // once whichever folders hold it.
  std::vector<std::string> ListFiles(const std::string& subdir, const std::string& ending) const;

 private:
  std::vector<std::string> dirs_;  // base first
};

}  // namespace engine
