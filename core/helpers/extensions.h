// Conversions and small helpers the whole game shares.
//
// Dates: DateTimeToString and DateTimeTryParse are the only writer and reader of dates
// stored as text, always in the invariant form "MM/dd/yyyy HH:mm:ss" (24-hour clock,
// whole seconds). A stored text that does not read exactly in that form counts as no
// date. Also: the short time-span text of timers, Base64 of texts, 2D and 3D vector
// helpers, random picks from collections and the parent search of scene objects.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/helpers/date_time.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/scene/game_object.h"

class Extensions {
 public:
  // ---- Dates and texts ---------------------------------------------------------------
  static constexpr const char* kInvariantDateFormat = "MM/dd/yyyy HH:mm:ss";

  // The date the text gives when read exactly as "MM/dd/yyyy HH:mm:ss", else
  // defaultValue. The date read has the unspecified kind.
  static DateTime DateTimeParse(std::string_view serialized, DateTime defaultValue);
  static DateTime ToInvariantDateTime(std::string_view serialized, DateTime defaultValue) {
    return DateTimeParse(serialized, defaultValue);
  }
  // dt = DateTimeParse(serialized, DateTime::MaxValue()); true when dt is not that maximum.
  static bool DateTimeTryParse(std::string_view serialized, DateTime& dt);
  static std::string DateTimeToString(DateTime dt);
  static std::string ToInvariantString(DateTime dt) { return DateTimeToString(dt); }
  static std::string ToString(DateTime dt) { return DateTimeToString(dt); }

  // Timer text such as "2d 5h", "5h 30m", "12h", "1m 30s", "2m" or " 45s", with the
  // localized unit words "ShortTimeDays", "ShortTimeHours", "ShortTimeMinutes" and
  // "ShortTimeSeconds" (d, h, m, s where a term is missing). Zero or negative: "".
  static std::string ToShortString(TimeSpan ts);

  // The absolute difference of the two dates in seconds, with fractions.
  static double DiffSeconds(DateTime dt, DateTime other);
  static int GetWeekInvariant(DateTime dt, DayOfWeek firstDayOfWeek);

  // Standard Base64 ("+", "/", "=" padding) of the text's bytes.
  static std::string ToBase64(std::string_view input);
  // The UTF-8 text of the decoded bytes, invalid sequences replaced by U+FFFD. White
  // space around the text is skipped. Empty when the input is not Base64 (a character
  // outside the alphabet, a bad length or misplaced padding).
  static std::optional<std::string> FromBase64(std::string_view input);

  static void CopyToClipboard(const std::string& str);

  // ---- Vectors -------------------------------------------------------------------------
  static engine::Vec2 ToVector2(engine::Vec3 v) { return {v.x, v.y}; }
  static std::vector<engine::Vec2> ToVector2List(const std::vector<engine::Vec3>& list);
  static bool IsPositiveInfinity(engine::Vec2 v);
  static bool IsNegativeInfinity(engine::Vec2 v);
  // input with x clamped into [min.x, max.x] when x is set, y into [min.y, max.y] when y is.
  static engine::Vec2 Clamp(engine::Vec2 input, engine::Vec2 min, engine::Vec2 max, bool x, bool y);
  // Turned counter-clockwise by deg degrees.
  static engine::Vec2 Rotate(engine::Vec2 input, float deg);
  static engine::Vec2 Replace(engine::Vec2 input, std::optional<float> x = {}, std::optional<float> y = {});
  static engine::Vec3 Replace(engine::Vec3 input, std::optional<float> x = {}, std::optional<float> y = {},
                              std::optional<float> z = {});

  // ---- Collections ---------------------------------------------------------------------
  // The element at a uniformly drawn index, from the engine's generator. An empty
  // collection has none: that logs an error and gives a default value.
  template <typename T>
  static T Random(std::span<const T> items) {
    if (items.empty()) {
      engine::Log::Error("Extensions.Random: the collection is empty");
      return T{};
    }
    return items[static_cast<size_t>(engine::Random::Gameplay().Range(0, static_cast<int>(items.size())))];
  }
  template <typename T>
  static T Random(const std::vector<T>& items) { return Random(std::span<const T>(items)); }
  template <typename T, size_t N>
  static T Random(const std::array<T, N>& items) { return Random(std::span<const T>(items)); }

  // Removes and returns the element at a uniformly drawn position of the set's order;
  // a default value (and nothing removed) for an empty set.
  template <typename T>
  static T RemoveRandom(std::unordered_set<T>& set) {
    if (set.empty()) return T{};
    auto it = set.begin();
    std::advance(it, engine::Random::Gameplay().Range(0, static_cast<int>(set.size())));
    T value = std::move(*it);
    set.erase(it);
    return value;
  }

  // Fisher–Yates, in place, with a generator of its own for each call, seeded from one
  // draw of the gameplay stream: a run replays from its seed, shuffles included.
  template <typename List>
  static void Shuffle(List& list) {
    std::mt19937_64 rng = NewShuffleGenerator();
    for (size_t i = list.size(); i > 1; --i) {
      size_t j = std::uniform_int_distribution<size_t>(0, i - 1)(rng);
      using std::swap;
      swap(list[i - 1], list[j]);
    }
  }

  // Moves the elements at [offset, size) to the front and clears the last offset
  // elements to their default value; returns the same array. An offset of 0 or less
  // changes nothing and logs an error; one beyond the size clears everything (logged).
  template <typename Array>
  static Array& Shift(Array& array, int offset) {
    if (offset <= 0) {
      engine::Log::Error("Implement Array.UnShift() and use that instead.");
      return array;
    }
    size_t n = std::size(array);
    size_t by = static_cast<size_t>(offset);
    if (by > n) {
      engine::Log::Error(engine::Str("Extensions.Shift: offset ", offset, " is beyond the array's ", n, " elements"));
      by = n;
    }
    auto first = std::begin(array);
    std::move(first + static_cast<std::ptrdiff_t>(by), std::end(array), first);
    std::fill(first + static_cast<std::ptrdiff_t>(n - by), std::end(array), typename std::decay_t<decltype(*first)>{});
    return array;
  }

  template <typename T, size_t N>
  static std::vector<T> ToList(const std::array<T, N>& array) { return std::vector<T>(array.begin(), array.end()); }
  template <typename T>
  static std::vector<T> ToList(std::span<const T> array) { return std::vector<T>(array.begin(), array.end()); }

  template <typename Range, typename T>
  static bool Contains(const Range& haystack, const T& needle) {
    return std::find(std::begin(haystack), std::end(haystack), needle) != std::end(haystack);
  }

  // Looks at root's parent: its component T when it has one; otherwise, while depth is
  // above 0 and the parent's layer is in layerMask, the same search from the parent with
  // one less depth. Null for an object without a parent.
  template <typename T>
  static T* GetComponentInParents(const engine::GameObject& root, int depth, int layerMask) {
    const engine::GameObject* current = &root;
    for (;;) {
      engine::Transform* parentTransform = current->transform().parent();
      if (!parentTransform) return nullptr;
      engine::GameObject& parent = parentTransform->gameObject();
      if (T* found = parent.GetComponent<T>()) return found;
      if (depth == 0 || !LayerInMask(parent.layer(), layerMask)) return nullptr;
      --depth;
      current = &parent;
    }
  }

 private:
  static bool LayerInMask(int layer, int mask) { return layer >= 0 && layer < 32 && ((mask >> layer) & 1) != 0; }
  static std::mt19937_64 NewShuffleGenerator();
};
