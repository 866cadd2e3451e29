// Random texts for session tokens, short ids and mail ids, drawn from the operating
// system's cryptographic generator (never from a seeded game stream).
#pragma once

#include <string>

namespace server {

// `bytes` random bytes as lower-case hex (twice as many characters).
std::string RandomHex(size_t bytes);
// `length` characters from an alphabet without look-alike letters (no 0/O, 1/I/L).
std::string RandomShortId(size_t length);

}  // namespace server
