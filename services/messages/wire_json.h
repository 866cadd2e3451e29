// The JSON form of the server's records, one writer and one reader for all of them.
//
//   std::string body = wire::ToJson(request);          // token first, every field present
//   wire::ReadResult r = wire::Merge(replyText, reply);  // overwrite what the text names
//
// Writing follows each record's Fields list: members in that order, every field present,
// a value never set written as its type's default (0, false, "", an object of defaults,
// an empty array), enumerations as their integers, text as UTF-8 (invalid bytes become
// U+FFFD rather than failing).
//
// Reading overwrites a prepared record: each member the text names replaces the field
// of that name (a named record or list is read afresh from defaults), every other field
// keeps its prepared value, and members that name no field are ignored. A text that is
// not a JSON object, nests deeper than kMaxDepth, or gives a field a value of the wrong
// type or out of its range is refused whole: the record is left exactly as it was and
// the result says why. Integers must be JSON integers (or integral numbers) within the
// field's range; null is a wrong type.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/messages/wire_result.h"

namespace wire {

using OrderedJson = nlohmann::ordered_json;

inline constexpr int kMaxDepth = 32;

template <class T>
concept Record = requires(T& t) { T::Fields(t, [](const char*, auto&) {}); };

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// ---- Writing ------------------------------------------------------------------------

template <class T>
OrderedJson ToValue(const T& value);

template <Record T>
OrderedJson ToObject(const T& record) {
  OrderedJson out = OrderedJson::object();
  T::Fields(record, [&out](const char* name, const auto& field) { out[name] = ToValue(field); });
  return out;
}

template <class T>
OrderedJson ToValue(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return OrderedJson(value);
  } else if constexpr (std::is_enum_v<T>) {
    return OrderedJson(static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_integral_v<T>) {
    return OrderedJson(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return OrderedJson(value);
  } else if constexpr (IsVector<T>::value) {
    OrderedJson out = OrderedJson::array();
    for (const auto& item : value) out.push_back(ToValue(item));
    return out;
  } else {
    static_assert(Record<T>, "a wire field is a number, bool, text, enum, record or list");
    return ToObject(value);
  }
}

// The UTF-8 text of a record's JSON object.
std::string Dump(const OrderedJson& value);

template <Record T>
std::string ToJson(const T& record) {
  return Dump(ToObject(record));
}

// ---- Reading ------------------------------------------------------------------------

// JSON pointers name the member a problem is at ("/mailbox/1/reward/amount"), as the
// game's content checks do; "" is the whole text.
std::string PointerTo(const std::string& parent, std::string_view key);
std::string PointerTo(const std::string& parent, size_t index);

class Reader {
 public:
  template <class T>
  bool Read(const nlohmann::json& in, T& out, const std::string& path);

  template <Record T>
  bool ReadMembers(const nlohmann::json& in, T& record, const std::string& path) {
    if (!in.is_object()) return Fail(path, "expected an object");
    bool ok = true;
    T::Fields(record, [&](const char* name, auto& field) {
      if (!ok) return;
      auto it = in.find(name);
      if (it == in.end()) return;
      std::remove_reference_t<decltype(field)> value{};
      if (!Read(*it, value, PointerTo(path, name))) {
        ok = false;
        return;
      }
      field = std::move(value);
    });
    return ok;
  }

  const std::string& error() const { return error_; }

 private:
  bool Fail(const std::string& path, const char* what) {
    error_ = (path.empty() ? std::string("the reply") : path) + ": " + what;
    return false;
  }
  template <class I>
  bool ReadInteger(const nlohmann::json& in, I& out, const std::string& path);

  std::string error_;
};

template <class I>
bool Reader::ReadInteger(const nlohmann::json& in, I& out, const std::string& path) {
  using Limits = std::numeric_limits<I>;
  if (in.is_number_unsigned()) {
    uint64_t v = in.get<uint64_t>();
    if (v > static_cast<uint64_t>(Limits::max())) return Fail(path, "number out of range");
    out = static_cast<I>(v);
    return true;
  }
  if (in.is_number_integer()) {
    int64_t v = in.get<int64_t>();
    if constexpr (std::is_unsigned_v<I>) {
      if (v < 0) return Fail(path, "number out of range");
      if (static_cast<uint64_t>(v) > static_cast<uint64_t>(Limits::max())) return Fail(path, "number out of range");
    } else {
      if (v < static_cast<int64_t>(Limits::min()) || v > static_cast<int64_t>(Limits::max()))
        return Fail(path, "number out of range");
    }
    out = static_cast<I>(v);
    return true;
  }
  if (in.is_number_float()) {
    double d = in.get<double>();
    // Limits::max() of 64-bit types is not exactly a double: compare below 2^63 / 2^64.
    double hi = std::ldexp(1.0, Limits::digits);
    double lo = std::is_signed_v<I> ? -hi : 0.0;
    if (!std::isfinite(d) || d != std::trunc(d) || d < lo || d >= hi) return Fail(path, "expected a whole number");
    out = static_cast<I>(d);
    return true;
  }
  return Fail(path, "expected a whole number");
}

template <class T>
bool Reader::Read(const nlohmann::json& in, T& out, const std::string& path) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!in.is_boolean()) return Fail(path, "expected true or false");
    out = in.get<bool>();
    return true;
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> v{};
    if (!ReadInteger(in, v, path)) return false;
    out = static_cast<T>(v);
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    return ReadInteger(in, out, path);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!in.is_string()) return Fail(path, "expected a text");
    out = in.get_ref<const std::string&>();
    return true;
  } else if constexpr (IsVector<T>::value) {
    if (!in.is_array()) return Fail(path, "expected a list");
    T items;
    items.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
      typename T::value_type item{};
      if (!Read(in[i], item, PointerTo(path, i))) return false;
      items.push_back(std::move(item));
    }
    out = std::move(items);
    return true;
  } else {
    static_assert(Record<T>, "a wire field is a number, bool, text, enum, record or list");
    T fresh{};
    if (!ReadMembers(in, fresh, path)) return false;
    out = std::move(fresh);
    return true;
  }
}

// Parses text as JSON, refusing texts that nest deeper than kMaxDepth. False with a
// reason when it is not JSON.
bool Parse(std::string_view text, nlohmann::json& out, std::string& error);

// Overwrites the record's fields from the members the text names (see the top of this
// file); on any problem the record is left unchanged.
template <Record T>
ReadResult Merge(std::string_view text, T& record) {
  nlohmann::json parsed;
  ReadResult result;
  if (!Parse(text, parsed, result.error)) {
    result.ok = false;
    return result;
  }
  if (!parsed.is_object()) {
    result.ok = false;
    result.error = "the reply is not a JSON object";
    return result;
  }
  T copy = record;
  Reader reader;
  if (!reader.ReadMembers(parsed, copy, "")) {
    result.ok = false;
    result.error = reader.error();
    return result;
  }
  record = std::move(copy);
  return result;
}

}  // namespace wire
