// Standard Base64 ("+", "/", "=" padding, no line breaks).
#pragma once

#include <string>
#include <string_view>

namespace Base64 {
std::string Encode(std::string_view bytes);
// False on any character outside the alphabet, bad padding or a bad length.
bool Decode(std::string_view text, std::string& out);
}  // namespace Base64
