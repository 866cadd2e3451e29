// Base of the scene components that exist once. Each subclass sets its own `instance`
// in its initialisation; other parts reach a manager only through it. The handle reads
// empty once the manager's object is gone.
#pragma once

#include "engine/scene/game_object.h"

template <typename T>
class Manager : public engine::Component {
 public:
  static inline engine::Handle<T> instance;
};
