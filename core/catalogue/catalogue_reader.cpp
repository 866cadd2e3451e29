/*
 * Reads two-element JSON arrays into the game's range types; both overloads share one template,
 * which reports a wrong shape and leaves the target unchanged.
 */
#include "core/catalogue/catalogue_reader.h"

namespace {
template <typename R, typename V>
void ReadRange(engine::RecordReader& r, const nlohmann::json& j, const std::string& path, R& out) {
  if (!j.is_array() || j.size() != 2) {
    r.Problem(path, "expected a range [min, max], found " + j.dump());
    return;
  }
  // Bounds start from the current values, so one that Read leaves untouched keeps its default.
  V lo = out.min, hi = out.max;
  r.Read(j[0], engine::JsonPath(path, 0), lo);
  r.Read(j[1], engine::JsonPath(path, 1), hi);
  out = R(lo, hi);
}
}  // namespace

void ReadRecordValue(engine::RecordReader& r, const nlohmann::json& j, const std::string& path, MinMaxInt& out) {
  ReadRange<MinMaxInt, int>(r, j, path, out);
}

void ReadRecordValue(engine::RecordReader& r, const nlohmann::json& j, const std::string& path, MinMaxFloat& out) {
  ReadRange<MinMaxFloat, float>(r, j, path, out);
}
