// Samples of the ground between the blockers for the arena AI and the boss placement:
// points four to a unit from the front blocker toward the back one, the slope between
// neighbours, and the strict local maxima and minima of both.
#include <cmath>

#include "battle/controller/tank_game.h"

void TankGame::InitAiSamplePoints() {
  aiSamplePoints.clear();
  aiSampleDerivatives.clear();
  aiSamplePointMaxima.clear();
  aiSamplePointMinima.clear();
  aiSamplePointMaximaDerivatives.clear();
  aiSamplePointMinimaDerivatives.clear();
  if (!backBlockerContainer || !frontBlockerContainer) return;
  float battleX = transform().position().x;
  float b = backBlockerContainer->position().x - battleX;
  float f = frontBlockerContainer->position().x - battleX;
  int n = engine::Mathf::RoundToInt(std::fabs(b - f) * 4);
  for (int i = 0; i < n; ++i) {
    float x = f + (b - f) * static_cast<float>(i) / static_cast<float>(n);
    aiSamplePoints.push_back({x, GetGroundHeight(x, true)});
  }
  for (int i = 0; i + 1 < n; ++i) {
    engine::Vec2 a = aiSamplePoints[static_cast<size_t>(i)], c = aiSamplePoints[static_cast<size_t>(i) + 1];
    aiSampleDerivatives.push_back((c.y - a.y) / (c.x - a.x));
  }
  for (int i = 1; i + 1 < n; ++i) {
    engine::Vec2 p = aiSamplePoints[static_cast<size_t>(i)];
    float prev = aiSamplePoints[static_cast<size_t>(i) - 1].y, next = aiSamplePoints[static_cast<size_t>(i) + 1].y;
    if (p.y > prev && p.y > next) aiSamplePointMaxima.push_back(p);
    if (p.y < prev && p.y < next) aiSamplePointMinima.push_back(p);
  }
  const auto& d = aiSampleDerivatives;
  for (int i = 1; i + 2 < n; ++i) {
    size_t k = static_cast<size_t>(i);
    engine::Vec3 value{aiSamplePoints[k].x, aiSamplePoints[k].y, d[k]};
    if (d[k] > d[k - 1] && d[k] > d[k + 1]) aiSamplePointMaximaDerivatives.push_back(value);
    if (d[k] < d[k - 1] && d[k] < d[k + 1]) aiSamplePointMinimaDerivatives.push_back(value);
  }
}
