/*
 * Splits UTF-8 text into code points and builds most of the helpers on that walk, with utf8proc
 * doing the decoding, encoding and case mapping. Walk hands each code point to a callback, which
 * returns false to stop early. A malformed byte counts as one code point, so CodePointCount equals
 * the length of Decode's result.
 */
#include "engine/ui/utf8.h"

#include <utf8proc.h>

namespace engine::Utf8 {
namespace {
// Walks the text; fn(codepoint, startByte, length) for each code point (invalid
// bytes arrive one at a time as -1).
template <typename F>
void Walk(std::string_view text, F fn) {
  size_t i = 0;
  while (i < text.size()) {
    utf8proc_int32_t cp = -1;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i),
                              static_cast<utf8proc_ssize_t>(text.size() - i), &cp);
    // An error still moves on by one byte, or the loop would never end. The bytes E2 82 alone, a
    // cut-off sequence, give two calls with -1.
    size_t len = n > 0 ? static_cast<size_t>(n) : 1;
    if (!fn(n > 0 ? cp : -1, i, len)) return;
    i += len;
  }
}
}  // namespace

std::string Sanitize(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  Walk(text, [&](utf8proc_int32_t cp, size_t at, size_t len) {
    if (cp < 0) out += "\xEF\xBF\xBD";
    else out.append(text.substr(at, len));
    return true;
  });
  return out;
}

size_t CodePointCount(std::string_view text) {
  size_t n = 0;
  Walk(text, [&](utf8proc_int32_t, size_t, size_t) {
    ++n;
    return true;
  });
  return n;
}

std::string Truncate(std::string_view text, size_t n) {
  size_t end = 0, count = 0;
  Walk(text, [&](utf8proc_int32_t, size_t at, size_t len) {
    // Tested before counting, so n = 0 gives an empty string. For "aéb" and n = 2 the cut is at
    // byte 3, after the whole é.
    if (count == n) return false;
    ++count;
    end = at + len;
    return true;
  });
  return std::string(text.substr(0, end));
}

std::string DropLast(std::string_view text) {
  size_t last = 0;
  Walk(text, [&](utf8proc_int32_t, size_t at, size_t) {
    // Ends as the start of the final code point, or stays 0 for an empty text.
    last = at;
    return true;
  });
  return std::string(text.substr(0, last));
}

std::u32string Decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  Walk(text, [&](utf8proc_int32_t cp, size_t, size_t) {
    out.push_back(cp < 0 ? U'\uFFFD' : static_cast<char32_t>(cp));
    return true;
  });
  return out;
}

std::string Encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    utf8proc_uint8_t buf[4];
    auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), buf);
    // A value past U+10FFFF has no encoding and gives 0.
    if (n <= 0) out += "\xEF\xBF\xBD";
    else out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
  }
  return out;
}

std::u32string ToLower(std::u32string_view text) {
  std::u32string out(text);
  for (char32_t& c : out) c = static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c)));
  return out;
}

}  // namespace engine::Utf8
