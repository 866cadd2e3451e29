// Object lifecycle: handles, deferred destroy, activation order and re-entrancy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "tests/support/harness.h"
#include "tests/support/logged_errors.h"

using namespace engine;
using testing_support::TestGame;

namespace {

// Records lifecycle callbacks as "tag:event" strings and compares them with the order or count the
// engine should give. Recorder components write through this pointer, which the fixture aims at
// its own log for the length of one test. A test builds objects, changes them directly or from a
// Recorder hook, runs frames so that deferred work happens, then reads the log and its handles.
// Hooks run inside the engine's callbacks, which is how the tests change objects while the engine
// is still working on them.
std::vector<std::string>* g_log = nullptr;

// Each callback notes itself before it calls its hook, so whatever the hook sets off is logged
// after the callback that caused it. Awake has no hook and is only noted.
struct Recorder : Component {
  // On an active object Awake and OnEnable run before AddComponent returns, so a tag set
  // afterwards shows only in later notes. Tests that count enables by tag add the component to an
  // inactive object first.
  std::string tag = "r";
  std::function<void(Recorder&)> onEnable, onDisable, onStart, onUpdate, onDestroy;
  void Awake() override { Note("awake"); }
  void OnEnable() override {
    Note("enable");
    if (onEnable) onEnable(*this);
  }
  void Start() override {
    Note("start");
    if (onStart) onStart(*this);
  }
  void Update() override {
    Note("update");
    if (onUpdate) onUpdate(*this);
  }
  void OnDisable() override {
    Note("disable");
    if (onDisable) onDisable(*this);
  }
  void OnDestroy() override {
    Note("destroy");
    if (onDestroy) onDestroy(*this);
  }
  void Note(const char* what) {
    if (g_log) g_log->push_back(tag + ":" + what);
  }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log = &log; }
  // TearDown runs before the game member is destroyed, so callbacks during the game's shutdown
  // find a null pointer and note nothing.
  void TearDown() override { g_log = nullptr; }
  std::vector<std::string> log;
  TestGame game;
};

// Start and the first Update share a frame, hence one start and two updates in two frames.
// SetActive(false) already disabled the component, so the destroy adds no second disable.
TEST_F(LifecycleTest, CallbacksRunInLifecycleOrder) {
  GameObject* g = GameObject::Create("a");
  g->AddComponent<Recorder>();
  game.RunFrames(2);
  g->SetActive(false);
  Destroy(g);
  game.RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"r:awake", "r:enable", "r:start", "r:update", "r:update",
                                           "r:disable", "r:destroy"}));
}

TEST_F(LifecycleTest, HandleReadsEmptyAfterDeferredDestroy) {
  GameObject* g = GameObject::Create("a");
  Recorder* r = g->AddComponent<Recorder>();
  Handle<GameObject> hg(g);
  // Destroying the object takes its components with it, so the handle to the component must read
  // empty too, though only the object was passed to Destroy.
  Handle<Recorder> hr(r);
  Destroy(g);
  EXPECT_TRUE(hg) << "destroy is deferred to the end of the frame";
  EXPECT_TRUE(g->IsDestroyQueued());
  game.RunFrames(1);
  EXPECT_FALSE(hg);
  EXPECT_FALSE(hr);
  EXPECT_EQ(hr.Get(), nullptr);
}

TEST_F(LifecycleTest, DestroyAfterDelayUsesGameTime) {
  GameObject* g = GameObject::Create("a");
  Handle<GameObject> h(g);
  Destroy(g, 0.5f);
  // At 60 frames a second, 29 frames make 0.483 s, short of the delay, and the 30th reaches 0.5 s.
  game.RunFrames(29);
  EXPECT_TRUE(h);
  game.RunFrames(1);
  EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
  GameObject* g = GameObject::Create("a");
  Recorder* r = g->AddComponent<Recorder>();
  Destroy(r);
  game.RunFrames(1);
  EXPECT_EQ(g->GetComponent<Recorder>(), nullptr);
  EXPECT_TRUE(Handle<GameObject>(g));
}

TEST_F(LifecycleTest, DestroyFromCallbacksIsSafe) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  Handle<GameObject> hb(b);
  Recorder* ra = a->AddComponent<Recorder>();
  ra->tag = "a";
  Recorder* rb = b->AddComponent<Recorder>();
  rb->tag = "b";
  // a destroys b and itself from Update; b's destroy destroys a third object.
  GameObject* c = GameObject::Create("c");
  Handle<GameObject> hc(c);
  // This queues a further destroy while b's own destroy is being carried out. The raw pointer to c
  // is still good then, because nothing else destroys c.
  rb->onDestroy = [c](Recorder&) { Destroy(c); };
  ra->onUpdate = [b](Recorder& self) {
    Destroy(b);
    Destroy(&self.gameObject());
    Destroy(&self.gameObject());  // twice is harmless
  };
  game.RunFrames(2);
  EXPECT_FALSE(hb);
  EXPECT_FALSE(hc);
  // Two Destroy calls on the same object must still give a single OnDestroy.
  EXPECT_EQ(std::count(log.begin(), log.end(), "a:destroy"), 1);
}

// Activation is passed down without touching the child's own flag: activeSelf stays true while
// activeInHierarchy goes false. Awake is not repeated when the parent comes back, only OnEnable.
// No frame is run, so these callbacks happen inside the calls themselves.
TEST_F(LifecycleTest, ChildrenFollowParentActivation) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c", &parent->transform());
  Recorder* r = child->AddComponent<Recorder>();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(r->isActiveAndEnabled());
  parent->SetActive(true);
  EXPECT_TRUE(r->isActiveAndEnabled());
  EXPECT_EQ(log, (std::vector<std::string>{"r:awake", "r:enable", "r:disable", "r:enable"}));
}

TEST_F(LifecycleTest, AwakeWaitsUntilTheObjectIsFirstActive) {
  GameObject* g = GameObject::Create("a");
  g->SetActive(false);
  g->AddComponent<Recorder>();
  EXPECT_TRUE(log.empty());
  g->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"r:awake", "r:enable"}));
}

TEST_F(LifecycleTest, ReentrantDeactivationFromOnEnable) {
  GameObject* g = GameObject::Create("a");
  // The object stays inactive while it is put together, so no component wakes before its tag and
  // hook are set.
  g->SetActive(false);
  Recorder* first = g->AddComponent<Recorder>();
  first->tag = "1";
  Recorder* second = g->AddComponent<Recorder>();
  second->tag = "2";
  // Switches the object off while the outer SetActive(true) is still enabling its components,
  // before that call has returned.
  first->onEnable = [](Recorder& self) { self.gameObject().SetActive(false); };
  g->SetActive(true);
  EXPECT_FALSE(g->activeInHierarchy());
  EXPECT_FALSE(first->isActiveAndEnabled());
  EXPECT_FALSE(second->isActiveAndEnabled());
  // The second component never saw an enable without its disable.
  int enables = 0, disables = 0;
  for (auto& e : log) {
    if (e == "2:enable") ++enables;
    if (e == "2:disable") ++disables;
  }
  // Equal counts allow both valid outcomes: the second component is skipped (0 and 0), or it is
  // enabled and then disabled (1 and 1).
  EXPECT_EQ(enables, disables);
  EXPECT_EQ(std::count(log.begin(), log.end(), "1:disable"), 1);
}

TEST_F(LifecycleTest, ReentrantActivationFromOnDisable) {
  GameObject* g = GameObject::Create("a");
  Recorder* r = g->AddComponent<Recorder>();
  int reenables = 0;
  r->onDisable = [&](Recorder& self) {
    // Only the first disable turns the object on again. The inner call comes later than the outer
    // SetActive(false), so its wish is the one that must hold at the end.
    if (reenables++ == 0) self.gameObject().SetActive(true);
  };
  g->SetActive(false);
  EXPECT_TRUE(g->activeInHierarchy());
  EXPECT_TRUE(r->isActiveAndEnabled());
  r->onDisable = nullptr;  // the counter dies with this scope; shutdown disables again
}

TEST_F(LifecycleTest, ComponentAddedInUpdateStartsNextFrame) {
  GameObject* g = GameObject::Create("a");
  Recorder* r = g->AddComponent<Recorder>();
  bool added = false;
  r->onUpdate = [&](Recorder& self) {
    // Without this flag each update would add another component.
    if (added) return;
    added = true;
    self.gameObject().AddComponent<Recorder>()->tag = "late";
  };
  game.RunFrames(1);
  // The component was added during this frame's updates and must not be updated in the same frame.
  EXPECT_EQ(std::count(log.begin(), log.end(), "late:update"), 0);
  game.RunFrames(1);
  auto start = std::find(log.begin(), log.end(), "late:start");
  auto update = std::find(log.begin(), log.end(), "late:update");
  ASSERT_NE(start, log.end());
  ASSERT_NE(update, log.end());
  // Both iterators point into the same log, so the smaller one is the earlier entry.
  EXPECT_LT(start, update);
}

TEST_F(LifecycleTest, FindAndFindObjectOfType) {
  GameObject* a = GameObject::Create("Manager");
  a->AddComponent<Recorder>()->tag = "m";
  GameObject* hidden = GameObject::Create("Hidden");
  hidden->SetActive(false);
  EXPECT_EQ(GameObject::Find("Manager"), a);
  // Find passes over inactive objects, even when the name matches.
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
  EXPECT_EQ(GameObject::FindObjectOfType<Recorder>()->tag, "m");
}

TEST_F(LifecycleTest, SceneUnloadEmptiesHandlesAndPersistentObjectsSurvive) {
  SceneManager& sm = game.engine().scenes();
  Handle<GameObject> inLevel, kept;
  // The builder fills the scene when the load is carried out. It stores what it makes in handles
  // outside the lambda, so the test can follow the objects after the scene has gone.
  SceneManager::RegisterBuilder("TestLevel", [&](Scene&, std::string&) {
    GameObject* g = GameObject::Create("enemy");
    g->AddComponent<Recorder>()->tag = "enemy";
    inLevel = g;
    GameObject* k = GameObject::Create("keeper");
    // Moves the object to the persistent scene, which is why unloading TestLevel leaves it alone.
    DontDestroyOnLoad(k);
    kept = k;
    return true;
  });
  AsyncOperation load = sm.LoadSceneAsync("TestLevel");
  EXPECT_FALSE(load.isDone()) << "a load completes on a later frame";
  game.RunFrames(1);
  ASSERT_TRUE(load.isDone());
  ASSERT_TRUE(load.succeeded());
  ASSERT_TRUE(inLevel);
  EXPECT_EQ(inLevel->scene()->name(), "TestLevel");
  EXPECT_EQ(kept->scene(), &sm.persistentScene());

  AsyncOperation unload = sm.UnloadSceneAsync("TestLevel");
  // Like the load, the unload waits for a frame, so the object is still alive right after the
  // call.
  EXPECT_TRUE(inLevel);
  game.RunFrames(1);
  EXPECT_TRUE(unload.isDone());
  EXPECT_FALSE(inLevel);
  EXPECT_TRUE(kept);
  EXPECT_EQ(sm.GetSceneByName("TestLevel"), nullptr);
  EXPECT_NE(std::find(log.begin(), log.end(), "enemy:destroy"), log.end());
}

// A failed load still finishes: isDone turns true, succeeded stays false and the error text names
// the scene, so a caller must check more than isDone.
TEST_F(LifecycleTest, LoadingAnUnknownSceneFailsAsAValue) {
  testing_support::ExpectLoggedError("no scene named 'NoSuchScene'");
  AsyncOperation op = game.engine().scenes().LoadSceneAsync("NoSuchScene");
  game.RunFrames(1);
  EXPECT_TRUE(op.isDone());
  EXPECT_FALSE(op.succeeded());
  EXPECT_NE(op.error().find("NoSuchScene"), std::string::npos);
}

}  // namespace
