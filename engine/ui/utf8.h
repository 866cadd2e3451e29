// UTF-8 helpers for texts typed by the player or read from files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>


namespace engine::Utf8 {
// The text with every malformed sequence replaced by U+FFFD.
std::string Sanitize(std::string_view text);
size_t CodePointCount(std::string_view text);
// The first n code points.
std::string Truncate(std::string_view text, size_t n);
// Without its last code point.
std::string DropLast(std::string_view text);
// The code points of the text (malformed bytes as U+FFFD) and back.
std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view text);
// Each code point lowered by Unicode's simple case mapping, whatever the locale.
std::u32string ToLower(std::u32string_view text);
}  // namespace engine::Utf8
