// Member names of the game's enums as texts, both ways. Profile keys, analytics and the
// tuning catalogue spell enum values by their member names ("chestProgress" + "Pvp",
// "rarity": "Rare"), so every shared enum lists its members once, in an EnumText
// specialisation:
//
//   template <> struct EnumText<Rarity> {
//     static constexpr std::pair<Rarity, std::string_view> entries[] = {{Rarity::Lite, "Lite"}, ...};
//   };
//
// Names compare exactly (case matters), as stored keys do.
#pragma once

#include <string>
#include <string_view>
#include <utility>

template <typename E>
struct EnumText;  // specialised next to each enum

// The member name of a value; "" for a value that has no member.
template <typename E>
std::string_view EnumName(E value) {
  for (const auto& [v, name] : EnumText<E>::entries)
    if (v == value) return name;
  return {};
}

// The value whose member name is exactly text; false (out unchanged) when none is.
template <typename E>
bool EnumFromName(std::string_view text, E& out) {
  for (const auto& [v, name] : EnumText<E>::entries)
    if (name == text) {
      out = v;
      return true;
    }
  return false;
}

// Every member name, in declaration order, joined by ", " (for error messages).
template <typename E>
std::string EnumNameList() {
  std::string out;
  for (const auto& [v, name] : EnumText<E>::entries) {
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out;
}
