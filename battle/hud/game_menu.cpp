#include "battle/hud/game_menu.h"

#include "battle/controller/tank_game.h"
#include "core/currency/animated_currency_controller.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"

namespace {
constexpr float kBannerShow = 0.4f;
constexpr float kBannerHide = 0.2f;
}  // namespace

void GameMenu::OnEnable() {
  if (TouchScreenController* controls = touchScreenController.Get()) TankGame::AddPlayerController(controls);
}

void GameMenu::AnimateGameCoins(int count, engine::Transform* from) {
  GameMenu* hud = instance.Get();
  TankGame* game = TankGame::instance.Get();
  if (!hud || !hud->isActiveAndEnabled() || !game || !from || count <= 0 || game->ingameCameras.empty()) return;
  engine::Camera* camera = game->ingameCameras.front().Get();
  if (!camera) return;
  engine::Vec3 start = camera->WorldToViewportPoint(from->position());
  AnimatedCurrencyController::AnimateCoins(count, {start.x, start.y, 0}, hud->coinPositionViewport, 1, nullptr, nullptr,
                                           false);
}

engine::Routine GameMenu::ToggleStageClearedText() {
  engine::GameObject* banner = classicStageClearedContainer.Get();
  if (!banner) co_return;
  engine::Transform& t = banner->transform();
  if (banner->activeSelf()) {
    t.SetLocalScale({1, 1, 1});
    engine::Tweens::Scale(t, {0, 0, 1}, kBannerHide).SetTarget(banner);
    co_await engine::WaitForSeconds{kBannerHide};
    if (engine::GameObject* b = classicStageClearedContainer.Get()) b->SetActive(false);
  } else {
    banner->SetActive(true);
    t.SetLocalScale({0, 0, 1});
    engine::Tweens::Scale(t, {1, 1, 1}, kBannerShow).SetTarget(banner);
    co_await engine::WaitForSeconds{kBannerShow};
  }
}

void GameMenu::Register() {
  MenuBase<GameMenu>::Register("GameMenu")
      .Field("touchScreenController", &GameMenu::touchScreenController)
      .Field("bossContainer", &GameMenu::bossContainer)
      .Field("otherThanBossContainer", &GameMenu::otherThanBossContainer)
      .Field("classicStageClearedContainer", &GameMenu::classicStageClearedContainer)
      .Field("coinPositionViewport", &GameMenu::coinPositionViewport);
}
