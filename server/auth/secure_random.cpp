#include "server/auth/secure_random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace server {
namespace {

void Fill(uint8_t* out, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t got = getrandom(out + done, n - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Without the system generator no token can be safe: stop instead of issuing weak ones.
      std::abort();
    }
    done += static_cast<size_t>(got);
  }
}

}  // namespace

std::string RandomHex(size_t bytes) {
  std::vector<uint8_t> raw(bytes);
  Fill(raw.data(), raw.size());
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(bytes * 2);
  for (uint8_t b : raw) {
    out.push_back(hex[b >> 4]);
    out.push_back(hex[b & 0xf]);
  }
  return out;
}

std::string RandomShortId(size_t length) {
  static constexpr char kAlphabet[] = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";  // 31 characters
  constexpr unsigned kSize = sizeof(kAlphabet) - 1;
  std::string out;
  while (out.size() < length) {
    uint8_t b;
    Fill(&b, 1);
    if (b >= 256 / kSize * kSize) continue;  // no bias toward the first letters
    out.push_back(kAlphabet[b % kSize]);
  }
  return out;
}

}  // namespace server
