/*
 * Reads the stored identifier, checks its form and replaces it when it is missing or malformed. A
 * new one is returned after it has been stored, so callers do not receive an id that the next run
 * could not find.
 */
#include "engine/storage/device_id.h"

#include <random>

#include "engine/core/log.h"
#include "engine/storage/filesystem.h"

namespace engine {
namespace {

// Uppercase digits are refused too, matching what NewId writes.
bool WellFormed(const std::string& id) {
  if (id.size() != 32) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string NewId() {
  std::random_device source;
  static const char* hex = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 4; ++i) {  // 128 bits
    uint32_t bits = source();
    // Lowest byte first: 0x12345678 becomes "78563412". Four draws of eight digits make the 32
    // that WellFormed expects.
    for (int n = 0; n < 4; ++n, bits >>= 8) {
      id += hex[(bits >> 4) & 15];
      id += hex[bits & 15];
    }
  }
  return id;
}

}  // namespace

std::string DeviceId::Get() {
  std::string stored;
  if (Files::Exists(kFileName) && Files::Read(kFileName, stored).ok) {
    while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r')) stored.pop_back();
    if (WellFormed(stored)) {
      Log::AddSecret(stored);
      return stored;
    }
    Log::Warning("Device id: the stored identifier is malformed; a new one is made");
  }
  std::string id = NewId();
  IoResult r = Files::WriteAtomicOwnerOnly(kFileName, id);
  if (!r.ok) {
    Log::Error("Device id: could not be stored (" + r.message + ")");
    return {};
  }
  Log::AddSecret(id);
  return id;
}

}  // namespace engine
