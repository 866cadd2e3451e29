// Spawning player-like vehicles (the local player's and the arena players') and the
// list of input sources that drive the player's vehicle.
#include <algorithm>

#include "battle/controller/tank_game.h"
#include "battle/input/base_controller.h"
#include "core/player/player_data_manager.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"
#include "engine/scene/templates.h"
#include "vehicles/behaviours/contact_behaviours.h"
#include "vehicles/driver.h"
#include "vehicles/tank_container.h"

namespace {
constexpr int kUpgradeLevels = 14;
constexpr float kPvpHealthFactor = 0.25f;
constexpr int kPlayerSortingBoost = 100;
}  // namespace

// Builds a tank from its template under the controller and fits it out from the catalogue. It
// returns nullptr when the template yields no tank, so callers must check. It registers no input
// source; SpawnLocalPlayer does that for the player's tank.
TankContainer* TankGame::SpawnPlayer(engine::Vec3 spawnPos, const Tank& tank, int skin, int level,
                                     const DriverUniform* uniform) {
  engine::GameObject* object = engine::Templates::Instantiate(tank.prefab, &transform(), spawnPos, 0);
  TankContainer* container = object ? object->GetComponent<TankContainer>() : nullptr;
  if (!container) {
    engine::Log::Error("TankGame: the tank template '" + tank.prefab + "' could not be spawned as a tank");
    // An object without a TankContainer is useless here and would otherwise stay in the scene.
    if (object) engine::Destroy(object);
    return nullptr;
  }
  // A tank never rolls over: its body's rotation is held within the constraint's angle.
  if (engine::Rigidbody2D* body = container->Rigidbody(); body && !body->isKinematic())
    object->AddComponent<RigidbodyRotationConstraint>();
  const Variables& vars = variables();
  int levels = static_cast<int>(vars.levels.size());
  // The hat belongs to the level, not to the tank; an index outside the catalogue leaves the
  // template's hat alone.
  if (SelectedLevel >= 0 && SelectedLevel < levels) container->SetHat(vars.levels[static_cast<size_t>(SelectedLevel)].hat);
  container->BulletTypeIndex = vars.GetTankIndex(tank.id);
  container->BulletDef = tank.bullet;
  if (skin >= 0 && skin < static_cast<int>(tank.tankSkins.size())) container->SetSkin(tank.tankSkins[static_cast<size_t>(skin)]);
  else engine::Log::Warning(engine::Str("TankGame: ", tank.name, " has no skin ", skin, "; keeping its own look"));
  container->SetDustColors(vars.dustColors());
  container->BlinkHealth = true;
  TankProgression::Stats stats = tank.progression.GetStep(level, kUpgradeLevels);
  // The cut is made on the local stats before SetStats, so the container only ever sees the
  // reduced maximum: 400 becomes 100 in a PvP mode.
  if (PlayerDataManager::IsSelectedGameModePvP()) stats.health *= kPvpHealthFactor;
  container->SetStats(stats);
  if (uniform)
    if (Driver* driver = object->GetComponentInChildren<Driver>(true)) driver->SetUniform(*uniform);
  return container;
}

TankContainer* TankGame::SpawnLocalPlayer(engine::Vec3 spawnPos) {
  // playerTank must be set before this call, since the skin, the upgrade level and the template
  // all come from it.
  if (!playerTank) {
    engine::Log::Error("TankGame: no tank is selected to spawn");
    return nullptr;
  }
  const Tank& tank = *playerTank;
  TankContainer* player = SpawnPlayer(spawnPos, tank, PlayerDataManager::GetSelectedSkin(tank),
                                      PlayerDataManager::GetTankUpgradeLevel(tank), &variables().vipUniform);
  if (!player) return nullptr;
  // The player's tank draws in front of every other vehicle: its sorting group goes 100
  // orders up (a tank without one gets one on the vehicles' layer).
  engine::SortingGroup* group = player->GetComponent<engine::SortingGroup>();
  if (!group) {
    group = player->gameObject().AddComponent<engine::SortingGroup>();
    group->SetSortingLayerName("Vehicles");
  }
  group->sortingOrder += kPlayerSortingBoost;
  // Sources added before the tank existed are attached here; AddPlayerController covers those that
  // come later. The new tank isn't stored in playerTankContainer here, only returned.
  for (auto& controller : playerControllers)
    if (BaseController* c = controller.Get()) player->RegisterController(*c);
  return player;
}

void TankGame::AddPlayerController(BaseController* controller) {
  TankGame* game = instance.Get();
  if (!game || !controller) return;
  auto& list = game->playerControllers;
  // A source enters the list once, however often it is added. The registration below runs on every
  // call, so adding a known source again binds it to the current tank.
  if (std::find(list.begin(), list.end(), engine::Handle<BaseController>(controller)) == list.end())
    list.emplace_back(controller);
  if (TankContainer* player = game->playerTankContainer.Get()) player->RegisterController(*controller);
}

void TankGame::RemovePlayerControllers() {
  // The list keeps its entries, so a later SpawnLocalPlayer registers the surviving sources again.
  for (auto& controller : playerControllers)
    if (BaseController* c = controller.Get()) c->Unregister();
  if (TankContainer* player = playerTankContainer.Get()) {
    // With its sources gone nothing would release the trigger or the throttle, so the last input
    // is cleared by hand.
    player->Shoot(false);
    player->SetSpeed(0, 0);
  }
}
