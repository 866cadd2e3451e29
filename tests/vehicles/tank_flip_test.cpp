// Mirroring a tank body: one flip turns the root, mirrors every joint's anchors and a
// hinge's limits as [-upper, -lower], and mirrors the tracks and extra parts; a second
// flip restores all of it.
#include <gtest/gtest.h>

#include "engine/physics/joint2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "tests/support/harness.h"
#include "vehicles/chain.h"
#include "vehicles/tank_container.h"

namespace {

// Builds one tank by hand, flips it and compares the numbers on its joints, track and parts. Build
// wires the objects together and returns pointers to them in a Rig; Rig::Take copies their current
// values into a Snapshot, so a later flip cannot change what was recorded. The first test checks
// the signs after one flip, the second compares snapshots from before and after two. Neither test
// runs a frame, so only Flip changes the values between readings.
struct Snapshot {
  engine::Vec3 rootEuler, trackEuler, extraEuler, extraPos, wayPointPos;
  std::vector<float> angles;
  engine::Vec2 hingeA, hingeB, springA, wheelA, wheelB;
  float lower = 0, upper = 0;
};

// Plain pointers into the scene that free nothing: build a Rig after the test's TestGame exists
// and use it only while that game is alive.
struct Rig {
  TankContainer* body;
  engine::HingeJoint2D* hinge;
  engine::SpringJoint2D* spring;
  engine::WheelJoint2D* wheel;
  engine::Transform *track, *extra;
  ChainWayPoint* wayPoint;
  Chain* chain;

  // The list fills Snapshot by position, so its order must follow the order of Snapshot's fields;
  // two swapped entries of the same type would still compile.
  Snapshot Take() const {
    return {body->transform().localEulerAngles(), track->localEulerAngles(), extra->localEulerAngles(),
            extra->localPosition(), wayPoint->transform().localPosition(), wayPoint->pointAngles,
            hinge->anchor(), hinge->connectedAnchor(), spring->anchor(), wheel->anchor(), wheel->connectedAnchor(),
            hinge->limits().min, hinge->limits().max};
  }
};

Rig Build() {
  Rig r{};
  auto* root = engine::GameObject::Create("Tank");
  root->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0);
  r.body = root->AddComponent<TankContainer>();
  auto* part = engine::GameObject::Create("Part", &root->transform());
  part->transform().SetLocalPosition({0.5f, 0.5f, 0});
  part->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0);
  r.hinge = root->AddComponent<engine::HingeJoint2D>();
  r.hinge->SetConnectedBody(part->GetComponent<engine::Rigidbody2D>());
  r.hinge->SetAnchor({0.5f, 0.5f});
  r.hinge->SetConnectedAnchor({0.1f, 0});
  r.hinge->SetUseLimits(true);
  // The two limits differ in size, so a flip that negates without swapping shows up: it would give
  // a minimum of 10 and a maximum of -30 instead of -30 and 10.
  r.hinge->SetLimits({-10, 30});
  auto* inactive = engine::GameObject::Create("Spare", &root->transform());
  inactive->AddComponent<engine::Rigidbody2D>();
  r.spring = inactive->AddComponent<engine::SpringJoint2D>();
  r.spring->SetAnchor({0.3f, -0.2f});
  inactive->SetActive(false);  // inactive joints are mirrored too
  auto* wheel = engine::GameObject::Create("Wheel", &root->transform());
  wheel->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0);
  r.wheel = root->AddComponent<engine::WheelJoint2D>();
  r.wheel->SetConnectedBody(wheel->GetComponent<engine::Rigidbody2D>());
  r.wheel->SetAnchor({-0.8f, -0.4f});
  // An x of 0 mirrors to itself, so this anchor cannot reveal a missed mirror; the wheel's own
  // anchor at x = -0.8 does that.
  r.wheel->SetConnectedAnchor({0, 0});
  auto* track = engine::GameObject::Create("Track", &root->transform());
  r.track = &track->transform();
  r.chain = engine::GameObject::Create("Chain", r.track)->AddComponent<Chain>();
  r.wayPoint = engine::GameObject::Create("WP", r.track)->AddComponent<ChainWayPoint>();
  r.wayPoint->transform().SetLocalPosition({0.7f, -0.3f, 0});
  r.wayPoint->pointAngles = {0, 45, 90};
  // The way point is a sibling of the chain under the track and must exist before this call.
  r.chain->CollectWayPoints();
  r.body->chains = {r.chain};
  r.extra = &engine::GameObject::Create("Extra", &root->transform())->transform();
  r.extra->SetLocalPosition({0.4f, 0.2f, 0});
  r.extra->SetLocalEulerAngles({0, 0, 15});
  r.body->componentsToFlip = {r.extra};
  // The lean is on the root only. The children's values are local ones, so they keep the plain
  // numbers set above.
  root->transform().SetLocalEulerAngles({0, 0, 10});
  return r;
}

// Expected values are written out by hand from Build: x changes sign, y stays, and angles about z
// are negated.
TEST(TankFlip, OneFlipMirrorsJointsTracksAndPartsKeepingHingeLimitsInOrder) {
  testing_support::TestGame game;
  Rig r = Build();
  r.body->Flip();
  EXPECT_TRUE(r.body->Flipped());
  EXPECT_EQ(r.hinge->anchor(), (engine::Vec2{-0.5f, 0.5f}));
  EXPECT_EQ(r.hinge->connectedAnchor(), (engine::Vec2{-0.1f, 0}));
  EXPECT_FLOAT_EQ(r.hinge->limits().min, -30);
  EXPECT_FLOAT_EQ(r.hinge->limits().max, 10);
  EXPECT_EQ(r.spring->anchor(), (engine::Vec2{-0.3f, -0.2f}));
  EXPECT_EQ(r.wheel->anchor(), (engine::Vec2{0.8f, -0.4f}));
  EXPECT_EQ(r.wayPoint->transform().localPosition(), (engine::Vec3{-0.7f, -0.3f, 0}));
  EXPECT_EQ(r.wayPoint->pointAngles, (std::vector<float>{0, -45, -90}));
  EXPECT_FLOAT_EQ(r.extra->localPosition().x, -0.4f);
  EXPECT_TRUE(r.body->transform().IsMirrored());
  // The root still leans the same way in the world: a mirror, not a turn.
  EXPECT_NEAR(engine::Mathf::DeltaAngle(r.body->transform().rotation(), 10), 0, 1e-3f);
}

TEST(TankFlip, FlippingTwiceRestoresEverything) {
  testing_support::TestGame game;
  Rig r = Build();
  Snapshot before = r.Take();
  r.body->Flip();
  // Without this check a Flip that changed nothing would pass every equality below.
  EXPECT_NE(r.Take().hingeA, before.hingeA);
  r.body->Flip();
  EXPECT_FALSE(r.body->Flipped());
  Snapshot after = r.Take();
  EXPECT_EQ(after.rootEuler.z, before.rootEuler.z);
  // Two half turns about y can add up to 360 instead of 0, which is the same facing; fmod folds
  // 360 back to 0 before comparing.
  EXPECT_EQ(std::fmod(after.rootEuler.y, 360.0f), before.rootEuler.y);
  EXPECT_EQ(after.hingeA, before.hingeA);
  EXPECT_EQ(after.hingeB, before.hingeB);
  // The lower limit goes from -10 to -30 and back to -10, the upper from 30 to 10 and back.
  EXPECT_EQ(after.lower, before.lower);
  EXPECT_EQ(after.upper, before.upper);
  EXPECT_EQ(after.springA, before.springA);
  EXPECT_EQ(after.wheelA, before.wheelA);
  EXPECT_EQ(after.wheelB, before.wheelB);
  EXPECT_EQ(after.wayPointPos, before.wayPointPos);
  EXPECT_EQ(after.angles, before.angles);
  EXPECT_EQ(after.extraPos, before.extraPos);
  EXPECT_EQ(after.extraEuler.z, before.extraEuler.z);
  EXPECT_EQ(std::fmod(after.trackEuler.y, 360.0f), before.trackEuler.y);
}

}  // namespace
