// The 32 named object layers. Index 0 is "Default"; the physics settings file names the
// rest. Masks have bit i set for layer i.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace engine {

class Layers {
 public:
  static constexpr int kCount = 32;
  // -1 when no layer has this name.
  static int NameToLayer(const std::string& name);
  // "" for an unnamed or out-of-range index.
  static const std::string& LayerToName(int layer);
  static bool SetName(int layer, const std::string& name);
  // Unknown names are left out of the mask (and logged).
  static uint32_t GetMask(std::initializer_list<const char*> names);
  // Clears every name but "Default".
  static void Reset();
};

}  // namespace engine
