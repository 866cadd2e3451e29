// What reading a record from a reply's JSON text came to (see wire_json.h), apart from
// the reader itself, so that code passing results on needs no JSON header.
#pragma once

#include <string>

namespace wire {

struct ReadResult {
  bool ok = true;
  std::string error;  // what was wrong, with the member's JSON pointer; empty when ok
  explicit operator bool() const { return ok; }
};

}  // namespace wire
