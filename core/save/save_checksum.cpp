/*
 * Computes the CRC-32 of a save file's bytes and formats it with their length as a line of text.
 * Crc32 reads tables built once on first use, and Matches formats the line afresh and compares it
 * whole, so any difference in form fails too.
 */
#include "core/save/save_checksum.h"

#include <array>
#include <cstdio>

namespace SaveChecksum {
namespace {

// Eight tables, so the loop takes eight bytes a step.
using Tables = std::array<std::array<uint32_t, 256>, 8>;

Tables MakeTables() {
  Tables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  // t[k][i] is the effect of byte i followed by k zero bytes, each table being one zero byte
  // further than the last.
  for (uint32_t i = 0; i < 256; ++i)
    for (size_t k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  return t;
}

const Tables& T() {
  static const Tables tables = MakeTables();
  return tables;
}

}  // namespace

uint32_t Crc32(std::string_view bytes) {
  const Tables& t = T();
  uint32_t c = 0xFFFFFFFFu;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size();
  while (n >= 8) {
    // The running value is mixed into the first four bytes, which are joined one by one so that
    // the host's byte order does not matter.
    uint32_t lo = c ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    // The earliest byte has seven more behind it in the step and so takes t[7]; the last takes
    // t[0].
    c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][p[4]] ^
        t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    p += 8;
    n -= 8;
  }
  while (n-- > 0) c = t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string Text(std::string_view bytes) {
  // The longest line has 6 + 8 + 1 + 20 + 1 characters, 37 with the closing zero.
  char buf[48];
  std::snprintf(buf, sizeof buf, "crc32 %08x %zu\n", static_cast<unsigned>(Crc32(bytes)), bytes.size());
  return buf;
}

bool Matches(std::string_view bytes, std::string_view text) { return text == Text(bytes); }

}  // namespace SaveChecksum
