/*
 * On start, compares the helper hooks' platform with the component's own.
 */
#include "core/helpers/components.h"

#include "engine/scene/game_object.h"

void DisableOnPlatform::Start() {
  if (HelperHooks::Get().platform == platform) gameObject().SetActive(false);
}
