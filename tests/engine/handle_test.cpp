// Handles: empty once their object is destroyed, and an assert when dereferenced empty;
// objects that outlive their engine are counted as leaks.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "tests/support/harness.h"
#include "tests/support/logged_errors.h"

using namespace engine;

namespace {

// Covers what remains after an object's life ends: handles that must read as empty, and objects
// that no scene frees. Probe gives both tests a component with a known value to read.
struct Probe : Component {
  int value = 7;
};

TEST(HandleDeathTest, DereferencingAnEmptyHandleAsserts) {
  // In this style the child process runs the test binary afresh instead of only forking, which
  // GoogleTest advises when threads may be running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Handle<Probe> never;
  EXPECT_DEATH((void)never->value, "empty Handle dereferenced");
  EXPECT_DEATH((void)(*never).value, "empty Handle dereferenced");

  testing_support::TestGame game;
  Handle<Probe> gone = GameObject::Create("probe")->AddComponent<Probe>();
  EXPECT_EQ(gone->value, 7);
  // The handle refers to the component, but destroying its game object empties it too, once a
  // frame has run.
  Destroy(&gone->gameObject());
  game.RunFrames(1);
  EXPECT_FALSE(gone);
  EXPECT_EQ(gone.Get(), nullptr) << "Get stays the checked, nullable read";
  EXPECT_DEATH((void)gone->value, "empty Handle dereferenced");
}

TEST(EngineShutdown, CountsObjectsThatOutliveTheEngine) {
  // Announced before the block, because the engine logs this error while it shuts down at the
  // block's end.
  testing_support::ExpectLoggedError("Engine: 1 object(s) still alive at shutdown");
  // Declared outside the block so the pointer can still be deleted after the engine has gone.
  Probe* stray = nullptr;
  {
    ManualClock clock;
    Engine engine({.clock = &clock});
    GameObject::Create("owned")->AddComponent<Probe>();  // its scene frees it
    stray = new Probe();                                  // nobody does
  }
  EXPECT_EQ(Engine::LeakedAtLastShutdown(), 1);
  delete stray;
  {
    ManualClock clock;
    Engine engine({.clock = &clock});
    GameObject::Create("owned")->AddComponent<Probe>();
  }
  // The count belongs to the latest shutdown alone; the earlier 1 is not added to it.
  EXPECT_EQ(Engine::LeakedAtLastShutdown(), 0);
}

}  // namespace
