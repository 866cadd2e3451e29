// Reads catalogue records from JSON by a schema declared once per record type:
//
//   void Describe(RecordFields& f, CoinPack& v) {
//     f.Required("name", v.name).Required("coinAmount", v.coinAmount).Optional("gemPrice", v.gemPrice);
//   }
//
// Required fields must be present, Optional ones keep the record's default when left
// out, and a key the schema does not name is reported (it is usually a typo). Enums are
// written as member names ("Rare"), ranges as [min, max], vectors as [x, y], colours as
// "#RRGGBB[AA]" or [r, g, b, a], curves as [[time, value, in, out], ...]. Every problem
// is collected with its file and JSON path; reading goes on to find the rest.
#pragma once

#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/helpers/min_max.h"
#include "core/types/enum_text.h"
#include "engine/content/content.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"

class RecordFields;

class CatalogueReader {
 public:
  CatalogueReader(std::string file, std::vector<engine::ContentProblem>& problems)
      : file_(std::move(file)), problems_(problems) {}

  void Problem(const std::string& path, const std::string& message) { problems_.push_back({file_, path, message}); }
  size_t ProblemCount() const { return problems_.size(); }

  void Read(const nlohmann::json& j, const std::string& path, bool& out);
  void Read(const nlohmann::json& j, const std::string& path, int& out);
  void Read(const nlohmann::json& j, const std::string& path, float& out);
  void Read(const nlohmann::json& j, const std::string& path, std::string& out);
  void Read(const nlohmann::json& j, const std::string& path, engine::Vec2& out);
  void Read(const nlohmann::json& j, const std::string& path, engine::Color& out);
  void Read(const nlohmann::json& j, const std::string& path, engine::AnimationCurve& out);
  void Read(const nlohmann::json& j, const std::string& path, MinMaxInt& out);
  void Read(const nlohmann::json& j, const std::string& path, MinMaxFloat& out);

  template <typename T>
  void Read(const nlohmann::json& j, const std::string& path, std::vector<T>& out) {
    if (!j.is_array()) {
      Problem(path, "expected a list, found " + Kind(j));
      return;
    }
    out.assign(j.size(), T{});
    for (size_t i = 0; i < j.size(); ++i) Read(j[i], engine::JsonPath(path, i), out[i]);
  }

  // Enums by member name; records through their Describe.
  template <typename T>
  void Read(const nlohmann::json& j, const std::string& path, T& out);

  static std::string Kind(const nlohmann::json& j);

 private:
  std::string file_;
  std::vector<engine::ContentProblem>& problems_;
};

// The fields of one JSON object.
class RecordFields {
 public:
  RecordFields(CatalogueReader& reader, const nlohmann::json& j, std::string path)
      : reader_(reader), j_(j), path_(std::move(path)) {}
  RecordFields(const RecordFields&) = delete;
  RecordFields& operator=(const RecordFields&) = delete;
  // Reports every key that no Required or Optional named.
  ~RecordFields() {
    for (const auto& [key, value] : j_.items())
      if (!named_.count(key)) reader_.Problem(engine::JsonPath(path_, key), "unknown field");
  }

  template <typename T>
  RecordFields& Required(const char* key, T& out) {
    named_.insert(key);
    auto it = j_.find(key);
    if (it == j_.end()) reader_.Problem(engine::JsonPath(path_, key), "missing field");
    else reader_.Read(*it, engine::JsonPath(path_, key), out);
    return *this;
  }
  template <typename T>
  RecordFields& Optional(const char* key, T& out) {
    named_.insert(key);
    auto it = j_.find(key);
    if (it != j_.end()) reader_.Read(*it, engine::JsonPath(path_, key), out);
    return *this;
  }

 private:
  CatalogueReader& reader_;
  const nlohmann::json& j_;
  std::string path_;
  std::set<std::string> named_;
};

template <typename T>
void CatalogueReader::Read(const nlohmann::json& j, const std::string& path, T& out) {
  if constexpr (std::is_enum_v<T>) {
    if (!j.is_string() || !EnumFromName(j.get<std::string>(), out))
      Problem(path, "expected one of " + EnumNameList<T>() + ", found " + j.dump());
  } else {
    if (!j.is_object()) {
      Problem(path, "expected an object, found " + Kind(j));
      return;
    }
    RecordFields fields(*this, j, path);
    Describe(fields, out);
  }
}
