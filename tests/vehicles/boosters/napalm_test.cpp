// The napalm shell's burst and the burning blob's states: free, attached, carrier dead,
// stopped; vehicles the battle removes while they burn.
#include <gtest/gtest.h>

#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/templates.h"
#include "tests/vehicles/boosters/booster_test_support.h"
#include "vehicles/behaviours/decorations.h"
#include "vehicles/boosters/napalm_bullet_behaviour.h"
#include "vehicles/boosters/napalm_fire_behaviour.h"

namespace {

// Takes napalm from the shell's burst to the last state of a burning blob. A blob is built with
// fixed numbers, given contacts by hand and then left to game time, which applies the burn. If it
// may stick, the first vehicle carries it and is listed in tanksOnFire; if it touched ground
// first, it stays free and collects touched vehicles in damageVehicles. Death of the carrier turns
// the first kind into the second, and a stopped blob takes no more vehicles.
class Napalm : public booster_test::BoosterScene {
 protected:
  // A burning blob above x (damage 30 over 3 s when stuck: 10 per second).
  NapalmFireBehaviour* Blob(float x, bool groundFirst) {
    engine::GameObject* g = engine::Templates::Instantiate("boosterNapalmFire", &tankGame->transform(),
                                                           {x, tankGame->GetGroundHeight(x, false) + 3, 0}, 0);
    // The behaviour sits on a child of the prefab, so the body that moves, and gets a new parent,
    // is the parent of its transform. The numbers go in before Init.
    auto* fire = g->GetComponentInChildren<NapalmFireBehaviour>();
    fire->damage = 30;
    fire->durationAttached = 3;
    fire->maxDuration = 5;
    fire->hitMask = static_cast<int>(Player()->hitMask);
    fire->Init();
    if (groundFirst) fire->canAttachToVehicles = false;  // as after its first touch of the ground
    return fire;
  }
  engine::Collider2D& Root(Vehicle* v) { return *v->gameObject().GetComponent<engine::Collider2D>(); }
  // Twenty units from the player, so the blobs and tanks of these tests stay clear of it.
  float X() const { return Player()->transform().position().x + 20; }
};

TEST_F(Napalm, ShellBurstsIntoFiveBlobsOnce) {
  Player()->SetTankBooster(booster_test::CatalogueBooster(BoosterGameplayType::Napalm, 7));
  engine::GameObject* g = engine::Templates::Instantiate(TankGame::variables().napalmMissilePrefab,
                                                         &tankGame->transform(), {X(), 20, 0}, 0);
  auto* shell = g->GetComponent<NapalmBulletBehaviour>();
  shell->Booster = Player()->Booster;
  // Only the flying layer is given here, yet the blobs must also hit the main enemy layer: a
  // blob's mask adds layers to those of the shell.
  shell->hitMask = 1 << engine::Layers::NameToLayer("Flying");
  shell->sortOrderStart = 11;
  // An empty collision is enough, as the burst does not depend on what was hit.
  shell->OnCollisionEnter2D({});
  shell->OnCollisionEnter2D({});  // a second collision bursts nothing more
  auto blobs = Named("boosterNapalmFire");
  ASSERT_EQ(blobs.size(), 5u);
  const Variables& vars = TankGame::variables();
  for (size_t j = 0; j < blobs.size(); ++j) {
    auto* fire = blobs[j]->GetComponentInChildren<NapalmFireBehaviour>();
    EXPECT_FLOAT_EQ(fire->damage, 18);
    // Both durations vary by up to a tenth around their configured values; the small extra margin
    // allows for float rounding.
    EXPECT_GE(fire->maxDuration, vars.napalmFireMaxDuration * 0.9f - 1e-4f);
    EXPECT_LE(fire->maxDuration, vars.napalmFireMaxDuration * 1.1f + 1e-4f);
    EXPECT_GE(fire->durationAttached, vars.napalmBurnTankDuration * 0.9f - 1e-4f);
    EXPECT_LE(fire->durationAttached, vars.napalmBurnTankDuration * 1.1f + 1e-4f);
    EXPECT_TRUE(fire->hitMask & (1 << engine::Layers::NameToLayer("Flying"))) << "the shell's hit layers";
    EXPECT_TRUE(fire->hitMask & (1 << engine::Layers::NameToLayer("EnemyTankMain")));
    EXPECT_FALSE(fire->stopped);
    EXPECT_GT(blobs[j]->transform().position().y, 20) << "thrown up";
    // The sorting orders run on from the shell's start value, one per blob: 11 for the first up to
    // 15 for the fifth.
    for (auto* sorting : blobs[j]->GetComponentsInChildren<SetSortingLayer>(true))
      EXPECT_EQ(sorting->sortingOrder, 11 + static_cast<int>(j));
  }
}

TEST_F(Napalm, AFreeBlobBurnsEveryTouchedVehicleUntilItsEnd) {
  NapalmFireBehaviour* fire = Blob(X(), true);
  // The two tanks stand ten units to either side, away from the blob, so the damage they take
  // comes from having been touched, not from staying in the fire.
  TankContainer* a = AddTank(X() + 10, "PlayerTankRight", true);
  TankContainer* b = AddTank(X() - 10, "PlayerTankRight", true);
  fire->OnTriggerEnter2D(Root(a));
  fire->OnTriggerEnter2D(Root(b));
  fire->OnTriggerEnter2D(Root(a));  // a second touch: still one entry
  EXPECT_FALSE(fire->Attached()) << "a blob that touched the ground never sticks";
  EXPECT_EQ(fire->damageVehicles.size(), 2u);
  // The list marks vehicles that carry a blob; burning from a free one does not enter them.
  EXPECT_TRUE(tankGame->tanksOnFire.empty());
  game.RunSeconds(1);
  EXPECT_NEAR(a->CurrentHealth, 90, 0.3f) << "10 per second, whether or not it drove on";
  EXPECT_NEAR(b->CurrentHealth, 90, 0.3f);
  // 5.5 s in total, past the maximum duration of 5: at 10 per second the loss ends at 50.
  game.RunSeconds(4.5);
  EXPECT_TRUE(fire->stopped);
  float after = a->CurrentHealth;
  EXPECT_NEAR(after, 50, 0.5f) << "until its maximum duration";
  game.RunSeconds(1);
  EXPECT_FLOAT_EQ(a->CurrentHealth, after);
  // Checks the stopped state against a fresh touch, which must not start another burn.
  fire->OnTriggerEnter2D(Root(a));
  EXPECT_TRUE(fire->damageVehicles.empty()) << "a stopped blob takes nobody";
}

TEST_F(Napalm, AStuckBlobRidesItsVehicleAndStopsAfterItsBurnTime) {
  NapalmFireBehaviour* fire = Blob(X(), false);
  TankContainer* a = AddTank(X() + 10, "PlayerTankRight", true);
  fire->OnTriggerEnter2D(Root(a));
  EXPECT_TRUE(fire->Attached());
  // The burn clock starts at 0.2 instead of 0, so of the 3 s only 2.8 remain and the vehicle loses
  // 28, not 30.
  EXPECT_FLOAT_EQ(fire->time, 0.2f);
  ASSERT_EQ(tankGame->tanksOnFire.size(), 1u);
  EXPECT_FALSE(fire->parentCollider->enabled());
  // The ride is checked a moment after the touch, while the attached state, the fire mark and the
  // disabled collider are there at once.
  game.RunSeconds(0.15);
  engine::Transform* blob = fire->transform().parent();
  EXPECT_EQ(blob->parent(), &a->transform()) << "it rides on the vehicle";
  EXPECT_FALSE(fire->parentRigidbody->simulated());
  EXPECT_EQ(blob->gameObject().layer(), a->gameObject().layer());
  // Brings the total to 3.15 s, past the 2.8 s of burning that remain.
  game.RunSeconds(3);
  EXPECT_TRUE(fire->stopped);
  EXPECT_TRUE(tankGame->tanksOnFire.empty()) << "the fire mark goes with it";
  EXPECT_NEAR(a->CurrentHealth, 100 - 10 * 2.8f, 0.4f) << "its damage over the burn time counted from 0.2";
  EXPECT_EQ(blob->gameObject().layer(), engine::Layers::NameToLayer("Mine"));
  engine::Handle<engine::GameObject> handle(&blob->gameObject());
  // The removal counts from the stop at about 2.8 s, so it is due at about 7.8 s; this wait
  // reaches 8.25 s.
  game.RunSeconds(5.1);
  EXPECT_FALSE(handle.IsAlive()) << "removed its maximum duration after it stopped";
}

TEST_F(Napalm, ABlobOnADeadCarrierFallsOffAndBurnsOn) {
  NapalmFireBehaviour* fire = Blob(X(), false);
  TankContainer* a = AddTank(X() + 10, "PlayerTankRight", true);
  fire->OnTriggerEnter2D(Root(a));
  game.RunSeconds(0.3);
  // Health is set directly, without a hit, so the blob has to notice the death by itself in its
  // next frame.
  a->CurrentHealth = 0;
  game.RunFrames(1);
  EXPECT_FALSE(fire->Attached());
  EXPECT_TRUE(tankGame->tanksOnFire.empty());
  engine::Transform* blob = fire->transform().parent();
  EXPECT_EQ(blob->parent(), &tankGame->transform());
  EXPECT_TRUE(fire->parentRigidbody->simulated());
  EXPECT_TRUE(fire->parentCollider->enabled());
  EXPECT_EQ(blob->gameObject().layer(), engine::Layers::NameToLayer("Mine"));
  EXPECT_FALSE(fire->stopped) << "it burns on as a free blob";
  // As after a touch of the ground, it may burn the vehicles it meets but not stick to another
  // one.
  EXPECT_FALSE(fire->canAttachToVehicles);
}

TEST_F(Napalm, VehiclesTheBattleRemovesDropOutOfTheBurn) {
  NapalmFireBehaviour* fire = Blob(X(), true);
  TankContainer* a = AddTank(X() + 10, "PlayerTankRight", true);
  TankContainer* b = AddTank(X() - 10, "PlayerTankRight", true);
  TankContainer* c = AddTank(X() + 20, "PlayerTankRight", true);
  // The order of the touches matters: b is entered before c, so the walk over the burning vehicles
  // reaches b first.
  fire->OnTriggerEnter2D(Root(a));
  fire->OnTriggerEnter2D(Root(b));
  fire->OnTriggerEnter2D(Root(c));
  game.RunFrames(2);
  // Removed with its health untouched, so the blob must drop an entry whose vehicle no longer
  // exists, not merely one that has died.
  engine::Destroy(&a->gameObject());
  game.RunFrames(2);
  EXPECT_EQ(fire->damageVehicles.size(), 2u);
  // At 10 per second this is used up after a thousandth of a second, so one frame's burn is enough
  // to kill.
  b->CurrentHealth = 0.01f;  // the burn kills b: it leaves the set, c waits for the next frame
  float cBefore = c->CurrentHealth;
  game.RunFrames(1);
  EXPECT_EQ(fire->damageVehicles.size(), 1u);
  EXPECT_FLOAT_EQ(c->CurrentHealth, cBefore) << "the rest of that frame's walk is skipped";
  // Skipping costs c one frame only; the next walk, with b gone, burns it again.
  game.RunFrames(1);
  EXPECT_LT(c->CurrentHealth, cBefore);
}

}  // namespace
