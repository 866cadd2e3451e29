// Profile keys made once and read without building or hashing their text.
//
// A ProfileKey keeps its text and where the profile dictionary holds it; a read checks
// the dictionary's key version (which moves only when keys are added or removed) and
// goes straight to the entry, or finds the key again by its hash when the version
// moved. TankKeys are the keys the profile reads per tank and per booster of a tank
// (cards, levels, booster ids), made the first time a tank is asked for and kept while
// the tank keeps its id and name. Reads answer exactly what TankPrefs::GetInt answers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/catalogue/catalogue_records.h"
#include "core/save/profile_dictionary.h"
#include "core/types/shared_types.h"

class ProfileKey {
 public:
  ProfileKey() = default;
  explicit ProfileKey(std::string text) : text_(std::move(text)) {}

  const std::string& text() const { return text_; }
  int GetInt(int defaultValue) const { return ProfileInt(Value(), defaultValue); }
  bool Exists() const { return Value() != nullptr; }

 private:
  const ProfileValue* Value() const;

  std::string text_;
  mutable uint64_t version_ = UINT64_MAX;
  mutable size_t slot_ = ProfileDictionary::npos;
};

struct TankKeys {
  static constexpr size_t kBoosterTypes = 8;  // BoosterGameplayType None..Napalm

  struct BoosterKeys {
    std::string id;  // the tank's name in lower case and the type's name: "cobraAirstrike"
    ProfileKey count, level;
  };

  bool made = false;
  std::string id, name;   // of the tank they were made for
  std::string nameLower;  // the stem of its booster ids
  ProfileKey cards, level;
  std::array<BoosterKeys, kBoosterTypes> boosters;

  // The keys of a booster type; nullptr for a value outside the enumeration.
  const BoosterKeys* Booster(BoosterGameplayType type) const {
    size_t i = static_cast<size_t>(type);
    return i < kBoosterTypes ? &boosters[i] : nullptr;
  }
};

namespace ProfileKeys {
// The keys of a tank (made on first use, again when its id or name changed).
const TankKeys& Of(const Tank& tank);
// Lower-cases every code point the way the invariant culture does; bytes that are not
// UTF-8 are kept as they are.
std::string InvariantLower(const std::string& text);
}  // namespace ProfileKeys
