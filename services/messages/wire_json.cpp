/*
 * Holds the non-template parts of the JSON reader and writer: text output, the member paths used
 * in error messages, and the guarded parse that Merge runs before it touches a record.
 */
#include "services/messages/wire_json.h"

namespace wire {

std::string Dump(const OrderedJson& value) {
  // Indent -1 puts everything on one line, and the false leaves non-ASCII characters unescaped.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string PointerTo(const std::string& parent, std::string_view key) {
  std::string out = parent + "/";
  // Escapes per character, so an added "~" is not escaped again: key "a/b~c" becomes "a~1b~0c".
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

std::string PointerTo(const std::string& parent, size_t index) { return parent + "/" + std::to_string(index); }

namespace {

// The deepest nesting of arrays and objects in a text, counted outside strings. The
// parser is not asked to build anything deeper than kMaxDepth.
int NestingDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
    else if (c == ']' || c == '}') --depth;
  }
  return deepest;
}

}  // namespace

bool Parse(std::string_view text, nlohmann::json& out, std::string& error) {
  if (text.empty()) {
    error = "the reply is empty";
    return false;
  }
  // Runs before the parser; exactly kMaxDepth levels still pass.
  if (NestingDepth(text) > kMaxDepth) {
    error = "the reply nests deeper than " + std::to_string(kMaxDepth) + " levels";
    return false;
  }
  // With exceptions off, bad text yields a discarded value, so out is overwritten even on failure.
  out = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (out.is_discarded()) {
    error = "the reply is not JSON (" + std::to_string(text.size()) + " bytes)";
    return false;
  }
  return true;
}

}  // namespace wire
