// Collision and trigger notifications: order, targets, and handlers that change the world.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/physics_test_util.h"
#include "tests/support/harness.h"

using namespace engine;
using namespace physics_test;
using testing_support::TestGame;

namespace {

// Writes the collision and trigger callbacks an object receives as "owner:event:other" lines in a
// log shared by the listeners of one test. Movers and zones are set on course, the game runs, and
// Only picks out the lines of one object or event for comparison. The optional hooks run after the
// line is written and let a test destroy, create or disable things while the engine is still
// sending notifications. A listener without a log stays silent, so each test has to connect it.
struct Listener : Component {
  std::vector<std::string>* log = nullptr;
  std::function<void(Listener&, const Collision2D&)> onEnter;
  std::function<void(Listener&, Collider2D&)> onTriggerEnter;
  void Note(const std::string& what, const GameObject* other) {
    if (log) log->push_back(gameObject().name() + ":" + what + ":" + (other ? other->name() : "?"));
  }
  void OnCollisionEnter2D(const Collision2D& c) override {
    Note("enter", c.gameObject());
    if (onEnter) onEnter(*this, c);
  }
  void OnCollisionExit2D(const Collision2D& c) override { Note("exit", c.gameObject()); }
  void OnTriggerEnter2D(Collider2D& other) override {
    Note("tenter", &other.gameObject());
    if (onTriggerEnter) onTriggerEnter(*this, other);
  }
  void OnTriggerStay2D(Collider2D& other) override { Note("tstay", &other.gameObject()); }
  void OnTriggerExit2D(Collider2D& other) override { Note("texit", &other.gameObject()); }
};

class PhysicsEvents : public ::testing::Test {
 protected:
  // Without gravity the ball keeps its height and speed, so the time at which it meets a zone can
  // be worked out from the distance alone.
  GameObject* Mover(Vec2 at, Vec2 velocity) {
    GameObject* g = Body("Mover", at);
    auto* rb = g->GetComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    rb->SetVelocity(velocity);
    Circle(g, 0.25f);
    g->AddComponent<Listener>()->log = &log;
    return g;
  }
  std::vector<std::string> Only(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& l : log)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  TestGame game;
  std::vector<std::string> log;
};

TEST_F(PhysicsEvents, TriggerSeesEnterThenStayEachStepThenExit) {
  GameObject* zone = StaticBox("Zone", {3, 0}, {1, 1});
  zone->GetComponent<BoxCollider2D>()->SetTrigger(true);
  zone->AddComponent<Listener>()->log = &log;
  Mover({0, 0}, {5, 0});
  game.RunSeconds(2);

  std::vector<std::string> z = Only("Zone:");
  ASSERT_GE(z.size(), 3u);
  EXPECT_EQ(z.front(), "Zone:tenter:Mover");
  EXPECT_EQ(z.back(), "Zone:texit:Mover");
  // Skips the first and last lines, which are the enter and the exit. Writing i + 1 < size avoids
  // taking 1 from an unsigned size.
  for (size_t i = 1; i + 1 < z.size(); ++i) EXPECT_EQ(z[i], "Zone:tstay:Mover");
  // About (1 + 0.5) / 5 s inside at 0.02 s a step.
  EXPECT_NEAR(static_cast<double>(z.size() - 2), 14, 3);
  // The entering side hears the same, once each.
  std::vector<std::string> m = Only("Mover:");
  EXPECT_EQ(m.front(), "Mover:tenter:Zone");
  EXPECT_EQ(m.back(), "Mover:texit:Zone");
}

TEST_F(PhysicsEvents, CollisionOfAChildColliderReachesItsBodyObjectToo) {
  StaticBox("Floor", {0, -1}, {10, 1})->AddComponent<Listener>()->log = &log;
  GameObject* root = Body("Root", {0, 2});
  // The part has the collider but no body of its own; the body is on the root. Both objects hear
  // the collision, while the floor is told of the part, the object that holds the collider.
  GameObject* part = GameObject::Create("Part", &root->transform());
  Circle(part, 0.5f);
  part->AddComponent<Listener>()->log = &log;
  root->AddComponent<Listener>()->log = &log;
  game.RunSeconds(2);
  EXPECT_EQ(Only("Part:enter"), std::vector<std::string>{"Part:enter:Floor"});
  EXPECT_EQ(Only("Root:enter"), std::vector<std::string>{"Root:enter:Floor"});
  EXPECT_EQ(Only("Floor:enter"), std::vector<std::string>{"Floor:enter:Part"});
  EXPECT_TRUE(Only("Floor:exit").empty());  // resting: no exit, and no enter again
}

TEST_F(PhysicsEvents, HandlerMayDestroyItsOwnBodyAndMakeAnother) {
  StaticBox("Floor", {0, -1}, {10, 1});
  GameObject* ball = Body("Ball", {0, 2});
  Circle(ball, 0.5f);
  Handle<GameObject> made;
  auto* l = ball->AddComponent<Listener>();
  l->log = &log;
  // Runs while the collision is being reported, so both the destroy and the new body arise in the
  // middle of notification. The spawned body has no listener and cannot set off another spawn.
  l->onEnter = [&](Listener& self, const Collision2D&) {
    Destroy(&self.gameObject());
    GameObject* g = Body("Spawned", {0, 5});
    Circle(g, 0.5f);
    made = g;
  };
  Handle<GameObject> ballHandle(ball);
  // The ball needs about 0.64 s to fall 2 and the new one about 1.01 s to fall 5, so both have
  // landed within the two seconds.
  game.RunSeconds(2);
  EXPECT_FALSE(ballHandle.IsAlive());
  ASSERT_TRUE(made.IsAlive());
  EXPECT_EQ(Only("Ball:enter").size(), 1u);
  // The new body fell and now rests on the floor.
  Vec2 p = made->GetComponent<Rigidbody2D>()->position();
  EXPECT_NEAR(p.y, 0, 0.1f);
}

TEST_F(PhysicsEvents, DisablingAColliderInAHandlerEndsItsContactsAtOnce) {
  GameObject* zone = StaticBox("Zone", {3, 0}, {1, 1});
  zone->GetComponent<BoxCollider2D>()->SetTrigger(true);
  auto* l = zone->AddComponent<Listener>();
  l->log = &log;
  // The mover is still inside the zone at this point, so its exit line must come from the
  // disabling and not from leaving. No stay may follow.
  l->onTriggerEnter = [](Listener& self, Collider2D&) { self.GetComponent<BoxCollider2D>()->SetEnabled(false); };
  Mover({0, 0}, {5, 0});
  game.RunSeconds(2);
  EXPECT_EQ(Only("Mover:"), (std::vector<std::string>{"Mover:tenter:Zone", "Mover:texit:Zone"}));
  EXPECT_TRUE(Only("Zone:tstay").empty());
}

TEST_F(PhysicsEvents, BeforeStepCallbackRunsEachStepWithTheStepLength) {
  std::vector<float> steps;
  PhysicsWorld::Current()->onBeforeStep.Add([&](float dt) { steps.push_back(dt); });
  game.RunSeconds(0.1);
  // A tenth of a second holds five steps of 0.02 s.
  ASSERT_EQ(steps.size(), 5u);
  Time::SetFixedDeltaTime(0.01f);
  steps.clear();
  game.RunSeconds(0.1);
  // Ten steps of 0.01 s would fill the time exactly; nine are accepted in case rounding pushes the
  // last one past the end.
  ASSERT_GE(steps.size(), 9u);
  EXPECT_FLOAT_EQ(steps.back(), 0.01f);
}

}  // namespace
