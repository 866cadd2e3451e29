/*
 * Starts a battle with no player at the controls, replays timed key events into it and folds the
 * battle's state into one 64-bit number. ParseScript checks and sorts the events, and Start moves
 * them into a coroutine that the engine resumes over many frames. That coroutine waits for
 * start-up, sets up the player data and the mode, asks for the load, waits for the new battle and
 * then queues each key when its time comes. The replay walks the script with one forward index, so
 * it depends on the sort. StateHash stands apart and only reads the current TankGame, if there is
 * one.
 */
#include "app/battle_harness.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "battle/controller/tank_game.h"
#include "battle/hud/game_menu.h"
#include "battle/waves/enemy.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "app/main_manager.h"
#include "engine/core/time.h"
#include "engine/engine.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/scene.h"
#include "menus/loading/loading_screen.h"
#include "menus/main/main_menu.h"
#include "vehicles/tank_container.h"

namespace {

// FNV-1a, where each byte is mixed into all that came before. The order of the Add calls and the
// width of each value are therefore part of the result: changing either changes every hash.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  }
  // Hashes the value's raw bytes, so T must be a plain scalar without padding or pointers. The
  // type counts as well as the value: a uint8_t 1 feeds one byte, an int 1 feeds sizeof(int)
  // bytes.
  template <typename T>
  void Add(T v) {
    Bytes(&v, sizeof v);
  }
  void AddVehicle(const Vehicle* v) {
    // A presence byte goes first, so an empty slot still leaves a mark: a missing vehicle adds a
    // single 0, a present one adds 1 and then its values.
    Add<uint8_t>(v ? 1 : 0);
    if (!v) return;
    engine::Vec3 p = v->transform().position();
    engine::Vec2 vel;
    if (auto* body = v->GetComponent<engine::Rigidbody2D>()) vel = body->velocity();
    Add(p.x);
    Add(p.y);
    Add(vel.x);
    Add(vel.y);
    Add(v->CurrentHealth);
  }
};

// The selected tank carries the booster: one card when it has none, and selected.
void SelectBooster(BoosterGameplayType type) {
  const Tank* tank = Variables::instance().GetTank(PlayerDataManager::GetSelectedTank());
  if (!tank) return;
  const std::string id = PlayerDataManager::GetBoosterId(*tank, type);
  if (PlayerDataManager::GetBoosterCardCount(id) <= 0) PlayerDataManager::AddBoosterCards(id, 1);
  PlayerDataManager::SetSelectedBooster(*tank, id);
}

// The parameters are taken by value because the coroutine lives on after Start has returned;
// references to the caller's arguments would dangle at the first wait.
engine::Routine HarnessRoutine(GameMode mode, BattleHarness::Script script, std::optional<BoosterGameplayType> booster,
                               std::optional<int> level) {
  // Start-up is over once the main menu is up and no load runs (a first run has gone on
  // into its adventure battle by then).
  auto startedUp = [] {
    return MainManager::instance && MainManager::instance->startRoutineDone && !LoadingScreen::IsLoading;
  };
  co_await engine::WaitUntil{startedUp};
  if (booster) SelectBooster(*booster);
  if (level) PlayerDataManager::SetSelectedLevel(*level, mode);
  // The battle before (a first run's adventure battle) stays until the load swaps it:
  // the script plays against the new one.
  engine::Handle<TankGame> before;
  // The load is skipped only when a battle of the wanted mode already runs and neither booster nor
  // level was asked for. A first run in its adventure battle keeps that battle for plain
  // Adventure, but Adventure with a level loads again.
  if (booster || level || !(TankGame::Running && PlayerDataManager::SelectedGameMode == mode)) {
    // Remembered so that the wait below can tell the old battle from its replacement. When no load
    // is needed the handle stays empty, and the battle already running is accepted.
    before = TankGame::instance;
    // As the play buttons and the garage's Play do: the mode, the go signal, the load.
    PlayerDataManager::SelectedGameMode = mode;
    // The count leaves out the player: two against two needs three other tanks, one against one
    // needs a single opponent.
    if (mode == GameMode::Arena || mode == GameMode::Arena2v2)
      PlayerDataManager::ArenaMultiplayerAICount = mode == GameMode::Arena2v2 ? 3 : 1;
    TankGame::Running = true;
    // A battle under way (a first run's adventure battle) gives its HUD up as a player's
    // way back through the menus would, so the new battle's HUD binds the new battle's
    // tank to the battle buttons when it shows.
    if (TankGame::instance) MenuController::HideMenu<GameMenu>();
    LoadingScreen::ReloadGame([] {
      MenuController::HideMenu<MainMenu>();
      TankGame::Running = true;
    });
  }
  if (script.empty()) co_return;
  auto started = [before] {
    return TankGame::instance && TankGame::instance.id() != before.id() && TankGame::instance->playerTankContainer;
  };
  // The player's tank is part of the condition because the instance alone can exist before the
  // tank has been set.
  co_await engine::WaitUntil{started};
  size_t next = 0;
  while (next < script.size()) {
    TankGame* game = TankGame::instance.Get();
    // The handle is read again each frame, as the battle can go away between frames; the rest of
    // the script is then dropped.
    if (!game) co_return;
    double now = engine::Time::time() - game->playStartTime;
    auto* input = engine::InputModule::Current();
    // Sends everything that has come due since the last frame, in order. If now goes from 0.48 to
    // 0.56, events at 0.50 and 0.55 both go out in this frame. Without an input module the index
    // still advances, so those events are lost, not delayed.
    for (; next < script.size() && script[next].t <= now; ++next)
      if (input) input->QueueKey(script[next].key, script[next].press);
    co_await engine::NextFrame{};
  }
}

}  // namespace

std::optional<GameMode> BattleHarness::ParseMode(const std::string& name) {
  static const std::pair<const char*, GameMode> modes[] = {
      {"adventure", GameMode::Adventure}, {"classic", GameMode::Classic}, {"bossrush", GameMode::BossRush},
      {"arena", GameMode::Arena},         {"arena2v2", GameMode::Arena2v2}, {"event", GameMode::Event}};
  // The match is exact and case-sensitive: "arena" is found, "Arena" is not.
  for (const auto& [n, m] : modes)
    if (name == n) return m;
  return std::nullopt;
}

// Walks the enum by number, so Airstrike and Napalm must stay the first and last boosters, with no
// gaps between them.
std::optional<BoosterGameplayType> BattleHarness::ParseBooster(const std::string& id) {
  // A booster's id is its type's name with a small first letter ("repairKit").
  for (int i = static_cast<int>(BoosterGameplayType::Airstrike); i <= static_cast<int>(BoosterGameplayType::Napalm);
       ++i) {
    std::string name(EnumName(static_cast<BoosterGameplayType>(i)));
    if (!name.empty()) name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    if (name == id) return static_cast<BoosterGameplayType>(i);
  }
  return std::nullopt;
}

// Unknown is also how ParseScript recognises a bad button name.
engine::Key BattleHarness::ButtonKey(const std::string& button) {
  if (button == "left") return engine::Key::Left;
  if (button == "right") return engine::Key::Right;
  if (button == "shoot") return engine::Key::Space;
  if (button == "booster") return engine::Key::B;
  return engine::Key::Unknown;
}

bool BattleHarness::ParseScript(const std::string& text, const std::string& file, Script& out, std::string& error) {
  out.clear();
  // The last argument turns exceptions off; malformed text comes back as a discarded value, which
  // the next check catches.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("events") || !j["events"].is_array()) {
    error = file + ": expected {\"events\": [{\"t\": seconds, \"press\" or \"release\": button}, ...]}";
    return false;
  }
  const auto& events = j["events"];
  for (size_t i = 0; i < events.size(); ++i) {
    const auto& e = events[i];
    std::string at = file + ":/events/" + std::to_string(i);
    bool press = e.is_object() && e.contains("press");
    bool release = e.is_object() && e.contains("release");
    // press == release rejects an event with both keys as well as one with neither. The size check
    // rejects extras: {"t": 1, "press": "left", "note": 1} has three members and fails.
    if (!e.is_object() || !e.contains("t") || !e["t"].is_number() || press == release || e.size() != 2) {
      error = at + ": expected {\"t\": seconds, \"press\" or \"release\": button}";
      return false;
    }
    double t = e["t"].get<double>();
    const auto& name = e[press ? "press" : "release"];
    engine::Key key = name.is_string() ? ButtonKey(name.get<std::string>()) : engine::Key::Unknown;
    if (!(t >= 0) || key == engine::Key::Unknown) {
      error = at + ": t must be a number >= 0 and the button one of left, right, shoot, booster";
      return false;
    }
    out.push_back({t, key, press});
  }
  // Events may stand in the file in any order. The sort is stable, so a press and a release with
  // the same t keep their file order.
  std::stable_sort(out.begin(), out.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.t < b.t; });
  return true;
}

bool BattleHarness::LoadScript(const std::string& path, Script& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the input script " + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseScript(text.str(), path, out, error);
}

void BattleHarness::Start(engine::Engine& engine, GameMode mode, Script script,
                          std::optional<BoosterGameplayType> booster, std::optional<int> level) {
  engine.StartRoutine(HarnessRoutine(mode, std::move(script), booster, level));
}

uint64_t BattleHarness::StateHash() {
  Hasher h;
  TankGame* game = TankGame::instance.Get();
  h.Add<uint8_t>(game ? 1 : 0);
  if (!game) {
    h.Add(engine::Time::frameCount());
    return h.h;
  }
  // The battle's own time: how long start-up and the server's replies took before it
  // began does not count.
  h.Add(engine::Time::time() - static_cast<double>(game->playStartTime));
  h.Add(game->score);
  h.Add(game->coinsGotten);
  h.AddVehicle(game->playerTankContainer.Get());
  // An empty enemy entry and an enemy without a vehicle both add the same single 0 byte.
  for (const auto& enemy : game->enemies) h.AddVehicle(enemy ? enemy->vehicleContainer.Get() : nullptr);
  h.AddVehicle(game->boss ? game->boss->vehicleContainer.Get() : nullptr);
  for (const auto* side : {&game->arenaAllies, &game->arenaEnemies})
    for (const auto& tank : *side) h.AddVehicle(tank.Get());
  return h.h;
}

std::string BattleHarness::StateHashLine() {
  // The text needs 29 bytes: 12 for the label and its space, 16 hex digits padded with zeros, and
  // the terminator.
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "state-hash: %016llx", static_cast<unsigned long long>(StateHash()));
  return buffer;
}
