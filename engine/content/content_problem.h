// A problem found in a content file, named by the file and the JSON path inside it:
//   templates/tank.json:/children/0/components/1/speed: expected a number, found "fast"
#pragma once

#include <cstddef>
#include <string>

namespace engine {

struct ContentProblem {
  std::string file;     // relative to the content folder
  std::string path;     // JSON pointer inside the file, "" for the whole file
  std::string message;
  std::string ToString() const;
  bool operator==(const ContentProblem&) const = default;
};

// Builds a JSON pointer from path segments ("/children/0/name").
std::string JsonPath(const std::string& parent, const std::string& key);
std::string JsonPath(const std::string& parent, size_t index);

}  // namespace engine
