/*
 * Blends keyed colours and alphas over time, and builds the keys from constants, colour pairs or
 * JSON. SetKeys sorts both lists by time, and Evaluate relies on that order when it samples the
 * colour list and then the alpha list. The two lists are independent, so they may differ in length
 * and key times.
 */
#include "engine/render/gradient.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace engine {
namespace {
// Needs keys in ascending time. It finds the first key at or after t and mixes from the one
// before: with keys at 0 and 0.5, t = 0.2 gives a factor of 0.4. Two keys at one time make a hard
// step: the first holds up to that time, the second starts the blend after it.
template <typename V, typename Mix>
V Sample(const std::vector<std::pair<float, V>>& keys, float t, V fallback, Mix mix) {
  if (keys.empty()) return fallback;
  if (t <= keys.front().first) return keys.front().second;
  for (size_t i = 1; i < keys.size(); ++i)
    if (t <= keys[i].first) {
      float span = keys[i].first - keys[i - 1].first;
      return mix(keys[i - 1].second, keys[i].second, span > 0 ? (t - keys[i - 1].first) / span : 1);
    }
  return keys.back().second;
}
}  // namespace

Gradient Gradient::Constant(Color c) {
  Gradient g;
  // One key is enough, since Sample holds it on both sides of its time.
  g.SetKeys({{0, c}}, {{0, c.a}});
  return g;
}

Gradient Gradient::Between(Color a, Color b) {
  Gradient g;
  g.SetKeys({{0, a}, {1, b}}, {{0, a.a}, {1, b.a}});
  return g;
}

void Gradient::SetKeys(std::vector<std::pair<float, Color>> colors, std::vector<std::pair<float, float>> alphas) {
  auto byTime = [](const auto& x, const auto& y) { return x.first < y.first; };
  // Stable, so keys with equal times keep the order given, which decides the two sides of a step.
  std::stable_sort(colors.begin(), colors.end(), byTime);
  std::stable_sort(alphas.begin(), alphas.end(), byTime);
  colors_ = std::move(colors);
  alphas_ = std::move(alphas);
}

Color Gradient::Evaluate(float t) const {
  Color c = Sample(colors_, t, Color::White(), [](Color a, Color b, float f) { return Color::Lerp(a, b, f); });
  // Replaces whatever alpha the colour keys carried; without alpha keys the result is opaque.
  c.a = Sample(alphas_, t, 1.0f, [](float a, float b, float f) { return Mathf::Lerp(a, b, f); });
  return c;
}

bool Gradient::FromJson(const nlohmann::json& j, Gradient& out, std::string& error) {
  if (!j.is_object()) {
    error = "expected { \"colors\": [[t, \"#rrggbb\"], ...], \"alphas\": [[t, a], ...] }";
    return false;
  }
  std::vector<std::pair<float, Color>> colors;
  std::vector<std::pair<float, float>> alphas;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "colors" && it.key() != "alphas") {
      error = "unknown key '" + it.key() + "'";
      return false;
    }
  }
  if (auto c = j.find("colors"); c != j.end()) {
    if (!c->is_array()) return error = "colors: expected an array", false;
    for (size_t i = 0; i < c->size(); ++i) {
      const auto& k = (*c)[i];
      Color col;
      if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_string() ||
          !Color::FromHex(k[1].get<std::string>().c_str(), col)) {
        error = "colors/" + std::to_string(i) + ": expected [time, \"#rrggbb\"]";
        return false;
      }
      colors.push_back({k[0].get<float>(), col});
    }
  }
  if (auto a = j.find("alphas"); a != j.end()) {
    if (!a->is_array()) return error = "alphas: expected an array", false;
    for (size_t i = 0; i < a->size(); ++i) {
      const auto& k = (*a)[i];
      if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number()) {
        error = "alphas/" + std::to_string(i) + ": expected [time, alpha]";
        return false;
      }
      alphas.push_back({k[0].get<float>(), Mathf::Clamp01(k[1].get<float>())});
    }
  }
  // Reached only when the whole object has passed, so a failed parse leaves out as it was.
  out.SetKeys(std::move(colors), std::move(alphas));
  return true;
}

}  // namespace engine
