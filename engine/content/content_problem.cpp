/*
 * Formats a problem as one line of text and builds the JSON Pointers that say where it is.
 */
#include "engine/content/content_problem.h"

namespace engine {

std::string ContentProblem::ToString() const {
  std::string s = file;
  if (!path.empty()) s += ":" + path;
  return s + ": " + message;
}

std::string JsonPath(const std::string& parent, const std::string& key) {
  std::string escaped;
  for (char c : key) {
    // Slash separates segments and tilde starts an escape, so the key "a/b~c" becomes "a~1b~0c".
    if (c == '~') escaped += "~0";
    else if (c == '/') escaped += "~1";
    else escaped += c;
  }
  return parent + "/" + escaped;
}

std::string JsonPath(const std::string& parent, size_t index) { return parent + "/" + std::to_string(index); }

}  // namespace engine
