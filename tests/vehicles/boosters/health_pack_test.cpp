// The repair crate: one heal from two touches in one step, the wrench's timeline, and
// that the end of the wrench leaves every other tween of the game running.
#include <gtest/gtest.h>

#include "engine/physics/collider2d.h"
#include "engine/render/renderer.h"
#include "engine/scene/templates.h"
#include "engine/tween/tween.h"
#include "tests/vehicles/boosters/booster_test_support.h"
#include "vehicles/behaviours/health_pack.h"

namespace {

// Follows a repair crate from its touch to its removal. The tests hand the crate a made-up
// collision and then let game time run: the first accepted touch fixes the target and closes the
// crate's collider, the target is healed, and the wrench moves out of the crate to play its own
// timeline above the target. Wrench and crate are removed at different times, so their ends are
// watched through handles. Unrelated tweens run alongside to show that the clean-up stays with the
// wrench.
class HealthPackTest : public booster_test::BoosterScene {
 protected:
  // Places the crate four units above the player and switches its gravity off, so it hangs there
  // and the touch made by the test is the one that counts.
  HealthPack* Crate(float percentage) {
    engine::Vec3 at = Player()->transform().position() + engine::Vec3{0, 4, 0};
    engine::GameObject* g = engine::Templates::Instantiate(tankGame->bossHealthPack, &tankGame->transform(), at, 0);
    auto* pack = g->GetComponent<HealthPack>();
    pack->percentage = percentage;
    g->GetComponent<engine::Rigidbody2D>()->SetGravityScale(0);
    return pack;
  }
  // Fills in only the collider that touched; the rest of the collision keeps its defaults.
  static engine::Collision2D Touch(Vehicle* v) {
    engine::Collision2D c;
    c.collider = v->gameObject().GetComponent<engine::Collider2D>();
    return c;
  }
};

TEST_F(HealthPackTest, TwoTanksTouchingInOneStepHealOnlyTheFirst) {
  TankContainer* player = PlayerWith100();
  TankContainer* other = AddTank(player->transform().position().x + 3, "PlayerTankRight", true);
  player->CurrentHealth = 50;
  other->CurrentHealth = 50;
  HealthPack* pack = Crate(0.3f);
  // The order of the calls decides: the other tank comes first and becomes the target, so the
  // player's touch in the same step must find the crate taken.
  pack->OnCollisionEnter2D(Touch(other));
  pack->OnCollisionEnter2D(Touch(player));
  EXPECT_EQ(pack->target.Get(), other);
  game.RunSeconds(1.5);
  // The heal is a share of full health: 50 + 0.3 * 100 = 80.
  EXPECT_NEAR(other->CurrentHealth, 80, 1e-3f);
  EXPECT_FLOAT_EQ(player->CurrentHealth, 50);
  EXPECT_FALSE(pack->GetComponent<engine::Collider2D>()->enabled()) << "nobody can pick it up again";
}

TEST_F(HealthPackTest, OtherLayersAreIgnored) {
  HealthPack* pack = Crate(0.3f);
  // The tank is a valid vehicle in every other respect; its layer alone must keep the crate
  // unused, with no target and the collider still on.
  TankContainer* enemy = AddTank(Player()->transform().position().x + 3, "EnemyTankPassable", true);
  pack->OnCollisionEnter2D(Touch(enemy));
  EXPECT_EQ(pack->target.Get(), nullptr);
  EXPECT_TRUE(pack->GetComponent<engine::Collider2D>()->enabled());
}

TEST_F(HealthPackTest, WrenchTimelineAndAHudTweenBesideItSurvives) {
  TankContainer* player = PlayerWith100();
  HealthPack* pack = Crate(0.2f);
  engine::GameObject* wrench = pack->wrench.Get();
  // Copied before the pickup, because the timeline changes the wrench's scale and the later checks
  // compare with the start.
  const engine::Vec3 scale = wrench->transform().localScale();
  // A tween of the HUD running all along (a counter, a popup, a coin flight).
  engine::GameObject* hud = engine::GameObject::Create("HudCounter");
  float counter = 0;
  // Runs for 8 s, longer than both wrench and crate last, so it is still going when the wrench's
  // tweens are cancelled.
  engine::Tweens::To([&] { return counter; }, [&](float v) { counter = v; }, 100, 8).SetTarget(hud);

  pack->OnCollisionEnter2D(Touch(player));
  EXPECT_EQ(wrench->transform().parent(), &tankGame->transform()) << "the wrench leaves the crate";
  struct Step {
    double at;
    float rotation;
  };
  double now = 0;
  // The times count from the pickup, so each pass runs only the difference, for example 1.49 -
  // 0.99 = 0.5 s. The samples lie just before the half-second marks, where a swing is nearly
  // complete.
  for (Step s : {Step{0.99, -45}, Step{1.49, 0}, Step{1.99, -45}, Step{2.49, 0}}) {
    game.RunSeconds(s.at - now);
    now = s.at;
    // Compared as the shortest turn, so a rotation reported as 315 degrees matches -45.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(wrench->transform().rotation(), s.rotation), 0, 2) << s.at;
    EXPECT_NEAR(wrench->transform().position().y, player->transform().position().y + 3, 0.05f) << s.at;
  }
  EXPECT_NEAR(wrench->transform().localScale().x, scale.x * 2, 1e-3f);
  EXPECT_FLOAT_EQ(wrench->transform().localScale().z, scale.z);
  EXPECT_LT(wrench->GetComponent<engine::SpriteRenderer>()->color.a, 0.05f) << "faded by 2.5 s";
  // Taken while both objects still exist, since the raw pointers cannot be used once the objects
  // are gone.
  engine::Handle<engine::GameObject> w(wrench), crate(&pack->gameObject());
  game.RunSeconds(2.6);  // 5.1 s after the pickup
  EXPECT_FALSE(w.IsAlive());
  EXPECT_TRUE(crate.IsAlive());
  game.RunSeconds(0.5);
  EXPECT_FALSE(crate.IsAlive());
  EXPECT_EQ(engine::Tweens::CountOf(hud), 1) << "the wrench's end cancels only its own tweens";
  // Brings the total to about 8.6 s, past the counter's 8 s, so reaching 100 proves that the tween
  // ran to its end undisturbed.
  game.RunSeconds(3);
  EXPECT_FLOAT_EQ(counter, 100);
  engine::Destroy(hud);
}

TEST_F(HealthPackTest, TheWrenchRoutineEndsWithItsTargetAndLeavesOtherTweens) {
  TankContainer* other = AddTank(Player()->transform().position().x + 3, "PlayerTankRight", true);
  HealthPack* pack = Crate(0.2f);
  engine::GameObject* hud = engine::GameObject::Create("HudPopup");
  engine::Tweens::Scale(hud->transform(), {2, 2, 2}, 6).SetTarget(hud);
  // Kept as a handle because the wrench is gone by the last check.
  engine::Handle<engine::GameObject> wrench = pack->wrench;
  pack->OnCollisionEnter2D(Touch(other));
  game.RunSeconds(0.7);
  // Removes the target in the middle of the wrench's timeline, 0.7 s after the pickup.
  engine::Destroy(&other->gameObject());
  game.RunSeconds(0.5);
  // Counted 1.2 s after the pickup, while the 6 s tween must still be running; after the long wait
  // below it would have finished by itself.
  EXPECT_EQ(engine::Tweens::CountOf(hud), 1);
  game.RunSeconds(6);
  EXPECT_FALSE(wrench.IsAlive()) << "the wrench still goes on its timeline";
  engine::Destroy(hud);
}

}  // namespace
