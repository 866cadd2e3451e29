/*
 * Feeds colliders straight into the zone's trigger callback and checks what happens to their
 * owners. A living vehicle loses its health, a wreck only has the touched part switched off, a
 * projectile returns to its pool and anything else is destroyed.
 */
#include "vehicles/projectiles/bullet_container.h"
#include "engine/physics/collider2d.h"
#include "tests/battle/pve_test_support.h"
#include "vehicles/behaviours/contact_behaviours.h"

namespace {

class KillZone : public battle_test::PveTest {
 protected:
  void SetUp() override {
    PveTest::SetUp();
    Load(GameMode::Adventure, true);
    zone = engine::GameObject::Create("Zone")->AddComponent<ClearColliders>();
  }
  ClearColliders* zone = nullptr;
};

TEST_F(KillZone, VehiclesAreEndedByTheBattleNotDestroyedBehindItsBack) {
  auto enemy = AddEnemy(14, 1);
  engine::Handle<Vehicle> living = enemy->vehicleContainer;
  engine::Collider2D* wheel = living->collider2Ds.back().Get();
  zone->OnTriggerEnter2D(*wheel);
  game.RunFrames(1);
  ASSERT_TRUE(living) << "a living vehicle is not destroyed by the zone";
  EXPECT_LE(living->CurrentHealth, 0) << "its health drops so the battle wrecks it";

  auto wreck = MakeEnemy(20, 1);
  engine::Handle<Vehicle> dead = wreck->vehicleContainer;
  // Zero health is what makes this vehicle a wreck to the zone.
  dead->CurrentHealth = 0;
  engine::Collider2D* part = dead->collider2Ds.back().Get();
  zone->OnTriggerEnter2D(*part);
  game.RunFrames(1);
  ASSERT_TRUE(dead) << "a wreck stays for its fade";
  EXPECT_FALSE(part->gameObject().activeSelf()) << "its fallen part is switched off";
}

TEST_F(KillZone, ProjectilesGoBackToTheirPoolAndOtherObjectsGo) {
  int pool = Player()->BulletTypeIndex;
  auto set = tankGame->GetBullet(pool);
  ASSERT_TRUE(set);
  engine::GameObject* shell = set->bullet.Get();
  shell->SetActive(true);
  // The zone needs the live record to return a shell: cacheIndex names the pool, and the container
  // on the shell leads back to the record.
  Bullet record;
  record.bulletObject = set;
  record.transform = &shell->transform();
  record.cacheIndex = pool;
  auto live = tankGame->AddBullet(record);
  shell->GetComponent<BulletContainer>()->Bullet = live;
  // Counted after the shell was taken out, so exactly one more means one return. A second return
  // would put the same shell in the pool twice, and two shots could then share it.
  size_t before = tankGame->bulletCache[static_cast<size_t>(pool)].size();
  auto* collider = shell->GetComponentInChildren<engine::Collider2D>(true);
  zone->OnTriggerEnter2D(*collider);
  zone->OnTriggerEnter2D(*collider);  // two of its contacts in one step
  game.RunFrames(2);
  EXPECT_TRUE(live->ended);
  EXPECT_EQ(tankGame->bulletCache[static_cast<size_t>(pool)].size(), before + 1) << "handed back once";

  auto* rock = engine::GameObject::Create("Rock");
  // The handle reads as empty once the rock is destroyed, where a plain pointer would dangle.
  engine::Handle<engine::GameObject> handle(rock);
  zone->OnTriggerEnter2D(*rock->AddComponent<engine::BoxCollider2D>());
  game.RunFrames(1);
  EXPECT_FALSE(handle);
}

}  // namespace
