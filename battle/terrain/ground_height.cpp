// The height of the endless ground strip: a pure function of the selected level's hill
// terms, the battle's random phase (themeOffset) and the mode's ground settings, with a
// window of cached cells (one per 0.1 units of x) that answers the frequent
// approximate reads of wheels, blockers and the AI.
#include <cmath>

#include "battle/controller/tank_game.h"
#include "core/player/player_data_manager.h"
#include "engine/core/log.h"
#include "engine/core/noise.h"
#include "vehicles/tank_container.h"

namespace {

// One term of the ground at x (before its sign).
float HillTerm(const Variables::Hill& hill, float x, float width, float themeOffset) {
  float u = themeOffset + std::max(hill.frequency * width / 2 + 0.5f, hill.frequency * (width / 2 + x)) + hill.offset;
  float n = hill.mode == Variables::Hill::Mode::Sin ? std::sin(u * 3.1415927f) : engine::PerlinNoise(u, 0);
  return std::pow(n, hill.pow) * hill.amplitude;
}

}  // namespace

float TankGame::ExactGroundHeight(float x) const {
  float width = groundGenerationSettings.groundWidth;
  float h = 0;
  for (const Variables::Hill& hill : variables().hills()) {
    if (hill.disabled) continue;
    float term = HillTerm(hill, x, width, themeOffset);
    h += hill.subtractive ? -term : term;
  }
  return h;
}

void TankGame::CacheStore(int index, float h) {
  if (index > 0 && index < kGroundHeightCacheSize) groundHeightCache[static_cast<size_t>(index)] = h;
}

float TankGame::GetGroundHeight(float x, bool approximate) {
  if (!std::isfinite(x)) {
    if (!nonFiniteHeightLogged_) engine::Log::Error("TankGame: ground height asked at a non-finite x; reading 0");
    nonFiniteHeightLogged_ = true;
    return 0;
  }
  // Arena plateau: level from 20 units before the front blocker on.
  if (PlayerDataManager::IsSelectedGameModePvP() && frontBlockerContainer) {
    float front = frontBlockerContainer->position().x - transform().position().x;
    if (front - 20 < x && x < front + 50) return GetGroundHeight(front - 20, approximate);
  }
  double cell = std::floor(10.0 * x);
  double indexD = cell - groundHeightCacheOffset;
  bool inWindow = indexD > 0 && indexD < kGroundHeightCacheSize;
  int index = inWindow ? static_cast<int>(indexD) : -1;
  if (approximate && inWindow && playerTankContainer) {
    const auto& here = groundHeightCache[static_cast<size_t>(index)];
    if (here) {
      if (index + 1 < kGroundHeightCacheSize)
        if (const auto& next = groundHeightCache[static_cast<size_t>(index) + 1])
          return engine::Mathf::LerpUnclamped(*here, *next, static_cast<float>(10.0 * x - cell));
      return *here;
    }
  }
  float h = ExactGroundHeight(x);
  if (!std::isfinite(h)) {
    if (!nonFiniteHeightLogged_)
      engine::Log::Error(engine::Str("TankGame: the hill terms of level ", SelectedLevel,
                                     " give a non-finite ground height at x ", x, "; reading 0"));
    nonFiniteHeightLogged_ = true;
    h = 0;
  }
  if (inWindow) CacheStore(index, h);
  return h;
}

void TankGame::UpdateGroundHeightCache() {
  TankContainer* player = playerTankContainer.Get();
  if (!player || player->transform().position().x < static_cast<float>(nextGroundHeightCacheShiftX)) return;
  constexpr int kShift = CacheShiftInterval * 10;
  nextGroundHeightCacheShiftX += CacheShiftInterval;
  groundHeightCacheOffset += kShift;
  std::move(groundHeightCache.begin() + kShift, groundHeightCache.end(), groundHeightCache.begin());
  std::fill(groundHeightCache.end() - kShift, groundHeightCache.end(), std::nullopt);
}
