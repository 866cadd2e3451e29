// The schema reader of content files: each record type declares its fields once,
//
//   void Describe(RecordFields& f, CoinPack& v) {
//     f.Required("name", v.name).Required("coinAmount", v.coinAmount).Optional("gemPrice", v.gemPrice)
//      .Optional("icon", v.icon, RefKind::Sprite);
//   }
//
// and that one declaration both reads the record and checks it. Required fields must
// be present, Optional ones keep the record's default when left out, and a key the
// schema does not name is refused with its path (it is usually a typo). A field given
// a RefKind is a name of other content: read as text (an empty one is unset) and
// recorded for the link pass. Vectors are [x, y], colours "#RRGGBB[AA]" or
// [r, g, b, a], curves [[time, value, in, out], ...]. Every problem is collected with
// its file and JSON path, and reading goes on to find the rest.
//
// A file's root object may also carry "generatedBy", the text naming the script that
// writes the file (scripts/make_tanks.py, ...); it is no field of any record.
//
// Other value types join by an overload found next to them:
//   void ReadRecordValue(RecordReader& r, const nlohmann::json& j, const std::string& path, T& out);
// (the game's enums, written by member name, and its ranges come this way).
#pragma once

#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/content/content_problem.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"

namespace engine {

class RecordFields;

// The root key of a generated file that names the script writing it.
inline constexpr const char* kGeneratedByKey = "generatedBy";

class RecordReader {
 public:
  // References go to `references` when given (the link pass reads them from there).
  RecordReader(std::string file, std::vector<ContentProblem>& problems,
               std::vector<ContentReference>* references = nullptr)
      : file_(std::move(file)), problems_(problems), references_(references) {}

  const std::string& file() const { return file_; }
  void Problem(const std::string& path, const std::string& message) { problems_.push_back({file_, path, message}); }
  size_t ProblemCount() const { return problems_.size(); }

  void Read(const nlohmann::json& j, const std::string& path, bool& out);
  void Read(const nlohmann::json& j, const std::string& path, int& out);
  void Read(const nlohmann::json& j, const std::string& path, float& out);
  void Read(const nlohmann::json& j, const std::string& path, std::string& out);
  void Read(const nlohmann::json& j, const std::string& path, Vec2& out);
  void Read(const nlohmann::json& j, const std::string& path, Color& out);
  void Read(const nlohmann::json& j, const std::string& path, AnimationCurve& out);

  template <typename T>
  void Read(const nlohmann::json& j, const std::string& path, std::vector<T>& out) {
    if (!j.is_array()) {
      Problem(path, "expected a list, found " + Kind(j));
      return;
    }
    out.assign(j.size(), T{});
    for (size_t i = 0; i < j.size(); ++i) Read(j[i], JsonPath(path, i), out[i]);
  }

  // Types with a ReadRecordValue overload; records through their Describe.
  template <typename T>
  void Read(const nlohmann::json& j, const std::string& path, T& out);

  // A name of other content, recorded for the link pass; "" is unset.
  void ReadName(const nlohmann::json& j, const std::string& path, RefKind kind, std::string& out);
  void ReadName(const nlohmann::json& j, const std::string& path, RefKind kind, std::vector<std::string>& out);
  void Refer(RefKind kind, const std::string& name, const std::string& path);

  static std::string Kind(const nlohmann::json& j);

 private:
  std::string file_;
  std::vector<ContentProblem>& problems_;
  std::vector<ContentReference>* references_;
};

// The fields of one JSON object.
class RecordFields {
 public:
  RecordFields(RecordReader& reader, const nlohmann::json& j, std::string path)
      : reader_(reader), j_(j), path_(std::move(path)) {}
  RecordFields(const RecordFields&) = delete;
  RecordFields& operator=(const RecordFields&) = delete;
  // Reports every key that nothing named. A caller that counts problems counts them
  // after this (the fields in a scope of their own).
  ~RecordFields();

  template <typename T>
  RecordFields& Required(const char* key, T& out) {
    if (const nlohmann::json* v = Need(key)) reader_.Read(*v, JsonPath(path_, key), out);
    return *this;
  }
  template <typename T>
  RecordFields& Optional(const char* key, T& out) {
    if (const nlohmann::json* v = Take(key)) reader_.Read(*v, JsonPath(path_, key), out);
    return *this;
  }
  // Names of other content (a text, or a list of texts for a vector).
  template <typename T>
  RecordFields& Required(const char* key, T& out, RefKind kind) {
    if (const nlohmann::json* v = Need(key)) reader_.ReadName(*v, JsonPath(path_, key), kind, out);
    return *this;
  }
  template <typename T>
  RecordFields& Optional(const char* key, T& out, RefKind kind) {
    if (const nlohmann::json* v = Take(key)) reader_.ReadName(*v, JsonPath(path_, key), kind, out);
    return *this;
  }
  // The value of a key that the caller reads itself (nullptr when absent); the key
  // counts as known.
  const nlohmann::json* Take(const char* key);
  // The same for a key that must be present (a problem when it is not).
  const nlohmann::json* Need(const char* key);

  RecordReader& reader() { return reader_; }
  const std::string& path() const { return path_; }
  const nlohmann::json& json() const { return j_; }

 private:
  RecordReader& reader_;
  const nlohmann::json& j_;
  std::string path_;
  std::set<std::string, std::less<>> named_;
};

template <typename T>
void RecordReader::Read(const nlohmann::json& j, const std::string& path, T& out) {
  if constexpr (requires { ReadRecordValue(*this, j, path, out); }) {
    ReadRecordValue(*this, j, path, out);
  } else {
    static_assert(!std::is_enum_v<T>, "an enum field needs a ReadRecordValue overload that knows its names");
    if (!j.is_object()) {
      Problem(path, "expected an object, found " + Kind(j));
      return;
    }
    RecordFields fields(*this, j, path);
    Describe(fields, out);
  }
}

// The schema of an object whose keys its reader takes one by one: every key not in
// `keys` is refused with its path, as RecordFields refuses it.
void RefuseUnknownKeys(RecordReader& reader, const nlohmann::json& j, const std::string& path,
                       std::initializer_list<const char*> keys);
void RefuseUnknownKeys(RecordReader& reader, const nlohmann::json& j, const std::string& path,
                       const std::set<std::string>& keys);

// Reads a whole file's root record: a problem when the root is not an object.
template <typename T>
bool ReadRecord(RecordReader& reader, const nlohmann::json& j, T& out) {
  size_t before = reader.ProblemCount();
  reader.Read(j, "", out);
  return reader.ProblemCount() == before;
}

}  // namespace engine
