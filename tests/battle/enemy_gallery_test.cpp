// Every enemy and boss of the catalogue spawned in a real battle scene: each template
// builds a vehicle with the parts its weapon needs, and the cast weapons show: the
// machine gun draws tracers, the flame emits its particles, the player's lightning gun
// draws a bolt. With TREADFIRE_SHOT_DIR set the views are saved as pictures.
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "battle/level/theme.h"
#include "battle/waves/enemy.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "tests/battle/battle_test_support.h"
#include "vehicles/electricity.h"
#include "vehicles/helicopter.h"

namespace {

// The catalogue copy and the offscreen backend are put in place before `Load`, so the scene starts
// without waves and draws into an image that can be saved.
class EnemyGallery : public battle_test::BattleSceneTest {
 protected:
  void SetUp() override {
    catalogue = std::make_shared<Variables>(Variables::instance());
    catalogue->enemiesAliveMaxCount = 0;  // no waves of their own during the gallery
    Variables::SetInstance(catalogue);
    auto backend = std::make_unique<engine::OffscreenBackend>(1280, 720);
    // The render module takes over the backend, so a plain pointer is kept for saving pictures; it
    // is valid only while the module holds that backend.
    offscreen = backend.get();
    engine::RenderModule::Current()->SetBackend(std::move(backend));
  }
  // An enemy of type `type` standing at x on the ground, made as the wave update makes it.
  Vehicle* Spawn(int type, float x) {
    const Variables& vars = TankGame::variables();
    auto e = std::make_shared<Enemy>();
    e->settings = vars.enemies.at(static_cast<size_t>(type));
    e->typeIndex = type;
    engine::GameObject* g = engine::Templates::Instantiate(e->settings.prefab, &tankGame->transform());
    Vehicle* v = g ? g->GetComponent<Vehicle>() : nullptr;
    // Null if the template cannot be built or has no vehicle on it; callers assert on the result.
    if (!v) return nullptr;
    e->vehicleContainer = v;
    // The record is not put into `tankGame->enemies`. The vehicle's shared pointer to it is what
    // keeps it alive after this method returns.
    v->Enemy = e;
    v->BulletDef = e->settings.bullet;
    // Enemy bullet types follow those of the tanks, hence the offset by the number of tanks.
    v->BulletTypeIndex = type + static_cast<int>(vars.tanks.size());
    v->SetStats(e->settings.stats);
    float meshY = tankGame->theme->groundMesh ? tankGame->theme->groundMesh->transform().localPosition().y : 0;
    // A helicopter starts 3 units above the ground line, anything else 1, the same heights the
    // boss spawn uses.
    float lift = g->GetComponent<Helicopter>() ? 3.0f : 1.0f;
    g->transform().SetLocalPosition({x, tankGame->GetGroundHeight(x, false) + meshY + lift, 0});
    return v;
  }
  void Shot(const std::string& name) {
    // Without the environment variable nothing is written, and the test still runs all its checks.
    if (const char* dir = std::getenv("TREADFIRE_SHOT_DIR")) offscreen->SavePng(std::string(dir) + "/" + name + ".png");
  }
  void TearDown() override {
    BattleSceneTest::TearDown();
    Variables::SetInstance(nullptr);
  }
  engine::OffscreenBackend* offscreen = nullptr;
  std::shared_ptr<Variables> catalogue;
};

TEST_F(EnemyGallery, EveryEnemyAndBossStandsWithItsWeaponParts) {
  Load(GameMode::Adventure, true);
  // A kill count far out of reach keeps a boss of the battle's own from joining the row.
  tankGame->nextBossKillCount = 1000;
  const Variables& vars = TankGame::variables();
  const float px = Player()->transform().localPosition().x;
  const int n = static_cast<int>(vars.enemies.size());
  // Shows the types three at a time, at 7, 13.5 and 20 units ahead of the player. The inner bound
  // lets the last row be shorter when the number of types is not a multiple of three.
  for (int first = 0; first < n; first += 3) {
    std::vector<engine::Handle<Vehicle>> row;
    for (int k = 0; k < 3 && first + k < n; ++k) {
      Vehicle* v = Spawn(first + k, px + 7 + 6.5f * static_cast<float>(k));
      ASSERT_TRUE(v) << vars.enemies[static_cast<size_t>(first + k)].prefab;
      const BulletType type = vars.enemies[static_cast<size_t>(first + k)].bullet.type;
      if (type == BulletType::Small) { EXPECT_FALSE(v->bulletLines.empty()) << "tracers"; }
      if (type == BulletType::Flame) { EXPECT_FALSE(v->flamerParticles.empty()) << "flame"; }
      row.emplace_back(v);
    }
    game.RunSeconds(0.5);
    Shot("enemies_" + std::to_string(first / 3));
    // A vehicle may be gone after the half second, so each handle is tested first. Clearing the
    // row keeps it out of the next picture.
    for (auto& h : row)
      if (h) engine::Destroy(&h->gameObject());
    game.RunFrames(1);
  }
}

TEST_F(EnemyGallery, TheCastWeaponsShow) {
  const Variables& vars = *catalogue;
  // The search runs over positions in `tankOrder`, which is what `SetSelectedTank` is given, and
  // not over the tank list itself. A position without a tank is passed over.
  int tesla = -1;
  for (size_t i = 0; i < vars.tankOrder.size(); ++i)
    if (const Tank* t = vars.GetTank(static_cast<int>(i)); t && t->bullet.type == BulletType::Lightning)
      tesla = static_cast<int>(i);
  ASSERT_GE(tesla, 0);
  // Has to come before `Load`, which spawns the player's tank from the selection.
  PlayerDataManager::SetSelectedTank(tesla);
  Load(GameMode::Adventure, true);
  tankGame->nextBossKillCount = 1000;
  Vehicle* player = Player();
  ASSERT_TRUE(player->electricity) << "the lightning tank carries its bolt";
  TankProgression::Stats tough = player->Stats();
  // Enough health to last through all the frames, and a known starting value for the last check,
  // which looks for any loss from it.
  tough.health = 1e5f;
  player->SetStats(tough);
  const float px = player->transform().localPosition().x;
  int gunner = -1, flamer = -1;
  for (size_t i = 0; i < vars.enemies.size(); ++i) {
    if (vars.enemies[i].bullet.type == BulletType::Small) gunner = static_cast<int>(i);
    if (vars.enemies[i].bullet.type == BulletType::Flame) flamer = static_cast<int>(i);
  }
  Vehicle* g = Spawn(gunner, px + 10);
  Vehicle* f = Spawn(flamer, px + 4.5f);
  ASSERT_TRUE(g && f);
  // Each flag stays set once its effect has been seen in some frame. Tracers, particles and the
  // bolt need not show in every frame, so looking only at the last one could miss them.
  bool tracer = false, flame = false, bolt = false;
  for (int frame = 0; frame < 60; ++frame) {
    g->Shoot(true);
    f->Shoot(true);
    player->Shoot(true);
    game.RunFrames(1);
    for (auto& line : g->bulletLines) tracer = tracer || (line && line->enabled());
    for (auto& ps : f->flamerParticles) flame = flame || (ps && ps->particleCount() > 0);
    bolt = bolt || player->electricity->PathLength() > 1;
    if (frame == 40) Shot("cast_weapons");
  }
  EXPECT_TRUE(tracer) << "the machine gun drew tracers";
  EXPECT_TRUE(flame) << "the flame burned";
  EXPECT_TRUE(bolt) << "the lightning drew its bolt";
  EXPECT_LT(player->CurrentHealth, 1e5f) << "the enemies' cast weapons hurt the player";
}

}  // namespace
