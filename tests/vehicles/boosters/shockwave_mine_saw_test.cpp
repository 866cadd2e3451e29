// The shockwave ring, the mine and the circle saw acting by themselves: values by booster
// value v in {0, 0.5, 1}, who is hit and how often, and the faults they must not have.
#include <cmath>

#include <gtest/gtest.h>

#include "core/player/player_data_manager.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/templates.h"
#include "tests/vehicles/boosters/booster_test_support.h"
#include "vehicles/boosters/circle_saw.h"
#include "vehicles/boosters/mine.h"
#include "vehicles/boosters/shockwave.h"
#include "vehicles/helicopter.h"

namespace {

using booster_test::FactorBooster;

// Checks three boosters by themselves: a ring that grows and knocks vehicles away, a mine with a
// fuse, and a saw that cuts what lies under its blade. Ring and mine are made by fitting a booster
// to an owner and firing it, while the saw is present as soon as its booster is fitted. Contacts
// are then passed to the handlers by hand, and frames are run only where time, physics or removal
// matter. The tests share one rule: the owner is spared, while another vehicle is hurt once per
// contact, blast or cutting step as the weapon demands.
class ShockwaveTest : public booster_test::BoosterScene {
 protected:
  // The ring is found below its owner in the hierarchy, so the result is null if the boost made
  // none.
  Shockwave* Ring(Vehicle* owner, float v) {
    owner->SetTankBooster(FactorBooster(BoosterGameplayType::Shockwave, v));
    TankGame::DoBooster(owner);
    return owner->GetComponentInChildren<Shockwave>();
  }
  engine::Collider2D* RootCollider(Vehicle* v) { return v->gameObject().GetComponent<engine::Collider2D>(); }
};

TEST_F(ShockwaveTest, DamageAndFirstContactPushByValueAndMode) {
  struct Case {
    float v;
    GameMode mode;
    float damage, force, torque;
  };
  // Damage is 5 + 5v, force 10 + 10v and torque 2 + 3v. The arena mode halves force and torque but
  // not damage: v = 0.5 gives 7.5, 15 and 3.5 in the adventure, and 7.5, 7.5 and 1.75 in the
  // arena.
  const Case cases[] = {
      {0, GameMode::Adventure, 5, 10, 2},        {0.5f, GameMode::Adventure, 7.5f, 15, 3.5f},
      {1, GameMode::Adventure, 10, 20, 5},       {1, GameMode::Arena2v2, 10, 10, 2.5f},
      {0.5f, GameMode::Arena2v2, 7.5f, 7.5f, 1.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    TankContainer* enemy = AddTank(Player()->transform().position().x + 3, "PlayerTankRight", true);
    game.RunFrames(1);
    Shockwave* ring = Ring(Player(), c.v);
    auto* body = enemy->gameObject().GetComponent<engine::Rigidbody2D>();
    // Clears what the settling frame left in the body, so that speed and spin below come from the
    // contact alone.
    body->SetVelocity({0, 0});
    body->SetAngularVelocity(0);
    // The mode is shared by the whole program, so it is changed only around the contact and put
    // back before anything else runs.
    PlayerDataManager::SelectedGameMode = c.mode;
    ring->OnTriggerEnter2D(*RootCollider(enemy));
    PlayerDataManager::SelectedGameMode = GameMode::Adventure;
    EXPECT_FLOAT_EQ(enemy->CurrentHealth, 100 - c.damage);
    // The force acts as an impulse, so it shows at once as force divided by mass, without a frame
    // in between.
    EXPECT_NEAR(body->velocity().y, c.force / body->mass(), 0.02f) << "the full force upward";
    EXPECT_GT(body->velocity().x, 0) << "away from the ring's centre";
    EXPECT_GT(body->angularVelocity(), 0.0f) << "spun by the torque's sign toward +x";
    ring->OnTriggerEnter2D(*RootCollider(enemy));
    EXPECT_FLOAT_EQ(enemy->CurrentHealth, 100 - c.damage) << "a vehicle is hit once";
    ring->OnTriggerEnter2D(*RootCollider(Player()));
    EXPECT_FLOAT_EQ(Player()->CurrentHealth, Player()->Stats().health) << "never its owner";
    engine::Destroy(&enemy->gameObject());
    engine::Destroy(&ring->gameObject());
    // Lets the removal take effect before the next case puts its tank in the same place.
    game.RunFrames(1);
  }
}

TEST_F(ShockwaveTest, AHelicopterTakesTheFirstContactAsADriftAndOtherKinematicBodiesNothing) {
  Shockwave* ring = Ring(Player(), 1);
  const engine::Vec3 at = Player()->transform().position() + engine::Vec3{3, 4, 0};
  // Builds two flyers that differ only in their vehicle type. Both bodies are kinematic, which
  // forces do not move, so the helicopter has to take the push through its own extra movement.
  auto flyer = [&](bool helicopter) {
    auto* g = engine::GameObject::Create(helicopter ? "Heli" : "Lift");
    g->transform().SetPosition(at);
    g->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    engine::Collider2D* c = g->AddComponent<engine::CircleCollider2D>();
    if (helicopter) g->AddComponent<Helicopter>();
    else g->AddComponent<Vehicle>();
    return c;
  };
  engine::Collider2D* heli = flyer(true);
  engine::Collider2D* lift = flyer(false);
  ring->OnTriggerEnter2D(*heli);
  ring->OnTriggerEnter2D(*lift);
  const engine::Vec2 push = heli->gameObject().GetComponent<Helicopter>()->ExtraMove();
  // Away from the ring's centre times a fifth of the full first-contact force 20.
  const engine::Vec3 d = at - ring->transform().position();
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // Makes sure the direction is well defined before it is divided by its length.
  ASSERT_GT(length, 1);
  // The drift has a length of 20 * 0.2 = 4 along the direction from the ring. An offset of (3, 4,
  // 0) has length 5 and would give (2.4, 3.2).
  EXPECT_NEAR(push.x, d.x / length * 20 * 0.2f, 1e-3f);
  EXPECT_NEAR(push.y, d.y / length * 20 * 0.2f, 1e-3f);
  EXPECT_GT(push.y, 0) << "lifted: the flyer is above the ring";
  EXPECT_EQ(lift->gameObject().GetComponent<engine::Rigidbody2D>()->velocity().Magnitude(), 0) << "no push";
  engine::Destroy(&heli->gameObject());
  engine::Destroy(&lift->gameObject());
}

TEST_F(ShockwaveTest, StayPushesVehiclesAlreadyHitButNotTheOwner) {
  TankContainer* enemy = AddTank(Player()->transform().position().x + 3, "PlayerTankRight", true);
  game.RunFrames(1);
  Shockwave* ring = Ring(Player(), 1);
  // The first contact marks the tank as hit and damages it. Its push is wiped out below, so the
  // later speed comes from the stay contacts.
  ring->OnTriggerEnter2D(*RootCollider(enemy));
  auto* body = enemy->gameObject().GetComponent<engine::Rigidbody2D>();
  body->SetVelocity({0, 0});
  body->SetGravityScale(0);
  auto* own = Player()->gameObject().GetComponent<engine::Rigidbody2D>();
  own->SetVelocity({0, 0});
  // Many steps' worth of the stay force at once, so it stands out of the driving and the
  // slope of one frame.
  for (int i = 0; i < 50; ++i) {
    ring->OnTriggerStay2D(*RootCollider(enemy));
    ring->OnTriggerStay2D(*RootCollider(Player()));  // the owner: nothing
  }
  // The stay contacts only add forces; the body's speed changes when the physics runs.
  game.RunFrames(1);
  EXPECT_GT(body->velocity().x, 2) << "pushed sideways while inside, also after its hit";
  EXPECT_LT(std::fabs(own->velocity().x), 1) << "never its owner";
  // 100 - 10 from the first contact; fifty stay contacts took nothing more.
  EXPECT_FLOAT_EQ(enemy->CurrentHealth, 90) << "but damaged only at its first contact";
}

TEST_F(ShockwaveTest, GrowsOverItsTimeThenGoesOutAndIsRemovedAfterItsSound) {
  Shockwave* ring = Ring(Player(), 0.5f);
  // The ring removes itself during this test, so its later state is read through the handle.
  engine::Handle<Shockwave> handle(ring);
  game.RunSeconds(1);
  EXPECT_GT(ring->transform().localScale().x, 1);
  EXPECT_TRUE(ring->GetComponent<engine::Collider2D>()->enabled());
  game.RunSeconds(1.1);
  // After 2.1 s the ring may already be gone. Its collider is looked at only if it is still there,
  // and the last check settles the removal.
  if (handle) {
    EXPECT_FALSE(handle->GetComponent<engine::Collider2D>()->enabled()) << "out once grown";
  }
  game.RunSeconds(2);
  EXPECT_FALSE(handle.IsAlive());
}

class MineTest : public booster_test::BoosterScene {
 protected:
  // Finds the mine by its prefab's name and takes the last match, as more than one may be lying
  // about. It returns null if none was laid, so callers check before use.
  Mine* Lay(Vehicle* owner, float v) {
    owner->SetTankBooster(FactorBooster(BoosterGameplayType::Mine, v));
    TankGame::DoBooster(owner);
    auto mines = Named(tankGame->minePrefab);
    return mines.empty() ? nullptr : mines.back()->GetComponentInChildren<Mine>();
  }
};

TEST(MineValues, FuseRadiusDamageAndImpulseByValue) {
  struct Case {
    float v, fuse, radius, damage, force;
  };
  // The fuse is 2.5 - v, the radius 2.5 + 0.5v and the force 10 + 10v, while damage stays at 10.
  // For v = 0.5 that is 2 s, 2.75 units and 15. The mine needs no scene here, because these values
  // depend on its booster alone.
  for (Case c : {Case{0, 2.5f, 2.5f, 10, 10}, Case{0.5f, 2, 2.75f, 10, 15}, Case{1, 1.5f, 3, 10, 20}}) {
    Mine m;
    m.Booster = FactorBooster(BoosterGameplayType::Mine, c.v);
    EXPECT_FLOAT_EQ(m.FuseTime(), c.fuse) << c.v;
    EXPECT_FLOAT_EQ(m.Radius(), c.radius);
    EXPECT_FLOAT_EQ(m.Damage(), c.damage);
    EXPECT_FLOAT_EQ(m.Force(), c.force);
  }
}

TEST_F(MineTest, ATouchStartsTheFuseThenTheBlastHitsEveryVehicleInItsRadiusOnce) {
  for (float v : {0.0f, 1.0f}) {
    SCOPED_TRACE(v);
    const float x = Player()->transform().position().x;
    Mine* mine = Lay(Player(), v);
    ASSERT_NE(mine, nullptr);
    game.RunSeconds(1);  // armed
    ASSERT_TRUE(mine->trigger->enabled());
    // The near tank at 1.5 lies inside both radii, 2.5 and 3; the far one at 9 lies outside both,
    // so the same places serve both values.
    TankContainer* near = AddTank(x + 1.5f, "EnemyTankPassable", true);
    TankContainer* far = AddTank(x + 9, "EnemyTankPassable", true);
    mine->OnTriggerEnter2D(*near->gameObject().GetComponent<engine::Collider2D>());
    EXPECT_TRUE(mine->Triggered());
    // The trigger closes with the first touch, so further contacts cannot start the fuse again.
    EXPECT_FALSE(mine->trigger->enabled());
    const float fuse = v == 0 ? 2.5f : 1.5f;
    // Stops a tenth of a second short of the fuse, and the next run goes a tenth past it, which
    // pins the moment of the blast between the two.
    game.RunSeconds(fuse - 0.1);
    EXPECT_FALSE(mine->Detonated());
    EXPECT_FLOAT_EQ(near->CurrentHealth, 100);
    engine::Handle<Mine> handle(mine);
    game.RunSeconds(0.2);
    // The raw pointer is used again after this line, so the mine must still exist, which it does
    // while its blast effect plays.
    ASSERT_TRUE(handle.IsAlive());
    EXPECT_TRUE(mine->Detonated());
    EXPECT_FLOAT_EQ(near->CurrentHealth, 90) << "once, for all its colliders";
    EXPECT_FLOAT_EQ(far->CurrentHealth, 100) << "beyond the radius";
    EXPECT_FLOAT_EQ(Player()->CurrentHealth, Player()->Stats().health) << "never the vehicle that laid it";
    game.RunSeconds(2);
    EXPECT_FALSE(handle.IsAlive()) << "gone after its blast effect";
    engine::Destroy(&near->gameObject());
    engine::Destroy(&far->gameObject());
    // Clears both tanks away before the second value is tried around the same spot.
    game.RunFrames(1);
  }
}

TEST_F(MineTest, NeverGoesOffForItsOwnerOnAnotherLayer) {
  // The owner starts on a layer other than the one it gets later, which makes this a test of who
  // laid the mine, not of the layer it was laid from.
  TankContainer* owner = AddTank(Player()->transform().position().x + 6, "EnemyTankPassable", true);
  game.RunFrames(1);
  Mine* mine = Lay(owner, 0.5f);
  ASSERT_NE(mine, nullptr);
  game.RunSeconds(1);
  // Back on the colliding layer of its side, the owner drives over its own mine.
  TankGame::SetLayerRecursive(&owner->transform(), engine::Layers::NameToLayer("PlayerTankRight"));
  // Shows that the mine does react to this layer, so the contact below is refused because of the
  // owner and not by the mask.
  ASSERT_TRUE(mine->layerMask & (1u << engine::Layers::NameToLayer("PlayerTankRight")));
  mine->OnTriggerEnter2D(*owner->gameObject().GetComponent<engine::Collider2D>());
  EXPECT_FALSE(mine->Triggered());
  // The same mine is still armed after the refused contact: a vehicle other than its owner starts
  // the fuse.
  mine->OnTriggerEnter2D(*Player()->gameObject().GetComponent<engine::Collider2D>());
  EXPECT_TRUE(mine->Triggered()) << "the other side sets it off";
}

class CircleSawTest : public booster_test::BoosterScene {};

TEST_F(CircleSawTest, CutsOneVictimPerStepAtItsDamagePerSecond) {
  TankContainer* player = PlayerWith100();
  player->SetTankBooster(booster_test::CatalogueBooster(BoosterGameplayType::CircleSaw, 14));  // 60 per second
  CircleSaw* saw = player->GetComponentInChildren<CircleSaw>();
  ASSERT_NE(saw, nullptr);
  const float x = saw->transform().position().x;
  // Both tanks stand at the same place, so the blade has two possible victims and the test can
  // tell one cut from two.
  TankContainer* a = AddTank(x + 0.8f, "EnemyTankPassable", true);
  TankContainer* b = AddTank(x + 0.8f, "EnemyTankPassable", true);
  // Gives the tanks and the blade a limited number of frames to come together, and fails here
  // rather than in the cuts if they do not.
  ASSERT_TRUE(game.RunUntil([&] { return saw->FindVictim() != nullptr; }, 120)) << "both under the blade";
  const float step = engine::Time::fixedDeltaTime();
  for (int i = 0; i < 5; ++i) {
    float ha = a->CurrentHealth, hb = b->CurrentHealth;
    // Called by hand with no frames in between, so the game's own steps cannot add cuts to the
    // measured loss.
    saw->CutStep();
    float cut = (ha - a->CurrentHealth) + (hb - b->CurrentHealth);
    // Damage per second times the step length: with steps of 0.02 s that is 60 * 0.02 = 1.2.
    // Cutting both would double the sum.
    EXPECT_NEAR(cut, 60 * step, 1e-4f) << "one victim's worth per step";
    // The sum alone could be split between the two, so one of them must also be unchanged.
    EXPECT_TRUE(ha == a->CurrentHealth || hb == b->CurrentHealth) << "only one of them";
  }
  EXPECT_TRUE(saw->didStart);
  EXPECT_FALSE(saw->didEnd);
  EXPECT_FLOAT_EQ(saw->rotation->speed, 2);
  EXPECT_FLOAT_EQ(player->CurrentHealth, 100) << "never its own tank";
}

}  // namespace
