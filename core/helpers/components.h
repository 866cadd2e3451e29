// Small components and markers without much behaviour.
#pragma once

#include <string>

#include "core/helpers/helper_hooks.h"
#include "engine/scene/component.h"

// Deactivates its object when it starts on the given platform.
class DisableOnPlatform : public engine::Component {
 public:
  RuntimePlatform platform = RuntimePlatform::LinuxDesktop;

 protected:
  void Start() override;
};

// Marks the safe-area debugging overlay in a scene; it does nothing while the game runs.
class SafeAreaDebug : public engine::Component {};

// Editor marker for an array field: each element is titled by its field `name`. It has
// no effect while the game runs.
struct ArrayElementTitleAttribute {
  std::string name;
  explicit ArrayElementTitleAttribute(std::string elementName) : name(std::move(elementName)) {}
};
