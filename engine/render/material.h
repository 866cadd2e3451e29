// Bounds, sorting layers and materials: the small shared vocabulary of the renderers.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/image.h"

namespace engine {

// An axis-aligned box in world units (z kept for depth ordering).
struct Bounds {
  Vec3 center;
  Vec3 size;
  Vec3 min() const { return center - size * 0.5f; }
  Vec3 max() const { return center + size * 0.5f; }
  Vec3 extents() const { return size * 0.5f; }
  bool Contains(Vec2 p) const;
  bool Intersects2D(const Bounds& o) const;
  void Encapsulate(Vec2 p);
  static Bounds FromMinMax(Vec2 lo, Vec2 hi, float z = 0);
};

// The named draw layers, back to front. Renderers sort by layer, then by order.
class SortingLayers {
 public:
  // Index of a name in the list, -1 when unknown.
  static int IndexOf(const std::string& name);
  static const std::string& NameOf(int index);
  // Replaces the list ("Default" is added at the front when missing).
  static void Define(std::vector<std::string> names);
  static const std::vector<std::string>& Names();
};

// Per-renderer drawing parameters. Renderers share a material until one asks for its
// own copy (Renderer::material()), so a fade on one object touches no other.
struct Material {
  std::string name;
  Color color = Color::White();
  std::shared_ptr<const Image> mainTexture;  // meshes; sprites bring their own
  Vec2 mainTextureOffset;
  Vec2 mainTextureScale{1, 1};
  bool repeat = false;  // tiled: texture coordinates wrap
  std::map<std::string, float> floats;

  // The flash toward white, 0..1 (the glow after an upgrade, a hit flash).
  static constexpr const char* kFlashAmount = "_Amount";

  void SetFloat(const std::string& key, float value) { floats[key] = value; }
  float GetFloat(const std::string& key, float fallback = 0) const;
  bool HasFloat(const std::string& key) const { return floats.count(key) > 0; }
};

}  // namespace engine
