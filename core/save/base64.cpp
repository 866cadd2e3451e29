/*
 * Turns bytes into Base64 text and back. Encode takes three bytes at a time as one 24-bit number
 * and cuts it into four 6-bit alphabet positions; Decode reverses this through Value. Decode
 * builds its result apart and hands it over at the end, so out is unchanged on failure.
 */
#include "core/save/base64.h"

#include <cctype>

namespace Base64 {
namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
int Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string Encode(std::string_view in) {
  std::string out;
  // Each started group of three bytes gives four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((in.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    // "Man" is 0x4D616E, which splits into 19, 22, 5 and 46: "TWFu". The casts keep bytes from
    // 0x80 up from being sign-extended over their neighbours.
    uint32_t v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                 static_cast<unsigned char>(in[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (i < in.size()) {
    // One or two bytes are left, and the missing ones count as zero bits: "M" gives 19 and 16, so
    // "TQ==".
    uint32_t v = static_cast<unsigned char>(in[i]) << 16;
    if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < in.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool Decode(std::string_view text, std::string& out) {
  // Surrounding white space is tolerated, as the stored form may end in a newline.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  if (text.size() % 4 != 0) return false;
  size_t pads = 0;
  while (pads < text.size() && text[text.size() - 1 - pads] == '=') ++pads;
  if (pads > 2) return false;
  std::string result;
  result.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k) {
      char c = text[i + k];
      int d;
      if (c == '=') {
        // Padding is accepted only in the run counted at the end of the text.
        if (i + k < text.size() - pads) return false;
        d = 0;
      } else {
        d = Value(c);
        if (d < 0) return false;
      }
      v = (v << 6) | static_cast<uint32_t>(d);
    }
    result += static_cast<char>((v >> 16) & 0xFF);
    // Each pad drops one byte of the last group, so "TQ==" gives one byte and "TWE=" two.
    if (i + 4 < text.size() || pads < 2) result += static_cast<char>((v >> 8) & 0xFF);
    if (i + 4 < text.size() || pads < 1) result += static_cast<char>(v & 0xFF);
  }
  out = std::move(result);
  return true;
}

}  // namespace Base64
