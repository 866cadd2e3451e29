// Coins, gems and stars flying to their counters.
#include <gtest/gtest.h>

#include "core/currency/animated_currency_controller.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "tests/support/harness.h"

using testing_support::TestGame;

namespace {

// Flies currency images with AnimatedCurrencyController and checks what each one delivers, and
// when. Make sets up a controller with a pool of a given size, the static Animate calls then use
// it, and the arrive callback collects the delivered values in arrivals while the test runs the
// game forward. A last test covers the text of CountText by itself.
class CurrencyFlyTest : public ::testing::Test {
 protected:
  AnimatedCurrencyController* Make(int pool) {
    auto* g = engine::GameObject::Create("Currency");
    // Inactive while the component is added, so that poolSize is already set when the controller
    // first becomes active.
    g->SetActive(false);
    auto* c = g->AddComponent<AnimatedCurrencyController>();
    c->poolSize = pool;
    g->SetActive(true);
    return c;
  }
  TestGame game;
  std::vector<int> arrivals;
  std::function<void(int)> arrive = [this](int v) { arrivals.push_back(v); };
};

TEST_F(CurrencyFlyTest, ImageValuesAddUpToTheAmount) {
  struct Case { int count, perSprite, pool; std::vector<int> values; };
  // 12 by 5 gives two images, and the last takes the rest: 5 and 7. 3 by 1 would need three, but
  // the pool has two, so they carry 1 and 2. An amount below one image's value, or a value of 0
  // per image, starts no flight.
  for (Case c : {Case{12, 5, 20, {5, 7}}, Case{3, 1, 2, {1, 2}}, Case{4, 5, 20, {}}, Case{10, 0, 20, {}}}) {
    TestGame local;
    arrivals.clear();
    Make(c.pool);
    AnimatedCurrencyController::AnimateCoins(c.count, {0.2f, 0.2f, 0}, {0.9f, 0.9f, 0}, c.perSprite, nullptr, arrive,
                                             false);
    local.RunSeconds(2);
    // Sorted so that the check does not depend on which image lands first.
    std::sort(arrivals.begin(), arrivals.end());
    EXPECT_EQ(arrivals, c.values) << c.count << " by " << c.perSprite << " with " << c.pool << " images";
  }
}

TEST_F(CurrencyFlyTest, ImagesArriveAfterTheFlightTimeEvenWhenGameTimeIsFrozen) {
  Make(20);
  engine::Time::SetTimeScale(0);
  int leaves = 0;
  AnimatedCurrencyController::AnimateGems(3, {0.5f, 0.1f, 0}, {0.5f, 0.9f, 0}, 1, [&](int) { ++leaves; }, arrive);
  // Nothing has landed at 1.2 seconds and all three have by 1.4, counted in unscaled time.
  game.RunSeconds(1.2);
  EXPECT_TRUE(arrivals.empty());
  EXPECT_GT(leaves, 0) << "departure ticks run every flying frame";
  game.RunSeconds(0.2);
  EXPECT_EQ(arrivals.size(), 3u);
  engine::Time::SetTimeScale(1);
}

TEST_F(CurrencyFlyTest, CancellingStopsEveryFlightWithoutArrivals) {
  auto* c = Make(4);
  // 20 by 5 makes four images, which uses up the whole pool.
  AnimatedCurrencyController::AnimateCoins(20, {0.1f, 0.1f, 0}, {0.9f, 0.9f, 0}, 5, nullptr, arrive, true);
  game.RunSeconds(0.5);
  EXPECT_EQ(c->animatedCurrenciesInFlight.size(), 4u);
  AnimatedCurrencyController::CancelAllAnimations();
  EXPECT_TRUE(c->animatedCurrenciesInFlight.empty());
  EXPECT_EQ(c->animatedCurrencies.size(), 4u);
  for (auto& e : c->animatedCurrencies) EXPECT_FALSE(e.image->gameObject().activeSelf());
  // Longer than a whole flight, so an arrival that survived the cancelling would show.
  game.RunSeconds(2);
  EXPECT_TRUE(arrivals.empty());
  AnimatedCurrencyController::AnimateSilverStars(2, {0.1f, 0.1f, 0}, {0.9f, 0.9f, 0}, 1, nullptr, arrive);
  game.RunSeconds(2);
  EXPECT_EQ(arrivals.size(), 2u) << "the pool is used again";
}

TEST_F(CurrencyFlyTest, CountTextShowsItsFormat) {
  auto* g = engine::GameObject::Create("Counter");
  g->AddComponent<engine::Text>();
  auto* count = g->AddComponent<CountText>();
  count->format = "{0}/{1}";
  count->Init(3, 10);
  EXPECT_EQ(g->GetComponent<engine::Text>()->text(), "3/10");
  // Tick adds its argument to the count: 3 - 1 = 2, then 2 + 20 = 22.
  count->Tick(-1);
  EXPECT_EQ(g->GetComponent<engine::Text>()->text(), "2/10");
  count->Tick(20);
  EXPECT_EQ(g->GetComponent<engine::Text>()->text(), "22/10") << "no clamp to the maximum";
}

}  // namespace
