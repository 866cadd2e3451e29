/*
 * Implements box tests in the xy plane, the shared list of sorting layers and the lookup of
 * material floats. A layer's index is its position in one process-wide list, so replacing the list
 * with Define can change what stored indices mean.
 */
#include "engine/render/material.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

bool Bounds::Contains(Vec2 p) const {
  Vec3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

// Boxes that merely touch count as intersecting; z is ignored.
bool Bounds::Intersects2D(const Bounds& o) const {
  Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
  return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y;
}

// Keeps the centre's z but flattens the depth to 0. A default box already holds the origin, so
// growing one from it includes that point.
void Bounds::Encapsulate(Vec2 p) {
  Vec3 lo = min(), hi = max();
  *this = FromMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y)}, {std::max(hi.x, p.x), std::max(hi.y, p.y)}, center.z);
}

Bounds Bounds::FromMinMax(Vec2 lo, Vec2 hi, float z) {
  return {{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, z}, {hi.x - lo.x, hi.y - lo.y, 0}};
}

namespace {
std::vector<std::string>& LayerNames() {
  // Back to front. Later systems may Define their own list.
  static std::vector<std::string> names = {"Background", "Default", "Ground", "Scrap", "Vehicles", "Trail",
                                           "Effects",    "Foreground", "UI"};
  return names;
}
}  // namespace

int SortingLayers::IndexOf(const std::string& name) {
  auto& names = LayerNames();
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

const std::string& SortingLayers::NameOf(int index) {
  // Gives unknown indices an empty string that outlives the call, as a reference must.
  static const std::string none;
  auto& names = LayerNames();
  return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<size_t>(index)] : none;
}

void SortingLayers::Define(std::vector<std::string> names) {
  if (std::find(names.begin(), names.end(), "Default") == names.end()) names.insert(names.begin(), "Default");
  LayerNames() = std::move(names);
}

const std::vector<std::string>& SortingLayers::Names() { return LayerNames(); }

float Material::GetFloat(const std::string& key, float fallback) const {
  // A stored 0 is returned as 0; the fallback is for absent keys.
  auto it = floats.find(key);
  return it == floats.end() ? fallback : it->second;
}

}  // namespace engine
