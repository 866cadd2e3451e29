#include "core/player/profile_keys.h"

#include <utf8proc.h>

#include <unordered_map>

#include "core/save/tank_prefs.h"
#include "core/types/enum_text.h"

const ProfileValue* ProfileKey::Value() const {
  const ProfileDictionary& d = TankPrefs::data();
  if (d.keysVersion() != version_) {
    slot_ = d.IndexOf(text_);
    version_ = d.keysVersion();
  }
  return slot_ == ProfileDictionary::npos ? nullptr : &d.entries()[slot_].value;
}

namespace ProfileKeys {
namespace {

// Keys by tank id, never dropped (a tank given another name gets its keys again), and
// in front of them a small table by the tank's address for the reads of the catalogue's
// own tanks.
std::unordered_map<std::string, TankKeys>& ById() {
  static std::unordered_map<std::string, TankKeys> keys;
  return keys;
}

struct Recent {
  const Tank* tank = nullptr;
  TankKeys* keys = nullptr;
};
std::array<Recent, 64>& RecentTanks() {
  static std::array<Recent, 64> recent;
  return recent;
}

TankKeys Make(const Tank& tank) {
  TankKeys k;
  k.made = true;
  k.id = tank.id;
  k.name = tank.name;
  k.nameLower = InvariantLower(tank.name);
  k.cards = ProfileKey(tank.id + "Cards");
  k.level = ProfileKey(tank.id + "Level");
  for (size_t i = 0; i < TankKeys::kBoosterTypes; ++i) {
    auto& b = k.boosters[i];
    b.id = k.nameLower + std::string(EnumName(static_cast<BoosterGameplayType>(i)));
    b.count = ProfileKey(b.id + "Count");
    b.level = ProfileKey(b.id + "Level");
  }
  return k;
}

// Short texts compared in place: the call to the library's compare costs more than
// the few letters of an id or a name.
bool Same(const std::string& a, const std::string& b) {
  size_t n = a.size();
  if (n != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  for (size_t i = 0; i < n; ++i)
    if (p[i] != q[i]) return false;
  return true;
}

bool MadeFor(const TankKeys& k, const Tank& tank) { return k.made && Same(k.id, tank.id) && Same(k.name, tank.name); }

}  // namespace

std::string InvariantLower(const std::string& text) {
  std::string out;
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(text.size());
  while (left > 0) {
    utf8proc_int32_t cp;
    utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
    if (n <= 0) {
      out += static_cast<char>(*p);
      ++p;
      --left;
      continue;
    }
    utf8proc_uint8_t buf[4];
    utf8proc_ssize_t m = utf8proc_encode_char(utf8proc_tolower(cp), buf);
    out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(m));
    p += n;
    left -= n;
  }
  return out;
}

const TankKeys& Of(const Tank& tank) {
  // Four places a tank may sit in, from its hashed address; a new one takes the first
  // free place, or the first place when all four are taken.
  auto& recent = RecentTanks();
  size_t home = static_cast<size_t>((reinterpret_cast<uintptr_t>(&tank) * 0x9E3779B97F4A7C15ull) >> 58);
  Recent* free = nullptr;
  for (size_t i = 0; i < 4; ++i) {
    Recent& r = recent[(home + i) % recent.size()];
    if (r.tank == &tank) {
      if (MadeFor(*r.keys, tank)) return *r.keys;
      free = &r;
      break;
    }
    if (!r.tank && !free) free = &r;
  }
  TankKeys& k = ById()[tank.id];
  if (!MadeFor(k, tank)) k = Make(tank);
  *(free ? free : &recent[home]) = {&tank, &k};
  return k;
}

}  // namespace ProfileKeys
