// Sprites: named pictures drawn from recipes at start-up and cached by name.
//
// Recipes live in data/art/*.json:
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

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/content.h"
#include "engine/core/math.h"
#include "engine/render/image.h"

namespace engine {

struct Sprite {
  std::string name;
  std::shared_ptr<const Image> texture;
  Vec2 pivot{0.5f, 0.5f};     // fraction of the size, from the bottom-left corner
  float pixelsPerUnit = 64;
  // Size in world units.
  Vec2 size() const;
};

class Sprites {
 public:
  // Draws every recipe of data/art once; later calls do nothing.
  static void LoadAll();
  // The sprite, or nullptr (a warning, once per name) when there is none.
  static std::shared_ptr<const Sprite> Get(const std::string& name);
  static bool Exists(const std::string& name);
  // A sprite made by code; replaces one of the same name.
  static void Register(Sprite sprite);
  static std::vector<std::string> Names();
  // Forgets every sprite (the next Get draws the recipes again).
  static void Clear();

  // Draws one recipe; problems are added with file and JSON path, nothing is drawn
  // when there are any.
  static std::shared_ptr<Sprite> Draw(const nlohmann::json& recipe, const std::string& file,
                                      const std::string& path, std::vector<ContentProblem>& problems);
  // Checks every recipe file (the content validator).
  static void Validate(std::vector<ContentProblem>& problems);
};

}  // namespace engine
