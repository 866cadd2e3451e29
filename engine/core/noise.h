// 2D Perlin noise with values of about 0 to 1 (it can stray slightly outside).
// Deterministic: the same coordinates always give the same value.
#pragma once

namespace engine {

float PerlinNoise(float x, float y);

}  // namespace engine
