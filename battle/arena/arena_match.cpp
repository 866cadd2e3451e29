// The arena match from the spawn of the player's tank to the end of its clock: the
// set-up (the players for the HUD's cards, clamped records, the other players' tanks,
// the AI), the intro and game-begin waits, the clock with its sudden death, and the abort
// for a lost connection.
// The end of the match is arena_results.cpp.
#include "battle/arena/arena_match.h"

#include "battle/arena/arena_rules.h"
#include "battle/controller/tank_game.h"
#include "battle/level/theme.h"
#include "core/audio/music_manager.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/net/http_client.h"
#include "services/platform/platform_manager.h"
#include "vehicles/ai/ai_settings.h"
#include "vehicles/tank_container.h"

namespace {

constexpr float kSuddenDeathHealth = 10;
constexpr float kSuddenDeathCurrent = 0.5f;
constexpr float kCameraFollowDelay = 1;
constexpr const char* kDefaultPlayerName = "Player";

// Hands a one-against-one tank's health to HUD bar i.
void BindHudBar(Vehicle& v, size_t i) { ArenaMatch::OnBindHealthBar.Invoke(v, i); }

void FollowLater(TankGame& game, AIController::Record target) {
  std::weak_ptr<AIController::TankData> weak = target;
  game.Delay(kCameraFollowDelay, [weak] {
    TankGame* g = TankGame::instance.Get();
    auto r = weak.lock();
    Vehicle* v = r ? r->vehicle.Get() : nullptr;
    if (!g || !v) return;
    g->cameraFollowTransform = v->cameraFollowTransform ? v->cameraFollowTransform.Get() : &v->transform();
  });
}

void PlayerArenaDeath(ArenaMatch& match) {
  TankGame* game = TankGame::instance.Get();
  if (!game || match.playerDeathHandled) return;
  match.playerDeathHandled = true;
  game->ArenaPlayerDied(match.playerRecord);
  ArenaMatch::OnPlayerDown.Invoke(game->aiController && game->arenaAlliesAliveCount > 0);
  if (!game->aiController) return;
  if (game->arenaAlliesAliveCount > 0) {
    FollowLater(*game, game->aiController->GetClosestAlly(*match.playerRecord));
  } else if (game->arenaEnemiesAliveCount > 0) {
    FollowLater(*game, game->aiController->GetEnemyLeader(*match.playerRecord));
  }
}

// Every living tank at 0.5 of a maximum of 10 health (a wreck stays a wreck).
void SuddenDeathHealth(TankGame& game) {
  std::vector<Vehicle*> tanks;
  for (auto* side : {&game.arenaAllies, &game.arenaEnemies})
    for (auto& t : *side) tanks.push_back(t.Get());
  tanks.push_back(game.playerTankContainer.Get());
  for (Vehicle* v : tanks) {
    if (!v || !(v->CurrentHealth > 0) || v->IsAliveStuffDisabled()) continue;
    TankProgression::Stats stats = v->Stats();
    stats.health = kSuddenDeathHealth;
    v->SetStats(stats);
    v->CurrentHealth = kSuddenDeathCurrent;
  }
}

void SetClockText(const ArenaMatch& match) {
  ArenaMatch::OnClock.Invoke(arena::ClockSeconds(match.arenaTime - match.time), match.timeTextColor);
}

// The match ends without a result: the AI off, the battle stopped, back to the menu
// through the connection-error popup.
void Abort(TankGame& game, ArenaMatch& match) {
  match.aborted = true;
  if (game.aiController) game.aiController->Disable();
  TankGame::Running = false;
  ArenaMatch::OnAborted.Invoke();
  PlayerDataManager::SelectedGameMode = GameMode::Adventure;
  auto backToMenu = [] { TankGame::OnBackToMenu.Invoke(); };
  if (ArenaMatch::OnConnectionLost.Count() > 0) ArenaMatch::OnConnectionLost.Invoke(backToMenu);
  else backToMenu();
}

// Spawns record j; returns its AI record, or none when its tank cannot be made.
AIController::Record SpawnRecord(TankGame& game, ArenaMatch& match, const Challenge& c, int j) {
  const Variables& vars = TankGame::variables();
  bool ally = match.mode == GameMode::Arena2v2 && j == 0;
  float x = arena::SpawnX(ally, j, game.backBlockerContainer ? game.backBlockerContainer->position().x : 0,
                          game.frontBlockerContainer ? game.frontBlockerContainer->position().x : 0);
  float groundY = game.theme && game.theme->groundMesh ? game.theme->groundMesh->transform().position().y : 0;
  engine::Vec3 point{x, game.GetGroundHeight(x, true) + groundY + 2, -0.5f};
  const Tank* tank = vars.GetTank(c.tankId);
  if (!tank) {
    engine::Log::Error("Arena: the catalogue has no tank '" + c.tankId + "' for " + c.name);
    return nullptr;
  }
  const DriverUniform* uniform = c.isVip ? &vars.vipUniform : ally ? &vars.allyUniform : &vars.enemyUniform;
  TankContainer* v = game.SpawnPlayer(point, *tank, c.skin, arena::SpawnLevel(c), uniform);
  if (!v) return nullptr;
  v->SetTankBooster(PlayerDataManager::SetUpBooster(c.boosterId, c.boosterLevel, c.boosterCount));
  if (ally) {
    game.arenaAllies.emplace_back(v);
    ++game.arenaAlliesAliveCount;
  } else {
    if (game.arenaTanksShouldCollide) {
      v->gameObject().SetLayerRecursively(engine::Layers::NameToLayer("PlayerTankRight"));
      if (v->driverRagdoll) v->driverRagdoll->gameObject().SetLayerRecursively(engine::Layers::NameToLayer("TankDriver"));
    }
    if (match.oneAgainstOne) BindHudBar(*v, 1);
    v->UpdateHitMask();
    game.FlipTank(v);
    game.arenaEnemies.emplace_back(v);
    ++game.arenaEnemiesAliveCount;
  }
  return std::make_shared<AIController::TankData>(ally ? AI::Team::Left : AI::Team::Right, v, c.rating);
}

bool BothSidesStand(const TankGame& game) {
  return game.arenaAlliesAliveCount > 0 && game.arenaEnemiesAliveCount > 0 && !game.PlayerSurrendered;
}

}  // namespace

std::string ArenaMatch::PlayerName() {
  std::string fallback = PlatformManager::LocalUserId().empty() ? kDefaultPlayerName : PlatformManager::LocalUserId();
  return TankPrefs::GetString("challengeName", fallback);
}

std::string ArenaMatch::Filtered(const std::string& name) { return Challenge::NameMask ? Challenge::NameMask(name) : name; }

// Defined in arena_results.cpp.
engine::Routine EndArenaMatch(TankGame& game, std::shared_ptr<ArenaMatch> match);

engine::Routine ArenaMatch::Run(TankGame& game, GameMode mode) {
  auto match = std::make_shared<ArenaMatch>();
  game.arenaMatch = match;
  match->mode = mode;
  match->oneAgainstOne = mode == GameMode::Arena || mode == GameMode::Event;
  LastResults.reset();
  TankContainer* player = game.playerTankContainer.Get();
  if (!player) co_return;
  if (match->oneAgainstOne) BindHudBar(*player, 0);

  // 1. The sides.
  game.PlayerSurrendered = false;
  game.arenaAllies.clear();
  game.arenaEnemies.clear();
  game.arenaAlliesAliveCount = 1;
  game.arenaEnemiesAliveCount = 0;
  std::optional<std::vector<Challenge>> payload =
      arena::PayloadFor(mode, PlayerDataManager::ArenaMatchData.get(), PlayerDataManager::ArenaMultiMatchData.get());
  if (!payload) {
    engine::Log::Warning(engine::Str("Arena: the fetched players do not make a ", EnumName(mode),
                                     " match (one opponent, or three players in Arena2v2); back to the menu"));
    Abort(game, *match);
    co_return;
  }
  // 2. The HUD's players.
  std::vector<Challenge> records = std::move(*payload);
  if (mode == GameMode::Arena2v2) {
    arena::SortByRating(records);
    PlayerDataManager::ArenaMultiMatchData->arenaPayload = records;
  }
  match->players.push_back({PlayerDataManager::GetRating(mode), Filtered(PlayerName()),
                            TankPrefs::GetString("facebookId", ""), PlayerDataManager::GetCountryCode(), true});
  for (const Challenge& c : records)
    match->players.push_back({match->oneAgainstOne ? arena::ShownRating(c) : c.actualRating, Filtered(c.name),
                              c.facebookId, c.countryCode, c.isVip});
  match->playersTotal = static_cast<int>(records.size()) + 1;
  // 3. The cards.
  OnPlayersKnown.Invoke(game, *match);
  // 4. Records made safe to spawn (the cards show them as fetched).
  for (Challenge& c : records) c = arena::Clamp(c, TankGame::variables());
  match->records = records;
  // 5. Terrain samples and the AI.
  game.InitAiSamplePoints();
  game.aiController = std::make_shared<AIController>();
  game.aiController->settings = &AISettings::instance();
  game.aiController->Init();
  // 6. The other players.
  for (size_t j = 0; j < records.size(); ++j)
    if (auto record = SpawnRecord(game, *match, records[j], static_cast<int>(j))) match->otherRecords.push_back(record);
  // 7. The player's record and arena death.
  match->playerRecord = std::make_shared<AIController::TankData>(AI::Team::Left, player, PlayerDataManager::GetRating(mode));
  std::weak_ptr<ArenaMatch> weak = match;
  player->AddHealthLossTrigger(Vehicle::TriggerAtHealth(
      [weak] {
        if (auto m = weak.lock()) PlayerArenaDeath(*m);
      },
      0));
  // 8. The AI takes every tank.
  game.aiController->AddPlayers(match->playerRecord, match->otherRecords);
  // 9. Intro and game begin.
  co_await TankGame::OnArenaIntro.Invoke(&game);
  game.arenaIntroDone = true;
  co_await TankGame::OnGameBegin.Invoke(&game, mode);

  // The clock, by physics steps: pass 0, then after the sudden death pass 1.
  for (match->pass = 0; match->pass < 2; ++match->pass) {
    while (match->time < match->arenaTime && BothSidesStand(game)) {
      SetClockText(*match);
      if (match->connectionCheckTimer >= match->connectionCheckTime) {
        if (engine::Network::IsReachable()) match->hasHadConnection = true;
        match->connectionCheckTimer = 0;
      }
      if (match->noNetworkTimer >= match->noNetworkMaxTime) {
        match->noNetworkTimer = 0;
        if (!match->hasHadConnection) {
          Abort(game, *match);
          co_return;
        }
        match->hasHadConnection = false;
      }
      float step = engine::Time::fixedDeltaTime();
      match->noNetworkTimer += step;
      match->connectionCheckTimer += step;
      match->time += step;
      co_await engine::WaitForFixedUpdate{};
    }
    if (match->pass > 0 || !BothSidesStand(game)) break;
    // Sudden death: 30 s more, every living tank nearly dead.
    match->time = match->arenaTime * 0.5f;
    SuddenDeathHealth(game);
    MusicManager::SetToBossMusic();
    engine::Time::SetTimeScale(0);
    co_await TankGame::OnSuddenDeath.Invoke(&game, mode);
    engine::Time::SetTimeScale(1);
    match->timeTextColor = engine::Color::Red();
    match->suddenDeathDone = true;
  }
  co_await EndArenaMatch(game, match);
}
