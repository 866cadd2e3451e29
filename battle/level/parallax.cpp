// Parallax scrolling: the background layers never move with the battle camera. Each
// frame every copy is moved by minus the camera's movement scaled per layer, and by
// minus the layer's drift; then each row of three copies wraps at most one copy to its
// other end, so three copies cover an endless strip.
#include "battle/controller/tank_game.h"
#include "battle/level/theme.h"
#include "engine/core/time.h"

void TankGame::ScrollBackgrounds() {
  Theme* t = theme.Get();
  if (!t || backgrounds.empty()) return;
  engine::Vec3 camera = FirstCameraPosition();
  engine::Vec3 d = camera - lastCameraPos;
  lastCameraPos = camera;
  float dt = engine::Time::deltaTime();
  for (size_t i = 0; i < backgrounds.size() && i < t->layers.size(); ++i) {
    ParallaxLayer* layer = t->layers[i].Get();
    if (!layer) continue;
    engine::Vec3 f = layer->moveSpeedRelativeToCamera;
    engine::Vec3 v{d.x * f.x, d.y * f.y, d.z * f.z};
    engine::Vec3 move = v + layer->movePerFrame * dt;
    for (auto& copy : backgrounds[i])
      if (engine::GameObject* g = copy.Get()) g->transform().SetPosition(g->transform().position() - move);
  }
  float X = backgroundCamera ? backgroundCamera->transform().position().x : 0;
  for (size_t i = 0; i < backgrounds.size() && i < currentBackgroundIndex.size(); ++i) {
    auto& row = backgrounds[i];
    int n = static_cast<int>(row.size());
    if (n == 0) continue;
    int c = currentBackgroundIndex[i];
    int next = (c + 1) % n, prev = (c + n - 1) % n;
    engine::GameObject* nextCopy = row[static_cast<size_t>(next)].Get();
    engine::GameObject* prevCopy = row[static_cast<size_t>(prev)].Get();
    if (!nextCopy || !prevCopy) continue;
    auto width = [](engine::GameObject* g) {
      ParallaxLayer* l = g->GetComponent<ParallaxLayer>();
      return l ? l->bounds.size.x : 0.0f;
    };
    if (nextCopy->transform().position().x < X) {
      prevCopy->transform().Translate({width(prevCopy) * static_cast<float>(n), 0, 0});
      currentBackgroundIndex[i] = next;
    } else if (prevCopy->transform().position().x > X) {
      nextCopy->transform().Translate({-width(nextCopy) * static_cast<float>(n), 0, 0});
      currentBackgroundIndex[i] = prev;
    }
  }
}
