// The health reaction of Vehicle: the bar's colour bands, the objects switched at a
// health fraction, the health-loss triggers, the fume tint and the bar's fill.
#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "tests/support/harness.h"
#include "vehicles/vehicle.h"

namespace {

using engine::Color;

constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
constexpr Color kWhite{1, 1, 1, 1};

// Needs a live TestGame, since the object is created in its scene. Callers that go straight on to
// SetHealth rely on SetStats leaving the vehicle at full health.
Vehicle* MakeVehicle(float maxHealth) {
  Vehicle* v = engine::GameObject::Create("V")->AddComponent<Vehicle>();
  TankProgression::Stats stats;
  stats.health = maxHealth;
  v->SetStats(stats);
  return v;
}

struct BandCase {
  const char* name;
  float health;  // of 100
  Color from, to;
  // Position inside the band, counted toward `from`: 1 shows `from` and 0 shows `to`. With f =
  // health / maximum it is 2f up to one half and 2(f - 0.5) above it, so 25 of 100 gives 0.5 and
  // 51 gives 0.02. It is not clamped: 150 gives 2 and -20 gives -0.4.
  float t;
};
void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }

class HealthBand : public ::testing::TestWithParam<BandCase> {};

TEST_P(HealthBand, ColoursAndPositionInTheBand) {
  const BandCase& c = GetParam();
  testing_support::TestGame game;
  Vehicle* v = MakeVehicle(100);
  v->CurrentHealth = c.health;
  v->SetHealth();
  EXPECT_EQ(v->healthBarFrom, c.from);
  EXPECT_EQ(v->healthBarTo, c.to);
  EXPECT_NEAR(v->healthBarT, c.t, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Bands, HealthBand,
                         ::testing::Values(BandCase{"Zero", 0, kYellow, kRed, 0},
                                           BandCase{"BelowHalf", 25, kYellow, kRed, 0.5f},
                                           BandCase{"ExactlyHalfIsTheLowerBand", 50, kYellow, kRed, 1},
                                           BandCase{"JustAboveHalf", 51, kGreen, kYellow, 0.02f},
                                           BandCase{"Full", 100, kGreen, kYellow, 1},
                                           BandCase{"AboveMaximum", 150, kGreen, kYellow, 2},
                                           BandCase{"Negative", -20, kYellow, kRed, -0.4f}),
                         [](const ::testing::TestParamInfo<BandCase>& i) { return std::string(i.param.name); });

// Shares its suite name with the parameterised tests without a clash, because gtest registers
// those as Bands/HealthBand.
TEST(HealthBand, UncolouredBarsAreWhiteInEveryBand) {
  testing_support::TestGame game;
  Vehicle* v = MakeVehicle(100);
  v->HealthColors = false;
  for (float h : {10.0f, 80.0f}) {
    v->CurrentHealth = h;
    v->SetHealth();
    EXPECT_EQ(v->healthBarFrom, kWhite);
    EXPECT_EQ(v->healthBarTo, kWhite);
  }
}

TEST(HealthBar, ShowsGreenAtFullHealthAndEasesItsLengthTowardTheFraction) {
  testing_support::TestGame game;
  Vehicle* v = MakeVehicle(200);
  auto* base = engine::GameObject::Create("Base", &v->transform());
  auto* bar = engine::GameObject::Create("Bar", &base->transform());
  auto* sprite = bar->AddComponent<engine::SpriteRenderer>();
  v->SetHealthBar(&bar->transform(), &base->transform(), true);
  v->SetHealth();
  // The bar is drawn by the vehicle's frame update, so colour and length are read only after some
  // frames have run.
  game.RunFrames(30);
  EXPECT_EQ(sprite->color, kGreen);
  EXPECT_NEAR(bar->transform().localScale().x, 1, 0.01f);
  v->CurrentHealth = 50;  // a quarter
  v->SetHealth();
  game.RunSeconds(1);
  EXPECT_NEAR(bar->transform().localScale().x, 0.25f, 0.01f);
  // A quarter of the health lies in the lower band at t = 2 x 0.25 = 0.5, halfway between red at
  // zero and yellow at one half.
  EXPECT_EQ(sprite->color, Color::Lerp(kRed, kYellow, 0.5f));
}

// Health 20 of 100 is below the one-third limit, so BlinkHealth alone decides whether the colour
// moves toward white.
TEST(HealthBar, BlinksTowardWhiteBelowAThirdOnlyWhenAsked) {
  testing_support::TestGame game;
  for (bool blink : {false, true}) {
    Vehicle* v = MakeVehicle(100);
    auto* base = engine::GameObject::Create("Base", &v->transform());
    auto* bar = engine::GameObject::Create("Bar", &base->transform());
    auto* sprite = bar->AddComponent<engine::SpriteRenderer>();
    v->SetHealthBar(&bar->transform(), &base->transform(), true);
    v->BlinkHealth = blink;
    v->CurrentHealth = 20;
    v->SetHealth();
    bool sawWhiter = false;
    for (int i = 0; i < 40; ++i) {
      game.RunFrames(1);
      // Blue tells the blink apart from the band colour: at this health the band gives only 0.4 x
      // 4/255, about 0.006, so more than 0.2 can come only from white. Sampling each of the 40
      // frames catches the blink at whatever phase it peaks.
      if (sprite->color.b > 0.2f) sawWhiter = true;
    }
    EXPECT_EQ(sawWhiter, blink);
  }
}

TEST(HealthTriggers, FireOnceAtTheirFractionAndOnlyWhenBelowTheCurrentOne) {
  testing_support::TestGame game;
  Vehicle* v = MakeVehicle(100);
  int atHalf = 0, atZero = 0, dropped = 0;
  // The vehicle is at fraction 1 here, and only triggers strictly below the current fraction are
  // accepted.
  v->AddHealthLossTrigger({[&] { ++atHalf; }, 0.5f});
  v->AddHealthLossTrigger({[&] { ++atZero; }, 0});
  v->AddHealthLossTrigger({[&] { ++dropped; }, 1.0f});   // at the current fraction: dropped
  v->AddHealthLossTrigger({[&] { ++dropped; }, 1.5f});   // above it: dropped
  EXPECT_EQ(v->triggerAtHealth.size(), 2u);
  v->CurrentHealth = 60;
  v->SetHealth();
  EXPECT_EQ(atHalf, 0);
  // Exactly 0.5 already counts as reached. The second SetHealth at the same health shows that the
  // trigger does not fire again.
  v->CurrentHealth = 50;
  v->SetHealth();
  v->SetHealth();
  EXPECT_EQ(atHalf, 1);
  EXPECT_EQ(atZero, 0);
  v->CurrentHealth = 1;
  v->SetHealth();
  EXPECT_EQ(atZero, 0) << "not before health reaches 0";
  // Health may jump past the trigger's fraction: -30 is below 0 and still fires the trigger set at
  // 0, once.
  v->CurrentHealth = -30;
  v->SetHealth();
  v->SetHealth();
  EXPECT_EQ(atZero, 1);
  EXPECT_EQ(atHalf, 1);
  EXPECT_EQ(dropped, 0);
  EXPECT_EQ(v->triggerAtHealth.size(), 2u) << "fired triggers stay in the list";
}

TEST(HealthSwitches, ApplyAtTheirFractionAndNegativeEntriesNever) {
  testing_support::TestGame game;
  Vehicle* v = MakeVehicle(100);
  auto* smoke = engine::GameObject::Create("Smoke");
  // Starts active, so the entry that would switch it off can be seen not to have run.
  auto* hidden = engine::GameObject::Create("Never");
  smoke->SetActive(false);
  v->setActiveAtHealth = {{true, 0.3f, smoke}, {false, -1, hidden}};
  v->CurrentHealth = 40;
  v->SetHealth();
  EXPECT_FALSE(smoke->activeSelf());
  v->CurrentHealth = 30;
  v->SetHealth();
  EXPECT_TRUE(smoke->activeSelf());
  // The fraction is now -1, the very value of the negative entry, and the entry must still not
  // apply; nor may DisableAliveStuff apply it.
  v->CurrentHealth = -100;
  v->SetHealth();
  v->DisableAliveStuff();
  EXPECT_TRUE(hidden->activeSelf());
}

TEST(Fumes, WhiteAtFullHealthAndTheNearDeathColourAtZero) {
  testing_support::TestGame game;
  Vehicle* v = MakeVehicle(100);
  auto* fume = engine::GameObject::Create("Fume", &v->transform())->AddComponent<engine::ParticleSystem>();
  // Alpha falls from 0.8 to 0 over the particle's life, so halfway it is 0.4. The tint may replace
  // the colour keys but has to leave these alpha keys alone.
  fume->colorOverLifetime.SetKeys({{0, kWhite}, {1, kWhite}}, {{0, 0.8f}, {1, 0}});
  v->fumes = {fume};
  // The vehicle was first enabled while its fume list was still empty, so it is switched off and
  // on again.
  v->gameObject().SetActive(false);
  v->gameObject().SetActive(true);  // the enable step takes the fume states
  v->SetHealth();
  EXPECT_EQ(fume->colorOverLifetime.Evaluate(0), kWhite.WithAlpha(0.8f));
  v->CurrentHealth = 0;
  v->SetHealth();
  Color dark = Variables::instance().nearDeathFumesColor;
  // Both colour keys carry the same tint at zero health, so any point in the lifetime shows it;
  // the midpoint also exposes a lost alpha ramp.
  Color seen = fume->colorOverLifetime.Evaluate(0.5f);
  EXPECT_NEAR(seen.r, dark.r, 1e-4f);
  EXPECT_NEAR(seen.g, dark.g, 1e-4f);
  EXPECT_NEAR(seen.b, dark.b, 1e-4f);
  EXPECT_NEAR(seen.a, 0.4f, 1e-4f) << "the authored transparency stays";
}

}  // namespace
