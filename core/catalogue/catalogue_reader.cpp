#include "core/catalogue/catalogue_reader.h"

#include <cmath>
#include <limits>

#include "engine/scene/templates.h"

std::string CatalogueReader::Kind(const nlohmann::json& j) { return engine::JsonKind(j); }

void CatalogueReader::Read(const nlohmann::json& j, const std::string& path, bool& out) {
  if (j.is_boolean()) out = j.get<bool>();
  else Problem(path, "expected true or false, found " + Kind(j));
}

void CatalogueReader::Read(const nlohmann::json& j, const std::string& path, int& out) {
  if (j.is_number_integer()) {
    auto v = j.get<long long>();
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
      out = static_cast<int>(v);
      return;
    }
  } else if (j.is_number_unsigned() && j.get<unsigned long long>() <= static_cast<unsigned long long>(std::numeric_limits<int>::max())) {
    out = static_cast<int>(j.get<unsigned long long>());
    return;
  }
  Problem(path, "expected a whole number within 32 bits, found " + j.dump());
}

void CatalogueReader::Read(const nlohmann::json& j, const std::string& path, float& out) {
  if (j.is_number()) {
    double v = j.get<double>();
    if (std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max()) {
      out = static_cast<float>(v);
      return;
    }
  }
  Problem(path, "expected a number, found " + j.dump());
}

void CatalogueReader::Read(const nlohmann::json& j, const std::string& path, std::string& out) {
  if (j.is_string()) out = j.get<std::string>();
  else Problem(path, "expected a text, found " + Kind(j));
}

void CatalogueReader::Read(const nlohmann::json& j, const std::string& path, engine::Vec2& out) {
  std::string err;
  if (!engine::ReadValue(j, out, err)) Problem(path, err);
}

void CatalogueReader::Read(const nlohmann::json& j, const std::string& path, engine::Color& out) {
  std::string err;
  if (!engine::ReadValue(j, out, err)) Problem(path, err);
}

void CatalogueReader::Read(const nlohmann::json& j, const std::string& path, engine::AnimationCurve& out) {
  std::string err;
  if (!engine::AnimationCurve::FromJson(j, out, err)) Problem(path, err);
}

namespace {
template <typename R, typename V>
void ReadRange(CatalogueReader& r, const nlohmann::json& j, const std::string& path, R& out) {
  if (!j.is_array() || j.size() != 2) {
    r.Problem(path, "expected a range [min, max], found " + j.dump());
    return;
  }
  V lo = out.min, hi = out.max;
  r.Read(j[0], engine::JsonPath(path, 0), lo);
  r.Read(j[1], engine::JsonPath(path, 1), hi);
  out = R(lo, hi);
}
}  // namespace

void CatalogueReader::Read(const nlohmann::json& j, const std::string& path, MinMaxInt& out) {
  ReadRange<MinMaxInt, int>(*this, j, path, out);
}

void CatalogueReader::Read(const nlohmann::json& j, const std::string& path, MinMaxFloat& out) {
  ReadRange<MinMaxFloat, float>(*this, j, path, out);
}
