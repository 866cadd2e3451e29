// The checksum kept beside each save file.
//
// A save file has no room for a checksum of its own (its bytes are the profile and
// nothing else), so the store writes a small text file beside it, named after it with
// ".sum", holding the CRC-32 and the length of the save file's bytes. A flipped bit, a
// lost or added byte, or a save file and checksum that do not belong together (a crash
// between replacing the two) all show as a checksum that fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace SaveChecksum {

inline constexpr const char* kSuffix = ".sum";

enum class Verdict { Holds, Fails, Missing };

// CRC-32 (the IEEE polynomial, as zip and PNG use it).
uint32_t Crc32(std::string_view bytes);
// The checksum file's text for these save-file bytes: "crc32 <8 hex digits> <length>\n".
std::string Text(std::string_view bytes);
// Whether the checksum text belongs to these bytes; a text not in that form fails.
bool Matches(std::string_view bytes, std::string_view text);

}  // namespace SaveChecksum
