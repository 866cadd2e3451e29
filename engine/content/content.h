// The shipped content folder (data/): reading its files and validating all of them.
// Problems name the file and the JSON path inside it, e.g.
//   templates/tank.json:/children/0/components/1/speed: expected a number, found "fast"
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct ContentProblem {
  std::string file;     // relative to the content folder
  std::string path;     // JSON pointer inside the file, "" for the whole file
  std::string message;
  std::string ToString() const;
};

class Content {
 public:
  // The folder: set explicitly, else $TREADFIRE_CONTENT_DIR, else data/ beside the
  // executable or its parent, else the source tree's data/.
  static void SetRoot(const std::string& dir);
  static const std::string& Root();
  static void DetectRoot(const std::string& argv0);

  static std::string PathOf(const std::string& relative);
  static bool Exists(const std::string& relative);
  static bool ReadText(const std::string& relative, std::string& out, std::string& error);
  // Parses a JSON file; on failure fills problem (file, line and column in the message).
  static bool ReadJson(const std::string& relative, nlohmann::json& out, ContentProblem& problem);
  // Files under a subfolder with the given ending, relative to the content root, sorted.
  static std::vector<std::string> ListFiles(const std::string& subdir, const std::string& ending);

  // Each content type adds one validator; ValidateAll runs them all.
  using Validator = std::function<void(std::vector<ContentProblem>&)>;
  static void AddValidator(const std::string& name, Validator validator);
  static std::vector<ContentProblem> ValidateAll();
};

// Builds a JSON pointer from path segments ("/children/0/name").
std::string JsonPath(const std::string& parent, const std::string& key);
std::string JsonPath(const std::string& parent, size_t index);

}  // namespace engine
