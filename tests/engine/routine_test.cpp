// Routines: every wait resumes on the right frame, and stopping rules hold.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "tests/support/harness.h"
#include "tests/support/logged_errors.h"

using namespace engine;
using testing_support::TestGame;

namespace {

// A bare component to own routines. StartRoutine is called on a component, so a routine's life is
// tied to that component being enabled and its object being active.
struct Host : Component {};

enum class Kind { NextFrame, Scaled, Real, EndOfFrame, Fixed };

// resumedAt is a reference into the test, and the suspended coroutine keeps using it, so that
// variable has to live for as long as the routine may run. It stays empty until the wait ends,
// which is how the test tells "still waiting" from a resume on some frame.
Routine WaitOnce(Kind kind, float seconds, std::optional<uint64_t>& resumedAt) {
  switch (kind) {
    case Kind::NextFrame: co_await NextFrame{}; break;
    case Kind::Scaled: co_await WaitForSeconds{seconds}; break;
    case Kind::Real: co_await WaitForSecondsRealtime{seconds}; break;
    case Kind::EndOfFrame: co_await WaitForEndOfFrame{}; break;
    case Kind::Fixed: co_await WaitForFixedUpdate{}; break;
  }
  resumedAt = Time::frameCount();
}

struct WaitCase {
  const char* name;
  Kind kind;
  float seconds;
  float timeScale;
  int expectedFrame;  // frame count at resume; -1: never within 600 frames
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WaitCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class WaitTiming : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitTiming, ResumesOnTheRightFrame) {
  const WaitCase& c = GetParam();
  TestGame game;  // 1/60 s frames, 0.02 s physics steps
  Time::SetTimeScale(c.timeScale);
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  std::optional<uint64_t> resumedAt;
  host->StartRoutine(WaitOnce(c.kind, c.seconds, resumedAt));
  // StartRoutine runs the body up to its first co_await. A wait that finished on the spot, such as
  // one of zero seconds, would already have filled resumedAt here.
  EXPECT_FALSE(resumedAt.has_value()) << "a wait never ends before the routine yields";
  // Stops as soon as the routine has resumed. The cases that expect -1 use up all 600 frames,
  // which is 10 seconds at 1/60 s and far beyond the longest wait of half a second.
  game.RunUntil([&] { return resumedAt.has_value(); }, 600);
  if (c.expectedFrame < 0) {
    EXPECT_FALSE(resumedAt.has_value());
  } else {
    // This has to be an ASSERT, since reading an empty optional on the next line would be
    // undefined.
    ASSERT_TRUE(resumedAt.has_value());
    EXPECT_EQ(*resumedAt, static_cast<uint64_t>(c.expectedFrame));
  }
}

INSTANTIATE_TEST_SUITE_P(
    AllWaits, WaitTiming,
    ::testing::Values(
        WaitCase{"NextFrameScale0", Kind::NextFrame, 0, 0, 1},
        WaitCase{"NextFrameScale1", Kind::NextFrame, 0, 1, 1},
        WaitCase{"NextFrameScale2", Kind::NextFrame, 0, 2, 1},
        WaitCase{"HalfSecondScale1", Kind::Scaled, 0.5f, 1, 30},
        WaitCase{"HalfSecondScale2", Kind::Scaled, 0.5f, 2, 15},
        WaitCase{"HalfSecondScale0", Kind::Scaled, 0.5f, 0, -1},
        WaitCase{"ZeroSecondsIsNextFrame", Kind::Scaled, 0, 1, 1},
        WaitCase{"RealHalfSecondScale0", Kind::Real, 0.5f, 0, 30},
        WaitCase{"RealHalfSecondScale1", Kind::Real, 0.5f, 1, 30},
        WaitCase{"RealHalfSecondScale2", Kind::Real, 0.5f, 2, 30},
        WaitCase{"EndOfFrameScale0", Kind::EndOfFrame, 0, 0, 1},
        WaitCase{"EndOfFrameScale1", Kind::EndOfFrame, 0, 1, 1},
        WaitCase{"FixedStepScale1", Kind::Fixed, 0, 1, 2},
        WaitCase{"FixedStepScale2", Kind::Fixed, 0, 2, 1},
        WaitCase{"FixedStepScale0", Kind::Fixed, 0, 0, -1}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

// Has no end of its own, so it runs until it is stopped from outside. It counts after the wait, so
// starting it adds nothing and ticks equals the number of frames that resumed it.
Routine Counter(int& ticks) {
  for (;;) {
    co_await NextFrame{};
    ++ticks;
  }
}

TEST(Routines, DisabledObjectStopsRoutinesAndTheyDoNotResume) {
  TestGame game;
  GameObject* g = GameObject::Create("host");
  Host* host = g->AddComponent<Host>();
  int ticks = 0;
  RoutineHandle h = host->StartRoutine(Counter(ticks));
  game.RunFrames(3);
  EXPECT_EQ(ticks, 3);
  g->SetActive(false);
  EXPECT_FALSE(h.IsRunning());
  // Frames pass both while the object is inactive and after it is active again. A routine that had
  // only been paused would reach 6 instead of staying at 3.
  game.RunFrames(3);
  g->SetActive(true);
  game.RunFrames(3);
  EXPECT_EQ(ticks, 3);
}

TEST(Routines, DisabledComponentStopsItsRoutines) {
  TestGame game;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  int ticks = 0;
  host->StartRoutine(Counter(ticks));
  game.RunFrames(2);
  // No frame runs between the two calls, so the stop has to happen inside SetEnabled. If it were
  // noticed only at the next frame, the routine would survive and ticks would reach 4.
  host->SetEnabled(false);
  host->SetEnabled(true);
  game.RunFrames(2);
  EXPECT_EQ(ticks, 2);
}

TEST(Routines, StartingOnAnInactiveComponentIsRefused) {
  TestGame game;
  GameObject* g = GameObject::Create("host");
  Host* host = g->AddComponent<Host>();
  g->SetActive(false);
  LogCapture capture;
  int ticks = 0;
  RoutineHandle h = host->StartRoutine(Counter(ticks));
  // A refused start still returns a handle, one that reports it is not running, and ticks is never
  // touched.
  EXPECT_FALSE(h.IsRunning());
  testing_support::ExpectLoggedError("not active and enabled");
}

Routine Child(std::vector<int>& out) {
  out.push_back(1);
  co_await NextFrame{};
  out.push_back(2);
}

// The numbers in out record who had control: 0, 3 and 4 come from the parent, 1 and 2 from
// whichever child it is awaiting.
Routine Parent(std::vector<int>& out) {
  out.push_back(0);
  co_await Child(out);
  out.push_back(3);
  co_await Child(out);
  out.push_back(4);
}

TEST(Routines, AwaitingARoutineRunsItAsAChild) {
  TestGame game;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  std::vector<int> out;
  RoutineHandle h = host->StartRoutine(Parent(out));
  EXPECT_EQ(out, (std::vector<int>{0, 1})) << "runs at once until the first wait";
  game.RunFrames(1);
  // One frame carries the first child to its end (2), returns to the parent (3) and starts the
  // second child up to its wait (1). Neither the return to the parent nor the start of a child
  // costs a frame.
  EXPECT_EQ(out, (std::vector<int>{0, 1, 2, 3, 1}));
  game.RunFrames(1);
  EXPECT_EQ(out, (std::vector<int>{0, 1, 2, 3, 1, 2, 4}));
  EXPECT_FALSE(h.IsRunning());
}

// The handle is taken by value, so the suspended coroutine holds its own copy. The awaited routine
// was started separately and runs whether or not it is awaited.
Routine WaitFor(RoutineHandle other, bool& done) {
  co_await other;
  done = true;
}

Routine Sleep(float seconds) { co_await WaitForSeconds{seconds}; }

TEST(Routines, AwaitingAHandleWaitsForAnIndependentRoutine) {
  TestGame game;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  RoutineHandle sleeper = host->StartRoutine(Sleep(0.1f));
  bool done = false;
  host->StartRoutine(WaitFor(sleeper, done));
  // 0.1 s is 6 frames of 1/60 s, so after 5 the sleeper still waits. The 2 further frames leave
  // room for the waiter to resume after the sleeper ends.
  game.RunFrames(5);
  EXPECT_FALSE(done);
  game.RunFrames(2);
  EXPECT_TRUE(done);
}

Routine UntilFlag(const bool& flag, bool& done) {
  co_await WaitUntil{[&] { return flag; }};
  done = true;
}

TEST(Routines, WaitUntilChecksOncePerFrame) {
  TestGame game;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  bool flag = false, done = false;
  host->StartRoutine(UntilFlag(flag, done));
  game.RunFrames(3);
  EXPECT_FALSE(done);
  // Setting the flag resumes nothing by itself; the condition is looked at again during the next
  // frame.
  flag = true;
  game.RunFrames(1);
  EXPECT_TRUE(done);
}

int g_trackers = 0;
// Declaring the copy constructor suppresses the implicit move, so moving a lambda that holds a
// Tracker copies it and is counted too. A copy never destroyed leaves g_trackers above zero, and
// one destroyed twice takes it below.
struct Tracker {
  Tracker() { ++g_trackers; }
  Tracker(const Tracker&) { ++g_trackers; }
  ~Tracker() { --g_trackers; }
};

Routine UntilShared(std::shared_ptr<int> flag, bool& done) {
  // The condition is a named local and not a temporary, so its captures live in the coroutine
  // frame next to whatever WaitUntil holds. Both have to be released when the routine ends.
  auto ready = [flag, t = Tracker()] { return *flag == 1; };
  co_await WaitUntil{ready};
  done = true;
}

TEST(Routines, ANamedConditionKeepsItsCapturesAliveAcrossTheWait) {
  TestGame game;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  auto flag = std::make_shared<int>(0);
  bool done = false;
  host->StartRoutine(UntilShared(flag, done));
  game.RunFrames(2);
  *flag = 1;
  game.RunFrames(2);
  EXPECT_TRUE(done);
  // The game is still alive here, so the captures were released by the routine finishing and not
  // by teardown. The one remaining owner is the test's own pointer.
  EXPECT_EQ(flag.use_count(), 1) << "every copy of the capture was released once";
  EXPECT_EQ(g_trackers, 0);
}

// Takes a handle because the victim is destroyed while this coroutine is suspended, and a raw
// pointer could not tell that afterwards. spawned becomes 1 in the first frame and 2 in the next
// if the handle has gone empty.
Routine SpawnAndDestroy(Handle<GameObject> victim, int& spawned) {
  co_await NextFrame{};
  Destroy(victim.Get());
  GameObject* g = GameObject::Create("spawned");
  // This starts a routine while another is being resumed. Sleep(1) lasts 60 frames, so it is still
  // waiting when the test ends.
  g->AddComponent<Host>()->StartRoutine(Sleep(1));
  ++spawned;
  co_await NextFrame{};
  // The victim is gone by now; the handle says so.
  if (!victim) ++spawned;
}

TEST(Routines, DestroyAndStartFromInsideARoutine) {
  TestGame game;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  GameObject* victim = GameObject::Create("victim");
  int spawned = 0;
  host->StartRoutine(SpawnAndDestroy(victim, spawned));
  game.RunFrames(3);
  EXPECT_EQ(spawned, 2);
  EXPECT_NE(GameObject::Find("spawned"), nullptr);
}

Routine DisableSelf(Host* self, bool& after) {
  co_await NextFrame{};
  self->gameObject().SetActive(false);  // stops this very routine once it yields
  after = true;
  co_await NextFrame{};
  // Reached only if the stopped routine were resumed. A final value of true therefore shows that
  // the code after SetActive ran and that the second wait never ended.
  after = false;
}

TEST(Routines, ARoutineThatDisablesItsObjectEndsAtItsNextWait) {
  TestGame game;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  bool after = false;
  RoutineHandle h = host->StartRoutine(DisableSelf(host, after));
  game.RunFrames(3);
  EXPECT_TRUE(after);
  EXPECT_FALSE(h.IsRunning());
}

Routine Throws() {
  // The wait makes the exception surface while a frame resumes the routine, and not inside
  // StartRoutine.
  co_await NextFrame{};
  throw std::runtime_error("boom");
}

Routine ParentOfThrower(bool& continued) {
  // The child's exception comes out of this co_await. Nothing here catches it, so the parent ends
  // too and continued stays false.
  co_await Throws();
  continued = true;
}

TEST(Routines, AnExceptionEndsTheWholeRoutineWithALoggedError) {
  TestGame game;
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  LogCapture capture;
  bool continued = false;
  RoutineHandle h = host->StartRoutine(ParentOfThrower(continued));
  game.RunFrames(2);
  EXPECT_FALSE(continued);
  EXPECT_FALSE(h.IsRunning());
  testing_support::ExpectLoggedError("boom");
}

Routine AwaitLoad(AsyncOperation op, uint64_t& doneFrame) {
  co_await op;
  doneFrame = Time::frameCount();
}

TEST(Routines, AwaitingASceneLoad) {
  TestGame game;
  SceneManager::RegisterBuilder("RoutineScene", [](Scene&, std::string&) { return true; });
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  uint64_t doneFrame = 0;
  // The load is requested before the routine starts, so the routine awaits an operation already
  // under way. doneFrame would stay 0 if it never resumed; 1 means that the load and the resume
  // shared the first frame.
  host->StartRoutine(AwaitLoad(game.engine().scenes().LoadSceneAsync("RoutineScene"), doneFrame));
  game.RunFrames(2);
  EXPECT_EQ(doneFrame, 1u);
}

// Two waits back to back: the end of frame that resumes the first must not satisfy the second as
// well, or the same frame would be recorded twice.
Routine EndOfFrameTwice(std::vector<uint64_t>& frames) {
  co_await WaitForEndOfFrame{};
  frames.push_back(Time::frameCount());
  co_await WaitForEndOfFrame{};
  frames.push_back(Time::frameCount());
}

struct StartsInUpdate : Component {
  // The test has to set this before the first frame, as Update dereferences it without a check.
  std::vector<uint64_t>* frames = nullptr;
  bool started = false;
  void Update() override {
    // Update runs every frame, so without this guard each one would start another routine and add
    // its own entries to frames.
    if (started) return;
    started = true;
    StartRoutine(EndOfFrameTwice(*frames));
  }
};

TEST(Routines, EndOfFrameStartedInUpdateEndsThisFrameThenTheNext) {
  TestGame game;
  std::vector<uint64_t> frames;
  auto* c = GameObject::Create("host")->AddComponent<StartsInUpdate>();
  c->frames = &frames;
  game.RunFrames(4);
  // Start runs in frame 1, Update too; the first end-of-frame is frame 1's, the second frame 2's.
  EXPECT_EQ(frames, (std::vector<uint64_t>{1, 2}));
}

}  // namespace
