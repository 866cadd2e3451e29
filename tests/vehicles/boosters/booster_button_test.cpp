// Each booster fired the player's way: the whole game starts, the booster is selected for
// the garage's tank in the profile, an Adventure battle begins, and the B key (the booster
// button's key) is pressed. What the booster is must appear in the battle, once.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/battle_harness.h"
#include "app/game_setup.h"
#include "battle/controller/tank_game.h"
#include "battle/hud/game_menu.h"
#include "battle/input/touch_screen_controller.h"
#include "core/menu/menu_controller.h"
#include "engine/core/layers.h"
#include "engine/scene/templates.h"
#include "engine/scene/transform.h"
#include "services/analytics/tank_analytics.h"
#include "tests/support/harness.h"
#include "tests/support/returning_player.h"
#include "vehicles/behaviours/health_pack.h"
#include "vehicles/boosters/circle_saw.h"
#include "vehicles/boosters/mine.h"
#include "vehicles/boosters/napalm_bullet_behaviour.h"
#include "vehicles/boosters/shockwave.h"
#include "vehicles/force_field.h"
#include "vehicles/tank_container.h"

namespace {

// Plays boosters through the whole game: a returning player's profile, a battle started with a
// scripted B key, and the HUD's booster button. The tests wait until the player's tank exists, let
// the clock run past the scripted press and then count what hangs under the battle object. The
// counting helpers walk that object tree, so a booster mounted on a tank is found as well as one
// lying in the scene. Timing matters throughout, because the counts are taken shortly before or
// after scripted moments.
int CountUnder(const engine::Transform& t, const std::function<bool(const engine::GameObject&)>& is) {
  int n = 0;
  for (int i = 0; i < t.childCount(); ++i) {
    const engine::GameObject& g = t.GetChild(i)->gameObject();
    if (is(g)) ++n;
    // The walk goes on below a match, so a matching object inside another is counted too. The
    // object passed in at the top is not tested itself.
    n += CountUnder(g.transform(), is);
  }
  return n;
}

// Counts objects and not components: an object carrying two of T adds one.
template <typename T>
int Count(const engine::Transform& t) {
  return CountUnder(t, [](const engine::GameObject& g) { return g.GetComponent<T>() != nullptr; });
}

// Looks at the full depth of the tree, unlike the fixture's Named in BoosterScene, which sees
// direct children.
int Named(const engine::Transform& t, const std::string& name) {
  return CountUnder(t, [&](const engine::GameObject& g) { return g.name() == name; });
}

struct Case {
  BoosterGameplayType type;
  // Called both before and after the press, so it must give 0 while the booster is unused.
  std::function<int(TankGame&)> fired;  // how many of the booster's objects are there
  int expected;
};

TEST(BoosterButton, EachBoosterFiresOnceFromTheBKeyInAdventure) {
  const Case cases[] = {
      {BoosterGameplayType::Airstrike,
       [](TankGame& g) { return Named(g.transform(), "boosterAirstrikeMissile"); }, 5},
      {BoosterGameplayType::RepairKit, [](TankGame& g) { return Count<HealthPack>(g.transform()); }, 1},
      {BoosterGameplayType::Shockwave, [](TankGame& g) { return Count<Shockwave>(g.transform()); }, 1},
      {BoosterGameplayType::Mine, [](TankGame& g) { return Count<Mine>(g.transform()); }, 1},
      {BoosterGameplayType::ForceField,
       [](TankGame& g) {
         Vehicle* player = g.PlayerVehicle();
         // Counts fields only once the player's tank refers to an active one, so a field that was
         // spawned but not attached to the player gives 0 and fails the case.
         return player && player->ActiveForceField ? Count<ForceField>(g.transform()) : 0;
       },
       1},
      {BoosterGameplayType::Napalm, [](TankGame& g) { return Count<NapalmBulletBehaviour>(g.transform()); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EnumName(c.type)));
    // A new game for each booster, since the button is gone after one use.
    testing_support::TestGame game;
    // The record list is static and outlives the game of the previous case, whose use would
    // otherwise be counted here.
    TankAnalytics::recorded.clear();
    // A returning player: a first run would begin with its own adventure battle.
    ASSERT_TRUE(testing_support::StartAsReturningPlayer(game));
    // Held for a few frames, like a finger on the button.
    BattleHarness::Start(game.engine(), GameMode::Adventure,
                         {{0.5, engine::Key::B, true}, {0.6, engine::Key::B, false}}, c.type);
    // Asserted and not just expected, because the lines below dereference the battle and the
    // player's tank.
    ASSERT_TRUE(game.RunUntil([] { return TankGame::instance && TankGame::instance->playerTankContainer; }, 900));
    TankGame& battle = *TankGame::instance.Get();
    TouchScreenController* controls = MenuController::GetMenu<GameMenu>()->touchScreenController.Get();
    ASSERT_NE(controls, nullptr);
    ASSERT_TRUE(controls->boosterButton->activeSelf()) << "the selected booster shows its button";
    EXPECT_EQ(battle.PlayerVehicle()->Booster.type, c.type);
    // Stops at 0.4 s, short of the key press at 0.5 s.
    game.RunSeconds(0.4);
    EXPECT_EQ(c.fired(battle), 0) << "nothing before the press";
    game.RunSeconds(0.4);  // the press, and the 0.25 s apart missiles or 0.1 s apart shells
    // At 0.8 s the booster has run for 0.3 s: enough for the napalm shells at 0, 0.1 and 0.2 s,
    // but for just two missiles. Another 1.1 s brings it to 1.4 s, past the fifth missile at 1.0
    // s.
    if (c.type == BoosterGameplayType::Airstrike) game.RunSeconds(1.1);
    EXPECT_EQ(c.fired(battle), c.expected);
    EXPECT_FALSE(controls->boosterButton->activeSelf()) << "the button is gone after one use";
    int used = 0;
    // Ties the objects seen to a single use: holding the key over several frames must not report
    // the booster again.
    for (const auto& e : TankAnalytics::recorded) used += e.name == "BoosterUsed";
    EXPECT_EQ(used, 1);
  }
}

TEST(BoosterButton, TheCircleSawIsMountedAndHasNoButton) {
  testing_support::TestGame game;
  ASSERT_TRUE(testing_support::StartAsReturningPlayer(game));
  BattleHarness::Start(game.engine(), GameMode::Adventure, {{0.5, engine::Key::B, true}},
                       BoosterGameplayType::CircleSaw);
  ASSERT_TRUE(game.RunUntil([] { return TankGame::instance && TankGame::instance->playerTankContainer; }, 900));
  TankContainer* player = TankGame::instance->playerTankContainer.Get();
  CircleSaw* saw = player->GetComponentInChildren<CircleSaw>(true);
  ASSERT_NE(saw, nullptr);
  EXPECT_TRUE(saw->gameObject().activeInHierarchy());
  EXPECT_EQ(saw->transform().parent(), player->circleSawContainer.Get());
  EXPECT_FALSE(MenuController::GetMenu<GameMenu>()->touchScreenController->boosterButton->activeSelf());
  // Runs past the B press at 0.5 s, so the count below shows that the key adds no second saw.
  // Inactive saws are included in it.
  game.RunSeconds(1);
  EXPECT_EQ(player->gameObject().GetComponentsInChildren<CircleSaw>(true).size(), 1u) << "a passive booster fires nothing";
}

}  // namespace

namespace {

// The battle is driven by two hands: the player's mine comes from the key, the enemy's from a
// direct call, since the key belongs to the player.
TEST(BoosterButton, AnEnemysMineHidesAfterTwoSecondsAndTheOwnMineStaysInSight) {
  testing_support::TestGame game;
  ASSERT_TRUE(testing_support::StartAsReturningPlayer(game));
  BattleHarness::Start(game.engine(), GameMode::Adventure, {{0.2, engine::Key::B, true}, {0.3, engine::Key::B, false}},
                       BoosterGameplayType::Mine);
  ASSERT_TRUE(game.RunUntil([] { return TankGame::instance && TankGame::instance->playerTankContainer; }, 900));
  TankGame& battle = *TankGame::instance.Get();
  // An opponent-side tank lays one too.
  const Tank& tank = Variables::instance().tanks.at(1);
  // A distance of 10 keeps the two mines far enough apart to be told by position later.
  float x = battle.PlayerVehicle()->transform().position().x + 10;
  engine::GameObject* g = engine::Templates::Instantiate(tank.prefab, &battle.transform(),
                                                         {x, battle.GetGroundHeight(x, false) + 0.6f, 0}, 0);
  auto* enemy = g->GetComponent<TankContainer>();
  // The layer comes before UpdateHitMask, which is given no side and has to find it on the tank.
  TankGame::SetLayerRecursive(&g->transform(), engine::Layers::NameToLayer("PlayerTankRight"));
  enemy->UpdateHitMask();
  enemy->SetStats(tank.GetProgression(0, 14));
  enemy->SetTankBooster(battle.PlayerVehicle()->Booster);
  // Lets the key press at 0.2 s pass, so the player's mine is already down when the enemy lays its
  // own.
  game.RunSeconds(0.5);
  TankGame::DoBooster(enemy);
  Mine* own = nullptr;
  Mine* theirs = nullptr;
  for (auto* m : battle.gameObject().GetComponentsInChildren<Mine>()) {
    // A mine within 2 of the enemy's starting x is the enemy's. The player's lies about 10 to the
    // left and falls to the other pointer.
    float mx = m->transform().position().x;
    (std::abs(mx - x) < 2 ? theirs : own) = m;
  }
  ASSERT_NE(own, nullptr);
  ASSERT_NE(theirs, nullptr);
  // The two checks stand on either side of the two seconds: the enemy's mine is 1.5 s old here and
  // 2.5 s old at the next.
  game.RunSeconds(1.5);
  EXPECT_TRUE(theirs->mainSprite->enabled()) << "seen while it is laid";
  game.RunSeconds(1);
  EXPECT_FALSE(theirs->mainSprite->enabled()) << "an enemy's mine turns invisible";
  // The player's mine was laid about 0.3 s earlier than the enemy's, so its age cannot be why it
  // is still seen.
  EXPECT_TRUE(own->mainSprite->enabled()) << "the player's own mine stays in sight";
}

}  // namespace
