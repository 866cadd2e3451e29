// The level swap: the battle scene keeps one level scene ("Level " + index + 1) loaded
// on top of itself. A swap unloads the old level scene, loads the new one, takes its
// Theme, sizes the ground buffers, lays out the parallax rows, builds the ground band
// and clears the field. A swap asked for while one runs is dropped.
#include "battle/controller/tank_game.h"
#include "battle/level/theme.h"
#include "battle/waves/enemy.h"
#include "core/player/player_data_manager.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "vehicles/tank_container.h"

namespace {

// Destroys the driver's ragdoll explicitly, so that it goes whether or not it still hangs under
// the vehicle.
void DestroyVehicleObject(Vehicle* v) {
  if (!v) return;
  if (engine::Transform* ragdoll = v->driverRagdoll.Get()) engine::Destroy(&ragdoll->gameObject());
  engine::Destroy(&v->gameObject());
}

}  // namespace

std::string TankGame::LevelSceneName(int level) { return "Level " + std::to_string(level + 1); }

void TankGame::SetTheme(Theme* t) {
  if (instance) instance->theme = t;
}

// Asking for the level already selected runs the callback at once, without a swap. Otherwise the
// callback runs only if the swap gets as far as a cleared field; a dropped or aborted swap does
// not call it.
void TankGame::SetLevel(int level, bool loadingScreen, std::function<void()> callback) {
  if (level != SelectedLevel) {
    StartRoutine(SetLevelRoutine(level, loadingScreen, std::move(callback)));
  } else if (callback) {
    callback();
  }
}

engine::Routine TankGame::SetLevelRoutine(int level, bool loadingScreen, std::function<void()> callback) {
  if (levelLoading) co_return;
  // Every exit from here on has to clear this flag, or all later swaps would be dropped; the
  // failure path does so before it leaves for the menu.
  levelLoading = true;
  const Variables& vars = variables();
  int levelCount = static_cast<int>(vars.levels.size());
  if (level < 0 || level >= levelCount) {
    // With 10 levels, 12 becomes 9 and -1 becomes 0. An empty list is handled apart, because
    // std::clamp needs its upper bound to be no lower than its lower one.
    int clamped = levelCount > 0 ? std::clamp(level, 0, levelCount - 1) : 0;
    engine::Log::Error(engine::Str("TankGame: level ", level, " is not one of the ", levelCount, " levels; playing level ",
                                   clamped));
    level = clamped;
  }
  // Kept because SelectedLevel is overwritten next, while the scene to unload is still named after
  // the old index.
  int oldLevel = SelectedLevel;
  SelectedLevel = level;
  themeOffset = 0;
  // A PvP mode draws one of the configured offsets at random; other modes, or an empty list, keep
  // 0.
  if (PlayerDataManager::IsSelectedGameModePvP() && !vars.levelOffsets().empty()) {
    const auto& offsets = vars.levelOffsets();
    themeOffset = offsets[static_cast<size_t>(engine::Random::Gameplay().Range(0, static_cast<int>(offsets.size())))];
  }
  theme.Reset();
  // The fade is awaited to its end, so the unloading and loading start only after it.
  if (loadingScreen) co_await OnLevelFadeIn.Invoke();

  engine::SceneManager& scenes = engine::SceneManager::Current();
  if (engine::Scene* old = scenes.GetSceneByName(LevelSceneName(oldLevel)); old && old->isLoaded()) {
    engine::AsyncOperation unload = scenes.UnloadSceneAsync(old->name());
    while (!unload.isDone()) co_await engine::NextFrame{};
  }
  engine::AsyncOperation load = scenes.LoadSceneAsync(LevelSceneName(level));
  co_await engine::NextFrame{};
  while (!load.isDone()) co_await engine::NextFrame{};
  // Stays null if the load failed, the scene is not found or none of its roots holds a Theme; all
  // three end in the same return to the menu. The first root with a Theme wins.
  Theme* candidate = nullptr;
  if (engine::Scene* scene = load.succeeded() ? scenes.GetSceneByName(LevelSceneName(level)) : nullptr)
    for (engine::GameObject* root : scene->GetRootGameObjects())
      if ((candidate = root->GetComponentInChildren<Theme>(true))) break;
  if (!candidate) {
    engine::Log::Error("TankGame: the level scene '" + LevelSceneName(level) +
                       "' did not load or holds no Theme; back to the menu");
    levelLoading = false;
    AbortToMenu();
    co_return;
  }

  // The order matters: the buffers are sized from the settings just fetched, and
  // BuildBackgroundRows reads theme, so it would build no rows if theme were set later.
  groundGenerationSettings = vars.GetGroundGenerationSettings(PlayerDataManager::SelectedGameMode);
  AllocateGroundBuffers(groundGenerationSettings.groundPrecision);
  theme = candidate;
  BuildBackgroundRows();
  UpdateGroundMesh(FirstCameraPosition().x);
  ClearField();
  // Runs on the cleared field and before the fade-out, so what it sets up is in place when the
  // level appears. levelLoading is still set, so a swap to another level requested from here is
  // dropped.
  if (callback) callback();
  if (loadingScreen) {
    co_await engine::WaitForSecondsRealtime{0.25f};
    co_await OnLevelFadeOut.Invoke();
  }
  levelLoading = false;
}

void TankGame::BuildBackgroundRows() {
  // The old originals were moved under the background camera, if there is one, so unloading their
  // level scene does not remove them; they are destroyed here with their copies.
  for (auto& row : backgrounds)
    for (auto& copy : row)
      if (copy) engine::Destroy(copy.Get());
  backgrounds.clear();
  currentBackgroundIndex.clear();
  Theme* t = theme.Get();
  engine::Camera* bgCamera = backgroundCamera.Get();
  if (!t) return;
  for (const auto& handle : t->layers) {
    // Index 1 is the first copy, the middle of a row's entries 0 to 2. A missing layer still gets
    // an index and an empty row, which keeps both lists aligned with the theme's layers.
    currentBackgroundIndex.push_back(1);
    std::vector<engine::Handle<engine::GameObject>> row;
    ParallaxLayer* layer = handle.Get();
    if (layer) {
      engine::GameObject& original = layer->gameObject();
      if (bgCamera) original.transform().SetParent(&bgCamera->transform(), true);
      row.emplace_back(&original);
      engine::Vec3 at = original.transform().position();
      for (int j = 1; j <= 2; ++j) {
        // The copies take their x from the layer's width alone: a layer 20 wide places them at 20
        // and 40, with the original's y and z.
        engine::Vec3 place{layer->bounds.size.x * static_cast<float>(j), at.y, at.z};
        engine::GameObject* copy = layer->copyTemplate.empty()
                                       ? nullptr
                                       : engine::Templates::Instantiate(layer->copyTemplate,
                                                                        bgCamera ? &bgCamera->transform() : nullptr,
                                                                        place, 0);
        if (!copy) engine::Log::Error("TankGame: the parallax layer '" + original.name() + "' has no copy template");
        // A failed copy is stored as an empty handle, so the row keeps its three entries and the
        // next copy its index.
        row.emplace_back(copy);
      }
    }
    backgrounds.push_back(std::move(row));
  }
}

// Removes the coins, boss, enemies, wrecks and the player's own vehicle, skipping whatever is
// already gone. The boss and enemies go by their container object; wrecks and the player go
// through DestroyVehicleObject, which takes their ragdolls too. A vehicle for the new level must
// therefore be created after this call, for example in the swap's callback.
void TankGame::ClearField() {
  if (coinParent) engine::Destroy(coinParent.Get());
  if (boss) {
    if (boss->vehicleContainer) engine::Destroy(&boss->vehicleContainer->gameObject());
    boss.reset();
  }
  for (auto& enemy : enemies)
    if (enemy && enemy->vehicleContainer) engine::Destroy(&enemy->vehicleContainer->gameObject());
  enemies.clear();
  while (!destroyedVehicles.empty()) {
    DestroyVehicleObject(destroyedVehicles.front().Get());
    destroyedVehicles.pop_front();
  }
  DestroyVehicleObject(playerTankContainer.Get());
}

// Without a first camera this falls back to a default Vec3, so the swap can still build the ground
// mesh.
engine::Vec3 TankGame::FirstCameraPosition() const {
  if (!ingameCameras.empty())
    if (engine::Camera* c = ingameCameras.front().Get()) return c->transform().position();
  return {};
}
