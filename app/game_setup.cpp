/*
 * Brings an engine from empty to a running game, and takes the game's state down again. The
 * expected order is RegisterEverything, LoadContent, InstallModules and then StartGame, since the
 * modules and the settings both read loaded content. StartGame only begins the scene load; the
 * frames run by the caller finish it. SaveProfileAtQuit and ResetGameState work on static state
 * that outlives any single engine, which is why a restart within one process has to clear it
 * explicitly.
 */
#include "app/game_setup.h"

#include "app/embedded_server.h"
#include "app/main_manager.h"
#include "app/service_links.h"
#include "app/server_content.h"
#include "battle/controller/tank_game.h"
#include "battle/hud/register_battle_screens.h"
#include "battle/register_battle.h"
#include "core/audio/audio_map.h"
#include "core/catalogue/variables.h"
#include "core/menu/menu_controller.h"
#include "core/player/chest_queue_resume.h"
#include "core/player/player_data_manager.h"
#include "core/register_core.h"
#include "core/save/tank_prefs.h"
#include "core/startup/globals.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/registration.h"
#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/animation/registration.h"
#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/input/input.h"
#include "engine/net/http_client.h"
#include "engine/render/registration.h"
#include "engine/render/render_module.h"
#include "engine/tween/tween.h"
#include "engine/ui/registration.h"
#include "engine/ui/ui_module.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "menus/loading/loading_screen.h"
#include "menus/register_menus.h"
#include "rewards/events/event_menu.h"
#include "rewards/register_rewards.h"
#include "services/filter/name_word_lists.h"
#include "services/backend/backend_manager.h"
#include "services/register_services.h"
#include "vehicles/ai/ai_settings.h"
#include "vehicles/register_vehicles.h"
#include "vehicles/vehicle_content_check.h"

namespace app {

void RegisterEverything() {
  engine::RegisterPhysics();
  engine::RegisterRenderContent();
  engine::RegisterAnimationContent();
  engine::RegisterUiContent();
  engine::RegisterAudioContent();
  // Each game folder registers its own component types; the start-up object is app/'s.
  MainManager::Register();
  RegisterCoreComponents();
  RegisterBattleComponents();
  RegisterBattleScreens();
  RegisterVehicleComponents();
  RegisterMenuComponents();
  RegisterRewardComponents();
  RegisterServiceComponents();
  LinkServiceEvents();
}

void AddGameContent(engine::Content& content) {
  content.Add<GameSettings>();
  content.Add<SoundTable>();
  content.Add<Catalogue>();
  content.Add<ServerData>();
  content.Add<VehicleContent>();
  content.Add<AIContent>();
  content.Add<NameWordLists>();
}

// The game's kinds must be in the registry before Load runs, as Load can only read kinds it has
// been told about.
bool LoadContent(engine::Engine& engine, const engine::ContentFolder& folder) {
  AddGameContent(engine.content());
  return engine.content().Load(folder);
}

void InstallModules(engine::Engine& engine) {
  engine.AddModule<engine::InputModule>();
  engine.AddModule<engine::PhysicsWorld>();
  engine.AddModule<engine::TweenModule>();
  engine.AddModule<engine::UiModule>();
  engine.AddModule<engine::RenderModule>();
  engine.AddModule<engine::AudioModule>();
  engine.AddModule<engine::HttpModule>();
  engine.AddModule<ChestQueueResume>();
}

// True means that the load was begun, not that it succeeded. A caller that needs the outcome
// passes startScene and checks it after running frames, as the headless run does.
bool StartGame(engine::Engine& engine, std::string* whyNot, engine::AsyncOperation* startScene) {
  // This check comes before the server and the scene, so a refusal leaves both untouched.
  if (!Globals::Load()) {
    std::string why = "Treadfire cannot start: the save scramble strings in " +
                      engine.content().folder().PathOf(Globals::kSettingsFile) +
                      " cannot be read, so no save could be read and the player's saves would be overwritten by a "
                      "new profile.";
    // Adds only the problems found in the settings file, one to a line, so the message shows the
    // cause without unrelated content errors.
    for (const auto& p : engine.content().problems())
      if (p.file == Globals::kSettingsFile) why += "\n  " + p.ToString();
    engine::Log::Error(why);
    if (whyNot) *whyNot = why;
    return false;
  }
  // Goes before the scene load so that the server's address is already in Globals when the start
  // scene comes up.
  StartEmbeddedServerIfNeeded(engine);
  engine::AsyncOperation load = engine.scenes().LoadSceneAsync("Start");
  if (startScene) *startScene = load;
  return true;
}

void SaveProfileAtQuit() {
  // The quit path also runs after a refused start, when there is no loaded profile; saving then
  // could replace the player's file with empty data.
  if (!TankPrefs::IsInitialized) return;
  TankPrefs::Save();
  engine::Log::Info("Profile saved at quit");
}

// Each class resets its own statics here, apart from the two TankGame values set directly. A new
// static that carries state from one run to the next needs its reset added to this list, or a
// restarted game would begin with the old value.
void ResetGameState() {
  TankPrefs::Reset();
  PlayerDataManager::ResetSession();
  PlayerDataManager::ResetChestQueueSession();
  LoadingScreen::ResetStatics();
  TankGame::Running = false;
  TankGame::SelectedLevel = 0;
  MenuController::ResetStatics();
  BackendManager::ResetStatics();
  EventMenu::ResetRun();
}

}  // namespace app
