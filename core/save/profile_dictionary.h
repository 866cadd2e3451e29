// The player profile: text keys to values that are a 32-bit integer or a text, kept in
// the order the keys were first written (the save file lists them in that order).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct ProfileValue {
  bool isInt = true;
  int32_t intValue = 0;
  std::string text;

  static ProfileValue Int(int32_t v) { return {true, v, {}}; }
  static ProfileValue Text(std::string s) { return {false, 0, std::move(s)}; }
  bool operator==(const ProfileValue&) const = default;
};

class ProfileDictionary {
 public:
  struct Entry {
    std::string key;
    ProfileValue value;
  };

  static constexpr size_t npos = static_cast<size_t>(-1);

  void Set(const std::string& key, ProfileValue value);
  const ProfileValue* Find(const std::string& key) const;
  // Where the key sits in entries(), or npos.
  size_t IndexOf(const std::string& key) const;
  // Moves on whenever a key is added or removed, never to a number another dictionary
  // had (a copy keeps its original's): positions and absences read from entries() hold
  // while it stays the same. Changing a value leaves it.
  uint64_t keysVersion() const { return keysVersion_; }
  bool Contains(const std::string& key) const { return Find(key) != nullptr; }
  bool Remove(const std::string& key);
  void Clear();
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const std::vector<Entry>& entries() const { return entries_; }
  bool operator==(const ProfileDictionary& o) const { return entries_ == o.entries_; }

  // The integer under key: a stored text is read as a decimal whole number; a missing
  // key, or a text that is not a 32-bit whole number, gives defaultValue.
  int32_t GetInt(const std::string& key, int32_t defaultValue) const;
  // The stored text when present and not empty; otherwise defaultValue.
  std::string GetString(const std::string& key, const std::string& defaultValue) const;

 private:
  void KeysChanged();

  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t> index_;
  uint64_t keysVersion_ = 0;
};

// A value read as an integer, as GetInt reads it: a text is read as a decimal whole
// number; no value, or a text that is not a 32-bit whole number, gives defaultValue.
int32_t ProfileInt(const ProfileValue* value, int32_t defaultValue);

bool operator==(const ProfileDictionary::Entry& a, const ProfileDictionary::Entry& b);

// Reads a decimal whole number (optional sign, surrounding white space allowed) that fits
// in 32 bits.
bool ParseInt32(const std::string& text, int32_t& out);
