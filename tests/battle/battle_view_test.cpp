// A fight on the first Adventure level as the battle camera draws it: the player's
// cannon tank and three enemy tanks of other weapons (grenade, missile, laser) shoot at
// each other; every enemy that falls is wrecked as the wave update wrecks it. The shots
// fly as drawn projectiles, their explosions leave blast rings, and each wreck breaks
// apart (its wheels and turret come loose and fly off the hull). With TREADFIRE_SHOT_DIR
// set the frames are written there as battle_view_<n>.png.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "vehicles/projectiles/bullet.h"
#include "engine/core/layers.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "engine/scene/templates.h"
#include "tests/battle/pve_test_support.h"
#include "vehicles/scrap.h"

namespace {

class BattleView : public battle_test::PveTest {
 protected:
  void SetUp() override {
    PveTest::SetUp();
    auto backend = std::make_unique<engine::OffscreenBackend>(1280, 720);
    offscreen = backend.get();
    engine::RenderModule::Current()->SetBackend(std::move(backend));
  }

  // An enemy of a catalogue tank at x, facing the player, on the other side's layer.
  std::shared_ptr<Enemy> Opponent(size_t tank, float x, float health) {
    const Variables& vars = TankGame::variables();
    float y = tankGame->GetGroundHeight(x, false) + 2;
    TankContainer* v = tankGame->SpawnPlayer({x, y, -0.5f}, vars.tanks.at(tank), 1, 0, &vars.enemyUniform);
    if (!v) return nullptr;
    TankGame::SetLayerRecursive(&v->transform(), engine::Layers::NameToLayer("PlayerTankRight"));
    v->UpdateHitMask();
    tankGame->FlipTank(v);
    v->SetStats(vars.tanks.at(tank).progression.GetStep(0, 14));
    v->CurrentHealth = health;
    auto enemy = std::make_shared<Enemy>();
    enemy->settings = vars.enemies.at(0);
    enemy->typeIndex = 0;
    enemy->vehicleContainer = v;
    v->Enemy = enemy;
    tankGame->enemies.push_back(enemy);
    ++tankGame->enemyCountByType[0];
    return enemy;
  }

  // The enemies listed before a frame that the wave update wrecked during it.
  void NoteTheFallen(const std::vector<engine::Handle<Vehicle>>& before) {
    for (const auto& handle : before) {
      Vehicle* v = handle.Get();
      if (!v || v->CurrentHealth > 0) continue;
      bool listed = false;
      for (const auto& e : tankGame->enemies) listed = listed || e->vehicleContainer.Get() == v;
      if (!listed && std::find(wrecks.begin(), wrecks.end(), handle) == wrecks.end()) wrecks.push_back(handle);
    }
  }

  void Shot(int n) {
    if (const char* dir = std::getenv("TREADFIRE_SHOT_DIR"))
      offscreen->SavePng(std::string(dir) + "/battle_view_" + std::to_string(n) + ".png");
  }

  engine::OffscreenBackend* offscreen = nullptr;
  std::vector<engine::Handle<Vehicle>> wrecks;
};

TEST_F(BattleView, ShotsFlyExplodeAndEnemiesBreakApart) {
  Load(GameMode::Adventure, true);
  game.RunSeconds(1);
  TankContainer* player = Player();
  ASSERT_NE(player, nullptr);
  TankProgression::Stats tough = player->Stats();
  tough.health = 100000;  // it stays in the fight
  player->SetStats(tough);
  float x = player->transform().position().x;
  // A coin and the classic boss's repair crate lie behind the player.
  for (auto [name, dx] : {std::pair{tankGame->coinPrefab, -3.5f}, std::pair{tankGame->bossHealthPack, -6.0f}}) {
    float y = tankGame->GetGroundHeight(x + dx, false) + (tankGame->theme->groundMesh ? tankGame->theme->groundMesh->transform().position().y : 0);
    ASSERT_TRUE(engine::Templates::Instantiate(name, &tankGame->transform(), {x + dx, y + 0.8f, 0}, 0)) << name;
  }
  // Grenade, missile and laser tanks; little health, so that one hit wrecks them.
  for (auto [tank, dx] : {std::pair{size_t{2}, 9.0f}, std::pair{size_t{4}, 12.5f}, std::pair{size_t{8}, 16.0f}})
    ASSERT_TRUE(Opponent(tank, x + dx, 1)) << tank;

  size_t mostShots = 0;
  int rings = 0, shot = 0;
  for (int frame = 0; frame < 60 * 8; ++frame) {
    player->Shoot(true);
    for (const auto& enemy : tankGame->enemies)
      if (Vehicle* v = enemy->vehicleContainer.Get()) v->Shoot(true);
    std::vector<engine::Handle<Vehicle>> listed;
    for (const auto& enemy : tankGame->enemies) listed.push_back(enemy->vehicleContainer);
    game.RunFrames(1);
    NoteTheFallen(listed);
    mostShots = std::max(mostShots, tankGame->bullets.size());
    for (int i = 0; i < tankGame->transform().childCount(); ++i)
      if (tankGame->transform().GetChild(i)->gameObject().name() == tankGame->damageRangePrefab) ++rings;
    if (frame % 40 == 20) Shot(shot++);
  }
  Shot(shot);

  EXPECT_GT(mostShots, 0u) << "projectiles flew";
  EXPECT_GT(rings, 0) << "explosions left blast rings";
  ASSERT_FALSE(wrecks.empty()) << "an enemy fell";
  for (auto& handle : wrecks) {
    Vehicle* v = handle.Get();
    if (!v) continue;  // faded away already
    EXPECT_TRUE(v->IsAliveStuffDisabled());
    for (auto& joint : v->wheelJoints) EXPECT_FALSE(joint) << "the wheels came off " << v->gameObject().name();
    Scrap* turret = v->scraps.empty() ? nullptr : v->scraps.front().Get();
    ASSERT_NE(turret, nullptr);
    EXPECT_TRUE(turret->IsActive());
    engine::Vec3 hull = v->transform().position(), piece = turret->transform().position();
    EXPECT_GT(std::hypot(piece.x - hull.x, piece.y - hull.y), 1.0f) << "the turret flew off";
  }
}

}  // namespace
