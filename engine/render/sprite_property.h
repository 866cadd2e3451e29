// Reading a sprite property of a template or screen file by the sprite's name.
#pragma once

#include <memory>

#include "engine/render/sprites.h"
#include "engine/scene/templates.h"

namespace engine {

// The named sprite, or nullptr with a problem when the value is not a known name.
std::shared_ptr<const Sprite> SpriteByName(const nlohmann::json& j, PropertyContext& ctx);

}  // namespace engine
