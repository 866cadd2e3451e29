#include "core/helpers/helper_hooks.h"

HelperHooks& HelperHooks::Get() {
  static HelperHooks hooks;
  return hooks;
}

void HelperHooks::Reset() { Get() = HelperHooks(); }
