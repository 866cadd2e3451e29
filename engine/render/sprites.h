// Sprites: named pictures painted from recipes. The content registry reads every
// recipe of data/art/*.json when it loads; a sprite is painted the first time it is
// asked for and kept for the rest of the engine's life.
//
//   { "sprites": [
//       { "name": "wheel", "size": [32, 32], "pixelsPerUnit": 64, "pivot": [0.5, 0.5],
//         "shapes": [
//           { "shape": "circle", "center": [16, 16], "radius": 15, "fill": "#3a3a3a",
//             "shade": 0.3, "outline": { "color": "#111111", "width": 2 } },
//           { "shape": "polygon", "points": [[4, 4], [28, 4], [16, 20]],
//             "gradient": { "type": "linear", "from": [0, 0], "to": [0, 32],
//                           "colors": ["#ffffff", "#808080"] } } ] } ] }
// Shapes: "rect" (rect [x, y, w, h]), "roundedRect" (rect, cornerRadius), "circle"
// (center, radius), "ellipse" (center, radii), "polygon" (points), "capsule" (from,
// to, radius). Paint: "fill" (a colour) or "gradient" (type "linear" or "radial"; a
// radial one goes from the centre "from" to the rim point "to"), optional "shade" and
// "outline". Recipe pixels have their origin at the top-left, y down; the pivot is a
// fraction of the size from the bottom-left corner, as in the world.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/content.h"
#include "engine/core/math.h"
#include "engine/render/image.h"
#include "engine/render/painter.h"

namespace engine {

struct Sprite {
  std::string name;
  std::shared_ptr<const Image> texture;
  Vec2 pivot{0.5f, 0.5f};     // fraction of the size, from the bottom-left corner
  float pixelsPerUnit = 64;
  // Size in world units.
  Vec2 size() const;
};

// One recipe as read: what painting it needs.
struct SpriteRecipe {
  struct Layer {
    Shape shape;
    Paint paint;
    bool fill = true;  // false: an outline alone
    float shade = 0;
    std::optional<Color> outline;
    float outlineWidth = 1;
  };
  std::string name;
  int width = 0, height = 0;
  float pixelsPerUnit = 64;
  Vec2 pivot{0.5f, 0.5f};
  std::vector<Layer> layers;

  // Reads a recipe; false (with every problem at its path) when it has any.
  static bool Read(const nlohmann::json& j, const std::string& file, const std::string& path, SpriteRecipe& out,
                   std::vector<ContentProblem>& problems);
  std::shared_ptr<Sprite> Paint() const;
};

// The sprites of one content registry.
class SpriteLibrary : public ContentKind {
 public:
  void Load(const ContentFolder& folder, std::vector<ContentProblem>& problems) override;
  bool Provides(RefKind kind) const override { return kind == RefKind::Sprite; }
  bool Has(RefKind, std::string_view name) const override { return Exists(std::string(name)); }

  // The sprite, painted on first use; nullptr (a warning, once per name) when there is none.
  std::shared_ptr<const Sprite> Get(const std::string& name);
  bool Exists(const std::string& name) const;
  // Whether the sprite is painted already (or was made by code).
  bool Painted(const std::string& name) const { return painted_.count(name) > 0; }
  // A sprite made by code; replaces one of the same name.
  void Register(Sprite sprite);
  std::vector<std::string> Names() const;
  // Paints every recipe not yet painted.
  void PaintAll();
  // Paints those of the named sprites that have a recipe and are not painted yet, on
  // the render workers, so a sprite's first use later costs nothing; unknown names are
  // left to Get to warn about.
  void PaintAhead(const std::vector<std::string>& names);

 private:
  std::map<std::string, SpriteRecipe, std::less<>> recipes_;
  std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> painted_;
  std::set<std::string, std::less<>> warned_;
};

// The sprites of the current engine's content.
class Sprites {
 public:
  static std::shared_ptr<const Sprite> Get(const std::string& name);
  static bool Exists(const std::string& name);
  static void Register(Sprite sprite);
  static std::vector<std::string> Names();
  // SpriteLibrary::PaintAhead on the current engine's sprites.
  static void PaintAhead(const std::vector<std::string>& names);

  // Reads and paints one recipe; problems are added with file and JSON path, nothing is
  // painted when there are any.
  static std::shared_ptr<Sprite> Draw(const nlohmann::json& recipe, const std::string& file,
                                      const std::string& path, std::vector<ContentProblem>& problems);
};

}  // namespace engine
