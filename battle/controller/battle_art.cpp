// The battle's art painted ahead, while the loading screen still covers the field: every
// sprite of the templates the battle can make (the field's pickups and effects, every
// booster, the tanks in play with their skins and drivers' uniforms, and in PvE the
// enemies and bosses the level can send), so no sprite is painted on first sight in
// the middle of the fight. In PvE one tree of each enemy and boss the level can send is
// built ahead too, and every text of the screens not shown now opens its font and
// measures itself once, so the first enemy of a kind, the boss and its intro banner
// arrive without building or opening anything in their frame.
#include <set>
#include <string>
#include <vector>

#include "battle/controller/tank_game.h"
#include "core/player/player_data_manager.h"
#include "engine/render/sprites.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"
#include "engine/ui/text.h"

namespace {

void AddSkin(const TankSkin& s, std::vector<std::string>& sprites) {
  for (const std::string* name : {&s.gun, &s.gunRecoil, &s.turret, &s.chassisLower, &s.chassisTop, &s.cogwheel,
                                  &s.smallWheel, &s.wheel, &s.suspension})
    sprites.push_back(*name);
}

void AddUniform(const DriverUniform& u, std::vector<std::string>& sprites) {
  for (const std::string* name : {&u.hat, &u.torso, &u.arm, &u.leg, &u.foot}) sprites.push_back(*name);
}

void AddTank(const Tank* tank, int skin, std::vector<std::string>& templates, std::vector<std::string>& sprites) {
  if (!tank) return;
  templates.push_back(tank->prefab);
  if (skin >= 0 && skin < static_cast<int>(tank->tankSkins.size())) AddSkin(tank->tankSkins[static_cast<size_t>(skin)], sprites);
}

}  // namespace

void TankGame::PaintBattleArt(GameMode mode) {
  const Variables& vars = variables();
  std::vector<std::string> templates = {coinPrefab,          bossHealthPack,        damageRangePrefab,
                                        sparkleParticlePrefab, airstrikeMissilePrefab, shockWavePrefab,
                                        minePrefab,          forceFieldPrefab,      vars.circleSawPrefab,
                                        vars.napalmMissilePrefab, vars.particleEffectShoot,
                                        vars.particleEffectBulletHitGround, vars.particleEffectBulletHitTank};
  std::vector<std::string> sprites;
  for (const DriverUniform* u : {&vars.allyUniform, &vars.enemyUniform, &vars.vipUniform}) AddUniform(*u, sprites);
  if (const Tank* own = vars.GetTank(PlayerDataManager::GetSelectedTank()))
    AddTank(own, PlayerDataManager::GetSelectedSkin(*own), templates, sprites);
  if (PlayerDataManager::IsSelectedGameModePvP()) {
    std::vector<const Challenge*> others;
    if (mode == GameMode::Arena2v2 && PlayerDataManager::ArenaMultiMatchData)
      for (const Challenge& c : PlayerDataManager::ArenaMultiMatchData->arenaPayload) others.push_back(&c);
    else if (PlayerDataManager::ArenaMatchData)
      others.push_back(&PlayerDataManager::ArenaMatchData->arenaPayload);
    for (const Challenge* c : others) AddTank(vars.GetTank(c->tankId), c->skin, templates, sprites);
  } else {
    // The enemies the level's spawn regions draw from (the first enemy stands in when
    // they give none) and its bosses.
    const Variables::Level& level = vars.CurrentLevel();
    std::vector<int> types{0};
    for (const auto& region : level.spawnRegions)
      for (const auto& pair : region.enemyProbabilities) types.push_back(pair.enemyIndex);
    types.insert(types.end(), level.bosses.begin(), level.bosses.end());
    if (mode == GameMode::BossRush) types.insert(types.end(), vars.bossSpawnOrder.begin(), vars.bossSpawnOrder.end());
    std::set<std::string> sent;
    for (int type : types)
      if (type >= 0 && type < static_cast<int>(vars.enemies.size())) {
        templates.push_back(vars.enemies[static_cast<size_t>(type)].prefab);
        sent.insert(templates.back());
      }
    for (const std::string& prefab : sent) engine::Templates::BuildAhead(prefab, transform());
  }
  std::vector<std::string> more = engine::Templates::SpritesOf(templates);
  sprites.insert(sprites.end(), more.begin(), more.end());
  engine::Sprites::PaintAhead(sprites);
  // The screens' texts not shown now (the intro banners, the results) open their fonts.
  for (engine::Text* text : engine::GameObject::FindObjectsOfType<engine::Text>(true))
    if (!text->gameObject().activeInHierarchy()) text->Prepare();
}
