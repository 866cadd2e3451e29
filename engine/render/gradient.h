// Colour over a 0..1 span with separate colour and alpha keys (linear between keys,
// held beyond the ends). Particles colour their life with it; trails their length.
//   data: { "colors": [[0, "#ffffff"], [1, "#ff8000"]], "alphas": [[0, 1], [1, 0]] }
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"

namespace engine {

class Gradient {
 public:
  Gradient() = default;
  static Gradient Constant(Color c);
  static Gradient Between(Color a, Color b);

  Color Evaluate(float t) const;
  void SetKeys(std::vector<std::pair<float, Color>> colors, std::vector<std::pair<float, float>> alphas);
  // The same from keys already in time order, copied into the storage the gradient has:
  // no allocation once it has held as many keys (per-frame recolouring).
  void AssignKeys(const std::vector<std::pair<float, Color>>& colors,
                  const std::vector<std::pair<float, float>>& alphas) {
    colors_ = colors;
    alphas_ = alphas;
  }
  bool empty() const { return colors_.empty() && alphas_.empty(); }
  // The keys as set: (time, colour) and (time, alpha), in time order.
  const std::vector<std::pair<float, Color>>& colorKeys() const { return colors_; }
  const std::vector<std::pair<float, float>>& alphaKeys() const { return alphas_; }

  static bool FromJson(const nlohmann::json& j, Gradient& out, std::string& error);

 private:
  std::vector<std::pair<float, Color>> colors_;  // rgb used
  std::vector<std::pair<float, float>> alphas_;
};

}  // namespace engine
