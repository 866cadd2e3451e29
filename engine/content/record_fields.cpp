/*
 * Turns JSON values into typed fields and reports each mismatch at its JSON path. ReadName also
 * records the name as a reference, which the link pass resolves later. RecordFields remembers the
 * keys asked for through Take and Need, and its destructor reports the rest as unknown, so every
 * accepted key must be asked for before the object goes out of scope, even one whose value is not
 * needed.
 */
#include "engine/content/record_fields.h"

#include <cmath>
#include <limits>

#include "engine/core/log.h"

namespace engine {

// The kinds of names, as problems and the link pass speak of them.
std::string_view RefKindName(RefKind kind) {
  switch (kind) {
    case RefKind::Template: return "template";
    case RefKind::Sprite: return "sprite";
    case RefKind::Sound: return "sound";
    case RefKind::Clip: return "audio clip";
    case RefKind::Animation: return "animation";
    case RefKind::Screen: return "screen";
    case RefKind::Scene: return "scene";
    case RefKind::Term: return "term";
  }
  // Reached only by a value outside the enum. With no default case above, compilers can warn when
  // a new kind lacks its name.
  return "name";
}

// The words carry their article because they end sentences such as "expected a text, found a
// number".
std::string RecordReader::Kind(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return "a number";
    case nlohmann::json::value_t::string: return "a text";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    default: return "something else";
  }
}

void RecordReader::Read(const nlohmann::json& j, const std::string& path, bool& out) {
  if (j.is_boolean()) out = j.get<bool>();
  else Problem(path, "expected true or false, found " + Kind(j));
}

// A number written as 2.0 is held as floating point and is refused, and so is 3000000000, which
// does not fit an int. On a refusal out keeps its earlier value, so a default set by the caller
// survives.
void RecordReader::Read(const nlohmann::json& j, const std::string& path, int& out) {
  if (j.is_number_integer()) {
    auto v = j.get<long long>();
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
      out = static_cast<int>(v);
      return;
    }
  } else if (j.is_number_unsigned() &&
             j.get<unsigned long long>() <= static_cast<unsigned long long>(std::numeric_limits<int>::max())) {
    out = static_cast<int>(j.get<unsigned long long>());
    return;
  }
  Problem(path, "expected a whole number within 32 bits, found " + j.dump());
}

void RecordReader::Read(const nlohmann::json& j, const std::string& path, float& out) {
  if (j.is_number()) {
    double v = j.get<double>();
    // The range is tested as a double before narrowing: 1e39 is beyond the largest float (about
    // 3.4e38), and converting it would be undefined.
    if (std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max()) {
      out = static_cast<float>(v);
      return;
    }
  }
  Problem(path, "expected a number, found " + j.dump());
}

void RecordReader::Read(const nlohmann::json& j, const std::string& path, std::string& out) {
  if (j.is_string()) out = j.get<std::string>();
  else Problem(path, "expected a text, found " + Kind(j));
}

void RecordReader::Read(const nlohmann::json& j, const std::string& path, Vec2& out) {
  // Size and element types are tested first, so the conversions below cannot throw and out is
  // never half written.
  if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
    out = {j[0].get<float>(), j[1].get<float>()};
    return;
  }
  Problem(path, "expected [x, y], found " + j.dump());
}

void RecordReader::Read(const nlohmann::json& j, const std::string& path, Color& out) {
  if (j.is_string()) {
    if (!Color::FromHex(j.get<std::string>().c_str(), out))
      Problem(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found " + j.dump());
    return;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Alpha starts at 1, so [1, 0, 0] gives an opaque red. The numbers gather here first, so a bad
    // element leaves out untouched.
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) {
        Problem(JsonPath(path, i), "expected a number, found " + Kind(j[i]));
        return;
      }
      v[i] = j[i].get<float>();
    }
    out = {v[0], v[1], v[2], v[3]};
    return;
  }
  Problem(path, "expected a colour \"#RRGGBB[AA]\" or [r, g, b, a], found " + Kind(j));
}

void RecordReader::Read(const nlohmann::json& j, const std::string& path, AnimationCurve& out) {
  std::string err;
  if (!AnimationCurve::FromJson(j, out, err)) Problem(path, err);
}

// Checks only that the value is a text. Whether the name exists cannot be known until all kinds
// have read their files, so it is recorded for the link pass.
void RecordReader::ReadName(const nlohmann::json& j, const std::string& path, RefKind kind, std::string& out) {
  if (!j.is_string()) {
    Problem(path, Str("expected the name of a ", RefKindName(kind), ", found ", Kind(j)));
    return;
  }
  out = j.get<std::string>();
  Refer(kind, out, path);
}

void RecordReader::ReadName(const nlohmann::json& j, const std::string& path, RefKind kind,
                            std::vector<std::string>& out) {
  if (!j.is_array()) {
    Problem(path, Str("expected a list of ", RefKindName(kind), " names, found ", Kind(j)));
    return;
  }
  // Sized up front so that each entry keeps its index. An element that is not a text is reported
  // and leaves an empty string in its place.
  out.assign(j.size(), {});
  for (size_t i = 0; i < j.size(); ++i) ReadName(j[i], JsonPath(path, i), kind, out[i]);
}

void RecordReader::Refer(RefKind kind, const std::string& name, const std::string& path) {
  // An empty name means no reference, and references_ is null when nobody collects them. The
  // allowance is left empty here, so the name must resolve unless it is filled in later.
  if (name.empty() || !references_) return;
  references_->push_back({kind, name, file_, path, ""});
}

void RefuseUnknownKeys(RecordReader& reader, const nlohmann::json& j, const std::string& path,
                       std::initializer_list<const char*> keys) {
  // The work happens when fields is destroyed at the end of the function: Take marks each key as
  // known, its result is ignored, and the destructor reports the others.
  RecordFields fields(reader, j, path);
  for (const char* key : keys) fields.Take(key);
}

void RefuseUnknownKeys(RecordReader& reader, const nlohmann::json& j, const std::string& path,
                       const std::set<std::string>& keys) {
  RecordFields fields(reader, j, path);
  for (const std::string& key : keys) fields.Take(key.c_str());
}

// Reports the keys that were never asked for. A value that is not an object has no keys to report.
RecordFields::~RecordFields() {
  if (!j_.is_object()) return;
  for (auto it = j_.begin(); it != j_.end(); ++it) {
    if (named_.count(it.key())) continue;
    // The generator's key is accepted only at the top of a file, where the path is empty. Deeper
    // down it is an unknown key like any other.
    if (path_.empty() && it.key() == kGeneratedByKey) {
      if (!it->is_string())
        reader_.Problem(JsonPath(path_, it.key()),
                        "expected the name of the script that writes this file, found " + RecordReader::Kind(*it));
      continue;
    }
    reader_.Problem(JsonPath(path_, it.key()), "unknown key '" + it.key() + "'");
  }
}

const nlohmann::json* RecordFields::Take(const char* key) {
  // Marked before the lookup, so asking for an optional key is enough to make it known.
  named_.insert(key);
  if (!j_.is_object()) return nullptr;
  auto it = j_.find(key);
  // The pointer leads into the JSON object itself, so it lasts only as long as that does. A key
  // whose value is null still gives a pointer; nullptr means the key is absent.
  return it == j_.end() ? nullptr : &*it;
}

const nlohmann::json* RecordFields::Need(const char* key) {
  const nlohmann::json* v = Take(key);
  // A value that is not an object also ends up here, with one missing field reported for each key
  // needed.
  if (!v) reader_.Problem(JsonPath(path_, key), "missing field");
  return v;
}

}  // namespace engine
