// Registers the Animator component type and the animation validator.
#pragma once

namespace engine {
void RegisterAnimationContent();
}
