/*
 * Registers the two components so level scenes can load them by name: plain members are bound
 * directly, and members with a JSON shape of their own get a reader that reports malformed input
 * as a problem.
 */
#include "battle/level/theme.h"

#include <nlohmann/json.hpp>

#include "battle/level/node_list.h"
#include "engine/scene/templates.h"

void ParallaxLayer::UseSpriteBounds() {
  // Without a sprite renderer the bounds stay as they were.
  if (auto* sprite = GetComponent<engine::SpriteRenderer>()) bounds = sprite->bounds();
}

void ParallaxLayer::Register() {
  auto t = engine::ComponentRegistry::Register<ParallaxLayer>("ParallaxLayer");
  t.Field("moveSpeedRelativeToCamera", &ParallaxLayer::moveSpeedRelativeToCamera)
      .Field("movePerFrame", &ParallaxLayer::movePerFrame)
      .Field("copyTemplate", &ParallaxLayer::copyTemplate);
  t.Property("bounds", [](ParallaxLayer& p, const nlohmann::json& j, engine::PropertyContext& ctx) {
    // { "center": [x, y, z], "size": [w, h, d] }
    std::string err;
    // The key tests come first because indexing a const json object by a missing key is undefined;
    // a missing key leaves err empty, so the message ends without a detail.
    if (!j.is_object() || !j.contains("center") || !j.contains("size") ||
        !engine::ReadValue(j["center"], p.bounds.center, err) || !engine::ReadValue(j["size"], p.bounds.size, err))
      ctx.Error("expected { \"center\": [x, y, z], \"size\": [w, h, d] }" + (err.empty() ? "" : ": " + err));
    else if (!(p.bounds.size.x > 0))
      ctx.Error("size: the width must be above 0 (it is the tiling step)");
  });
  t.Property("particleCountLimits", [](ParallaxLayer& p, const nlohmann::json& j, engine::PropertyContext& ctx) {
    std::vector<int> v;
    std::string err;
    if (!engine::ReadValue(j, v, err) || v.size() != 2) ctx.Error("expected [min, max]");
    else p.particleCountLimits = MinMaxInt(v[0], v[1]);
  });
}

void Theme::Register() {
  auto t = engine::ComponentRegistry::Register<Theme>("Theme");
  t.Field("groundMesh", &Theme::groundMesh)
      .Field("middleGroundMesh", &Theme::middleGroundMesh)
      .Field("groundCollider", &Theme::groundCollider);
  // A path that doesn't resolve leaves its slot empty, so later layers keep their index, which
  // TankGame::ScrollBackgrounds matches to its rows.
  battle_content::NodeList(t, "layers", &Theme::layers);
}
