// Template property helpers shared by the physics component types.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/templates.h"

namespace engine {

// A template property read as V and handed to `set`.
template <typename T, typename V, typename Set>
void PropertySetter(ComponentType<T>& type, const char* name, Set set) {
  type.Property(name, [set](T& c, const nlohmann::json& j, PropertyContext& ctx) {
    V v{};
    std::string err;
    if (ReadValue(j, v, err)) set(c, v);
    else ctx.Error(err);
  });
}

}  // namespace engine
