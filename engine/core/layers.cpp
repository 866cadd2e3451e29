/*
 * Keeps one table of layer names for the whole process, created on first use and shared by every
 * function here. Lookups scan it in index order, and SetName keeps names unique so that a name
 * leads to one layer.
 */
#include "engine/core/layers.h"

#include <array>

#include "engine/core/log.h"

namespace engine {
namespace {
std::array<std::string, Layers::kCount>& Names() {
  static std::array<std::string, Layers::kCount> names = [] {
    std::array<std::string, Layers::kCount> n{};
    n[0] = "Default";
    return n;
  }();
  return names;
}
}  // namespace

int Layers::NameToLayer(const std::string& name) {
  // Unnamed slots hold empty text, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  auto& n = Names();
  for (int i = 0; i < kCount; ++i)
    if (n[static_cast<size_t>(i)] == name) return i;
  return -1;
}

const std::string& Layers::LayerToName(int layer) {
  static const std::string none;
  if (layer < 0 || layer >= kCount) return none;
  return Names()[static_cast<size_t>(layer)];
}

bool Layers::SetName(int layer, const std::string& name) {
  if (layer < 0 || layer >= kCount) return false;
  int existing = NameToLayer(name);
  // Setting a layer's own name again is allowed, and an empty name clears the slot.
  if (existing >= 0 && existing != layer) return false;
  Names()[static_cast<size_t>(layer)] = name;
  return true;
}

uint32_t Layers::GetMask(std::initializer_list<const char*> names) {
  uint32_t mask = 0;
  for (const char* n : names) {
    int l = NameToLayer(n);
    if (l < 0) {
      Log::Warning(Str("Layers::GetMask: no layer named '", n, "'"));
      continue;
    }
    // The unsigned 1 lets layer 31 use the top bit.
    mask |= 1u << l;
  }
  return mask;
}

void Layers::Reset() {
  auto& n = Names();
  for (auto& s : n) s.clear();
  n[0] = "Default";
}

}  // namespace engine
