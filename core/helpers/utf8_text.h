// Walking UTF-8 text one code point at a time.
#pragma once

#include <cstdint>
#include <string_view>

#include <utf8proc.h>

// Calls fn(codePoint, bytes) for each code point of text in order, with the bytes that
// encode it. A byte that starts no valid sequence comes alone with the code point -1.
template <typename Fn>
void ForEachCodePoint(std::string_view text, Fn&& fn) {
  auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(text.size());
  while (left > 0) {
    utf8proc_int32_t cp;
    utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
    if (n <= 0) {
      cp = -1;
      n = 1;
    }
    fn(static_cast<int32_t>(cp), std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(n)));
    p += n;
    left -= n;
  }
}
