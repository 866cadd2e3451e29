// The battle's start routine: before the go signal the level, the stage difficulty, the
// enemy counts, the "Coins" and "Bullet Cache" holders and the pools are set up and no
// tank is spawned; after it the player's tank stands at x 0, 2 units above the ground
// mesh, at z -0.5, with the camera on its follow point.
#include "engine/render/sprites.h"
#include "engine/scene/templates.h"
#include "tests/battle/pve_test_support.h"

namespace {

class BattleStart : public battle_test::PveTest {};

TEST_F(BattleStart, SetsUpBeforeTheGoSignalAndSpawnsAboveTheGroundAtZero) {
  PlayerDataManager::SetCurrentStage(2);
  Load(GameMode::Adventure, false);
  const Variables& vars = TankGame::variables();
  game.RunFrames(3);
  EXPECT_EQ(tankGame->stagesCleared, 2);
  EXPECT_FLOAT_EQ(tankGame->stageDifficultyMultiplier, vars.stageDifficultyAddition * 3 + 1);
  EXPECT_EQ(tankGame->enemyCountByType, std::vector<int>(vars.enemies.size(), 0));
  ASSERT_TRUE(tankGame->coinParent && tankGame->bulletCacheParent);
  EXPECT_EQ(tankGame->bulletCache.size(), vars.tanks.size() + vars.enemies.size());
  for (size_t i = 0; i < tankGame->bulletDefs.size(); ++i) {
    const auto& def = tankGame->bulletDefs[i];
    bool pooled = def && BulletDefinition::IsPooled(def->type);
    size_t made = 0;
    for (const auto& set : tankGame->bulletCache[i])
      if (set.bullet) {
        ++made;
        EXPECT_FALSE(set.bullet->activeSelf()) << i;
      }
    EXPECT_EQ(made, pooled ? 20u : 0u) << "slot " << i;
  }
  EXPECT_FALSE(tankGame->playerTankContainer) << "no tank before the go signal";

  TankGame::Running = true;
  const engine::MeshFilter* mesh = tankGame->theme->groundMesh.Get();
  const float expectedY = tankGame->GetGroundHeight(0, true) + (mesh ? mesh->transform().position().y : 0) + 2;
  ASSERT_TRUE(game.RunUntil([this] { return tankGame->playerTankContainer.IsAlive(); }, 3));
  engine::Vec3 at = Player()->transform().position();
  EXPECT_NEAR(at.x, 0, 0.05f);
  EXPECT_NEAR(at.y, expectedY, 0.05f);
  EXPECT_FLOAT_EQ(at.z, -0.5f);
  EXPECT_EQ(tankGame->cameraFollowTransform.Get(), Player()->cameraFollowTransform.Get());
  PlayerDataManager::SetCurrentStage(0);
}

// Before the go signal, under the loading screen, every sprite the battle can show is
// painted: the enemies the level sends and its bosses (in boss rush every boss of the
// order), the field's pickups and the player's tank, so none is painted mid-fight; and
// one tree of each enemy and boss is built, so the first of a kind builds nothing.
class BattleArt : public battle_test::PveTest, public ::testing::WithParamInterface<GameMode> {};

TEST_P(BattleArt, PaintsEverySpriteTheBattleCanShowBeforeTheGoSignal) {
  const GameMode mode = GetParam();
  {
    Load(mode, false);
    game.RunFrames(3);
    const Variables& vars = TankGame::variables();
    std::vector<int> types;
    for (const auto& region : vars.spawnRegions())
      for (const auto& pair : region.enemyProbabilities) types.push_back(pair.enemyIndex);
    types.insert(types.end(), vars.bosses().begin(), vars.bosses().end());
    if (mode == GameMode::BossRush) types.insert(types.end(), vars.bossSpawnOrder.begin(), vars.bossSpawnOrder.end());
    std::vector<std::string> templates = {tankGame->coinPrefab, tankGame->bossHealthPack,
                                          vars.GetTank(PlayerDataManager::GetSelectedTank())->prefab};
    for (int type : types) templates.push_back(vars.enemies.at(static_cast<size_t>(type)).prefab);
    const auto& art = game.content().Get<engine::SpriteLibrary>();
    std::vector<std::string> sprites = engine::Templates::SpritesOf(templates);
    EXPECT_GT(sprites.size(), 20u);
    for (const std::string& name : sprites) EXPECT_TRUE(art.Painted(name)) << name;
    // One tree of each enemy and boss waits, built, for its first spawn.
    for (int type : types) {
      const std::string& prefab = vars.enemies.at(static_cast<size_t>(type)).prefab;
      EXPECT_EQ(engine::Templates::BuiltAheadCount(prefab), 1) << prefab;
    }
    EXPECT_FALSE(tankGame->playerTankContainer);
  }
}
INSTANTIATE_TEST_SUITE_P(Modes, BattleArt, ::testing::Values(GameMode::Adventure, GameMode::BossRush));

}  // namespace
