// Component lookup by type: base classes and interfaces find what derives from them,
// the first match wins, and answers follow every change of an object's components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::TestGame;

namespace {

// Checks that GetComponent and its relatives return the right object for exact types, base classes
// and second bases, both on a first question and on repeated ones. The small types here give the
// lookup something to tell apart, and the Kind templates supply many distinct types at once.
// Several tests ask before a change and again after it, so that an answer remembered from earlier
// would show up as wrong. Destruction takes effect when a frame runs, which is why the tests call
// RunFrames between Destroy and the new expectation.
struct Tag {
  virtual ~Tag() = default;
  int tag = 7;
};
// An interface that is not the first base: its pointer differs from the component's.
struct Tagged : Component, Tag {};
struct Plain : Component {};
struct Other : Component {};
// Each N makes a separate type, so a dozen component types need no dozen declarations.
template <int N>
struct Kind : Component {};

// Expects Kind<I> to sit at index I, so the caller must add the kinds in ascending order from 0 to
// an object that has no other components. The fatal assertion leaves only this call; the checks
// for other kinds still run.
template <int I>
void CheckKind(GameObject* g) {
  Kind<I>* found = g->GetComponent<Kind<I>>();
  ASSERT_NE(found, nullptr) << I;
  EXPECT_EQ(found, g->components()[I].get()) << I;
}
template <int... I>
void CheckKinds(GameObject* g, std::integer_sequence<int, I...>) {
  (CheckKind<I>(g), ...);
}

class ComponentLookupTest : public ::testing::Test {
 protected:
  TestGame game;
};

TEST_F(ComponentLookupTest, BaseClassesAndInterfacesFindTheirDerivedComponents) {
  GameObject* g = GameObject::Create("tank");
  g->AddComponent<Plain>();
  auto* sprite = g->AddComponent<SpriteRenderer>();
  auto* button = g->AddComponent<Button>();
  auto* tagged = g->AddComponent<Tagged>();

  // Both sides are stored as untyped addresses, so any conversion to a base has to happen before
  // the pointer is stored. Tagged shows why: its Tag part lies at another address than the
  // Component part, and comparing with the bare component pointer would fail.
  struct Case {
    const char* what;
    const void* got;
    const void* want;
  } cases[] = {
      {"Renderer finds the sprite renderer", g->GetComponent<Renderer>(), static_cast<Renderer*>(sprite)},
      {"SpriteRenderer", g->GetComponent<SpriteRenderer>(), sprite},
      {"Component finds the first one", g->GetComponent<Component>(), g->components()[0].get()},
      {"an interface of the button", g->GetComponent<PointerClickHandler>(),
       dynamic_cast<PointerClickHandler*>(button)},
      {"a second base", g->GetComponent<Tag>(), static_cast<Tag*>(tagged)},
      {"a type it lacks", g->GetComponent<Other>(), nullptr},
      {"a graphic it lacks", g->GetComponent<Graphic>(), nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  // The next line dereferences the result, so a null must end the test here.
  ASSERT_NE(g->GetComponent<Tag>(), nullptr);
  // Reading the field proves that the pointer really leads to the Tag part; an unadjusted address
  // would not give a dependable 7.
  EXPECT_EQ(g->GetComponent<Tag>()->tag, 7);
  // Asked again, the answers come from the object's index and stay the same.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g->GetComponent<Renderer>(), sprite);
    // A miss is asked for repeatedly as well, since it has to stay null just as a hit has to stay
    // the same.
    EXPECT_EQ(g->GetComponent<Other>(), nullptr);
  }
}

TEST_F(ComponentLookupTest, TheFirstMatchWinsAndAllMatchesComeInOrder) {
  GameObject* g = GameObject::Create("parts");
  auto* a = g->AddComponent<SpriteRenderer>();
  g->AddComponent<Plain>();
  auto* b = g->AddComponent<MeshRenderer>();
  EXPECT_EQ(g->GetComponent<Renderer>(), a);
  // Plain was added between the two renderers and must be skipped without disturbing their order.
  EXPECT_EQ(g->GetComponents<Renderer>(), (std::vector<Renderer*>{a, b}));
  EXPECT_EQ(g->ComponentCount<Renderer>(), 2);
  EXPECT_EQ(g->ComponentCount<Other>(), 0);
  std::vector<Renderer*> visited;
  g->ForEachComponent<Renderer>([&](Renderer& r) { visited.push_back(&r); });
  EXPECT_EQ(visited, (std::vector<Renderer*>{a, b}));
}

TEST_F(ComponentLookupTest, AnswersFollowAddsDestroysAndRemovals) {
  GameObject* g = GameObject::Create("changing");
  // Asked while the object has no such component, so that a remembered miss would be caught after
  // the add below.
  EXPECT_EQ(g->GetComponent<Plain>(), nullptr);
  auto* first = g->AddComponent<Plain>();
  EXPECT_EQ(g->GetComponent<Plain>(), first) << "found right after it is added";

  auto* second = g->AddComponent<Plain>();
  EXPECT_EQ(g->ComponentCount<Plain>(), 2);
  Destroy(first);
  // Destroy only marks the component, so the first one still wins over the second until a frame
  // has run.
  EXPECT_EQ(g->GetComponent<Plain>(), first) << "a component lives until the end of the frame";
  game.RunFrames(1);
  // With the first gone, the lookup moves on to the next match instead of returning null or the
  // old pointer.
  EXPECT_EQ(g->GetComponent<Plain>(), second);
  EXPECT_EQ(g->ComponentCount<Plain>(), 1);
  Destroy(second);
  game.RunFrames(1);
  EXPECT_EQ(g->GetComponent<Plain>(), nullptr);
  EXPECT_TRUE(g->GetComponents<Plain>().empty());
}

TEST_F(ComponentLookupTest, CallbacksSeeTheComponentsAsTheyAreAtThatMoment) {
  // OnDestroy of one component looks for its neighbour while the object goes: the
  // destroyed ones are no longer found, the rest still are.
  struct Watcher : Component {
    std::vector<std::string>* seen = nullptr;
    // Runs while the object is being torn down and notes two answers: whether it can still find
    // itself, and whether it finds the component added after it.
    void OnDestroy() override {
      seen->push_back(gameObject().GetComponent<Watcher>() ? "watcher" : "no watcher");
      seen->push_back(gameObject().GetComponent<Plain>() ? "plain" : "no plain");
    }
  };
  std::vector<std::string> seen;
  GameObject* g = GameObject::Create("going");
  // The pointer has to be set before the object is destroyed, since OnDestroy writes through it
  // without a check. The vector outlives that call because the frame runs inside this test.
  g->AddComponent<Watcher>()->seen = &seen;
  g->AddComponent<Plain>();
  // These two lookups happen before the destruction, so the answers inside OnDestroy cannot simply
  // repeat them.
  EXPECT_NE(g->GetComponent<Watcher>(), nullptr);
  EXPECT_NE(g->GetComponent<Plain>(), nullptr);
  Destroy(g);
  game.RunFrames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"no watcher", "plain"}));
}

TEST_F(ComponentLookupTest, ManyKindsOnOneObjectAllAnswer) {
  GameObject* g = GameObject::Create("busy");
  g->AddComponent<Kind<0>>();
  g->AddComponent<Kind<1>>();
  g->AddComponent<Kind<2>>();
  g->AddComponent<Kind<3>>();
  g->AddComponent<Kind<4>>();
  g->AddComponent<Kind<5>>();
  g->AddComponent<Kind<6>>();
  g->AddComponent<Kind<7>>();
  g->AddComponent<Kind<8>>();
  g->AddComponent<Kind<9>>();
  g->AddComponent<Kind<10>>();
  g->AddComponent<Kind<11>>();
  CheckKinds(g, std::make_integer_sequence<int, 12>{});
  // The second pass repeats all twelve questions, now that each type has been asked for once.
  CheckKinds(g, std::make_integer_sequence<int, 12>{});
  // Kinds 0 to 11 were added, so 12 is the first one the object lacks.
  EXPECT_EQ(g->GetComponent<Kind<12>>(), nullptr);
  EXPECT_EQ(g->GetComponent<Plain>(), nullptr);
}

}  // namespace
