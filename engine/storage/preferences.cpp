/*
 * Keeps integers and strings in one process-wide JSON object backed by a file. Every accessor
 * first passes through EnsureLoaded, so the file is read on first use and needs no start-up call.
 * Setters and deletes change only memory and raise a dirty flag; Flush or Save then writes the
 * whole object.
 */
#include "engine/storage/preferences.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/filesystem.h"

namespace engine {
namespace {

struct PrefsState {
  nlohmann::json values = nlohmann::json::object();
  bool loaded = false;
  bool dirty = false;
  int retryCountdown = 0;  // frames to wait before retrying a failed write
};

PrefsState& P() {
  static PrefsState s;
  return s;
}

void EnsureLoaded() {
  PrefsState& s = P();
  if (s.loaded) return;
  // Set before the read, so a missing or unreadable file is tried once and not again on every
  // access.
  s.loaded = true;
  s.values = nlohmann::json::object();
  if (!Files::Exists(Prefs::kFileName)) return;
  std::string text;
  IoResult r = Files::Read(Prefs::kFileName, text);
  if (!r.ok) {
    Log::Error("Preferences: " + r.message + "; starting empty");
    return;
  }
  // The false argument turns parse exceptions off; bad text comes back as a discarded value, which
  // the next test catches.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Error("Preferences: prefs.json is torn or corrupt; starting empty (kept as prefs.json.corrupt)");
    Files::Write(std::string(Prefs::kFileName) + ".corrupt", text);
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const auto& v = it.value();
    if (v.is_number_integer() || v.is_string()) s.values[it.key()] = v;
    else Log::Warning("Preferences: dropped key '" + it.key() + "' with a value that is not a number or text");
  }
}

}  // namespace

int Prefs::GetInt(const std::string& key, int defaultValue) {
  EnsureLoaded();
  auto it = P().values.find(key);
  if (it == P().values.end() || !it->is_number_integer()) return defaultValue;
  int64_t v = it->get<int64_t>();
  // JSON integers may need 64 bits: a stored 3000000000 yields the default, not a wrapped negative
  // number.
  if (v < INT32_MIN || v > INT32_MAX) return defaultValue;
  return static_cast<int>(v);
}

void Prefs::SetInt(const std::string& key, int value) {
  EnsureLoaded();
  // For a new key, operator[] adds a null entry. Null fails the type test below, so even a first
  // value of 0 is stored and marks the data dirty.
  auto& slot = P().values[key];
  if (slot.is_number_integer() && slot.get<int64_t>() == value) return;
  slot = value;
  P().dirty = true;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
  EnsureLoaded();
  auto it = P().values.find(key);
  if (it == P().values.end() || !it->is_string()) return defaultValue;
  return it->get<std::string>();
}

void Prefs::SetString(const std::string& key, const std::string& value) {
  EnsureLoaded();
  auto& slot = P().values[key];
  if (slot.is_string() && slot.get_ref<const std::string&>() == value) return;
  slot = value;
  P().dirty = true;
}

bool Prefs::HasKey(const std::string& key) {
  EnsureLoaded();
  return P().values.contains(key);
}

void Prefs::DeleteKey(const std::string& key) {
  EnsureLoaded();
  if (P().values.erase(key) > 0) P().dirty = true;
}

void Prefs::DeleteAll() {
  EnsureLoaded();
  P().values = nlohmann::json::object();
  P().dirty = true;
}

int Prefs::Count() {
  EnsureLoaded();
  return static_cast<int>(P().values.size());
}

// Writes even when nothing is dirty. On failure the dirty flag keeps its value, so Flush can try
// again.
bool Prefs::Save() {
  EnsureLoaded();
  IoResult r = Files::WriteAtomic(kFileName, P().values.dump(1));
  if (!r.ok) {
    Log::Error("Preferences: " + r.message);
    return false;
  }
  P().dirty = false;
  P().retryCountdown = 0;
  return true;
}

void Prefs::Flush() {
  PrefsState& s = P();
  // Testing loaded here, without EnsureLoaded, keeps an idle Flush from reading the file.
  if (!s.loaded || !s.dirty) return;
  // After a failed write (a full disk) retry about every two seconds, not every frame.
  if (s.retryCountdown > 0) {
    --s.retryCountdown;
    return;
  }
  if (!Save()) s.retryCountdown = 120;
}

// Drops unsaved changes; the file itself is read at the next access.
void Prefs::Reload() {
  P().loaded = false;
  P().dirty = false;
  P().values = nlohmann::json::object();
}

}  // namespace engine
