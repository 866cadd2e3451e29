/*
 * Keeps the profile's entries in a vector, in the order of their first writing, with a hash map
 * from each key to its position there. Set, Remove and Clear change both together, and the lookups
 * go through the map. The integer readers share ParseInt32, so a number stored as text reads like
 * a stored integer.
 */
#include "core/save/profile_dictionary.h"

#include <atomic>
#include <cctype>
#include <charconv>

bool operator==(const ProfileDictionary::Entry& a, const ProfileDictionary::Entry& b) {
  return a.key == b.key && a.value == b.value;
}

void ProfileDictionary::KeysChanged() {
  // One counter serves all dictionaries, so two of them never draw the same number. It is raised
  // before use, which leaves 0 to a dictionary whose keys never changed.
  static std::atomic<uint64_t> versions{0};
  keysVersion_ = ++versions;
}

void ProfileDictionary::Set(const std::string& key, ProfileValue value) {
  auto it = index_.find(key);
  if (it != index_.end()) {
    // An existing key keeps its position and the version stays, as only the value changes.
    entries_[it->second].value = std::move(value);
    return;
  }
  index_.emplace(key, entries_.size());
  entries_.push_back({key, std::move(value)});
  KeysChanged();
}

// The pointer leads into the vector, so adding or removing keys can leave it dangling.
const ProfileValue* ProfileDictionary::Find(const std::string& key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second].value;
}

size_t ProfileDictionary::IndexOf(const std::string& key) const {
  auto it = index_.find(key);
  return it == index_.end() ? npos : it->second;
}

bool ProfileDictionary::Remove(const std::string& key) {
  auto it = index_.find(key);
  if (it == index_.end()) return false;
  size_t at = it->second;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
  index_.erase(it);
  // Entries behind the gap moved down by one: with keys at 0, 1 and 2, removing the first turns 1
  // and 2 into 0 and 1.
  for (auto& [k, i] : index_)
    if (i > at) --i;
  KeysChanged();
  return true;
}

void ProfileDictionary::Clear() {
  entries_.clear();
  index_.clear();
  KeysChanged();
}

bool ParseInt32(const std::string& text, int32_t& out) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  if (b == e) return false;
  const char* first = text.data() + b;
  // from_chars takes a minus sign but no plus sign.
  if (*first == '+') ++first;
  int32_t v = 0;
  auto [p, ec] = std::from_chars(first, text.data() + e, v);
  // The number must reach the end of the trimmed text, so "12a" fails, as does 2147483648, which
  // is over the range. out is then left alone.
  if (ec != std::errc() || p != text.data() + e) return false;
  out = v;
  return true;
}

int32_t ProfileInt(const ProfileValue* v, int32_t defaultValue) {
  if (!v) return defaultValue;
  if (v->isInt) return v->intValue;
  int32_t parsed;
  return ParseInt32(v->text, parsed) ? parsed : defaultValue;
}

int32_t ProfileDictionary::GetInt(const std::string& key, int32_t defaultValue) const {
  return ProfileInt(Find(key), defaultValue);
}

std::string ProfileDictionary::GetString(const std::string& key, const std::string& defaultValue) const {
  const ProfileValue* v = Find(key);
  // A stored integer is not turned into text; it gives the default.
  if (!v || v->isInt || v->text.empty()) return defaultValue;
  return v->text;
}
