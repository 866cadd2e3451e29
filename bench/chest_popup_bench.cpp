// The chest opening's cost, headless, for a returning player on the main menu: opening
// the popup (its tiles built from their screen file, the grid arranged, the first frame
// of the show; goal 5 ms CPU) and one frame while the tiles come up, count their cards
// up and show the doubled half (goal 50 µs CPU; the steady main-menu frame under it is
// about 3 µs). The chest holds eight tiles, as a rare chest does: six card stacks, gems
// and coins.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_setup.h"
#include "bench/menu_up.h"
#include "core/catalogue/variables.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "engine/content/content_folder.h"
#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "engine/storage/filesystem.h"
#include "engine/storage/preferences.h"
#include "rewards/chests/chest_popup.h"

namespace {

// Six card stacks of the first two tanks (tank cards and booster cards), gems and coins.
ChestRewards EightTiles() {
  ChestRewards r;
  const Variables& v = Variables::instance();
  for (const char* id : {"tank0", "tank1", "tank2"}) r.cards.push_back(v.GetTank(id)->CreateCards(6));
  for (size_t i = 0; i < 3; ++i) {
    Card c;
    c.type = CardType::BoosterCard;
    c.id = PlayerDataManager::GetBoosterId(*v.GetTank("tank0"), v.boosters[i].type);
    c.count = 8;
    r.cards.push_back(c);
  }
  r.gems = 12;
  r.coins = 600;
  return r;
}

bool Open(const ChestRewards& rewards) {
  PlayerDataManager::ChestOpening opening{Rarity::Rare, false, rewards};
  return ChestPopup::ShowOpening(opening, nullptr);
}

void BM_OpenChestPopup(benchmark::State& state) {
  MenuUp game("treadfire-bench-chest");
  const ChestRewards rewards = EightTiles();
  for (auto _ : state) {
    if (!Open(rewards)) {
      state.SkipWithError("no chest popup");
      return;
    }
    game.Frame();
    state.PauseTiming();
    MenuController::HideMenu<ChestPopup>();
    game.Frame();  // the tiles go
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenChestPopup)->Unit(benchmark::kMillisecond);

void BM_TileAnimationFrame(benchmark::State& state) {
  MenuUp game("treadfire-bench-chest");
  const ChestRewards rewards = EightTiles();
  // The animated part of the show: from the burst until the doubled half has been shown.
  auto reopen = [&] {
    MenuController::HideMenu<ChestPopup>();
    game.Frame();
    Open(rewards);
    ChestPopup* popup = MenuController::GetMenu<ChestPopup>();
    while (popup && !popup->chestExploded) game.Frame();
  };
  reopen();
  for (auto _ : state) {
    ChestPopup* popup = MenuController::GetMenu<ChestPopup>();
    if (!popup || popup->doubleRewardingDone) {
      state.PauseTiming();
      reopen();
      state.ResumeTiming();
    }
    game.Frame();
  }
}
BENCHMARK(BM_TileAnimationFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
