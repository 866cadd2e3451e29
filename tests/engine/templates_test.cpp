// Templates and scenes from data: building, references, and problems that name the place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "tests/support/expect_problem.h"
#include "tests/support/harness.h"
#include "tests/support/logged_errors.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestGame;

namespace {

// Has one field for each kind of value a template can set in these tests: fraction, whole number,
// text, colour and a link to another object.
struct Spinner : Component {
  float speed = 0;
  int turns = 0;
  std::string label;
  Color tint;
  bool awokeWithSpeed = false;
  Handle<GameObject> target;
  // speed is 0 by default, so the flag turns true only if Awake ran and the template's non-zero
  // speed was already in place. The tests use it for both questions.
  void Awake() override { awokeWithSpeed = speed != 0; }
};

class TemplatesTest : public ::testing::Test {
 protected:
  // Runs before each test body, so the type is registered before any TestGame is built. The
  // strings given here are the keys that the JSON has to use.
  void SetUp() override {
    ComponentRegistry::Register<Spinner>("Spinner")
        .Field("speed", &Spinner::speed)
        .Field("turns", &Spinner::turns)
        .Field("label", &Spinner::label)
        .Field("tint", &Spinner::tint)
        .Field("target", &Spinner::target);
  }
  // Call this before building the TestGame, which is handed the folder through Overlay.
  void Write(const std::string& rel, const std::string& text) { content_.Write(rel, text); }
  // The shipped content with the files this test wrote laid over it.
  testing_support::TestGameOptions Overlay() const { return {.contentOverlay = content_.path()}; }
  // As a member of the fixture it outlives the TestGame local to each test body, so the folder
  // exists for as long as the game uses it.
  TempDir content_;
};

TEST_F(TemplatesTest, BuildsTreeSetsPropertiesBeforeAwakeAndLinksPaths) {
  Write("templates/turret.json", R"({
    "name": "Turret", "position": [1, 2], "rotation": 15, "scale": 2,
    "components": [{"type": "Spinner", "speed": 3.5, "turns": 2, "label": "top",
                    "tint": "#FF000080", "target": "Barrel/Tip"}],
    "children": [{"name": "Barrel", "children": [{"name": "Tip", "active": false}]}]
  })");
  // The name given next to "template" replaces the nested template's own, so the node is found as
  // "Gun" and not as "Turret".
  Write("templates/base.json", R"({"name": "Base", "children": [{"template": "turret", "name": "Gun"}]})");
  TestGame game(Overlay());
  GameObject* g = Templates::Instantiate("base");
  ASSERT_NE(g, nullptr);
  Transform* gun = g->transform().Find("Gun");
  ASSERT_NE(gun, nullptr);
  Spinner* s = gun->gameObject().GetComponent<Spinner>();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->awokeWithSpeed);
  EXPECT_FLOAT_EQ(s->speed, 3.5f);
  EXPECT_EQ(s->turns, 2);
  EXPECT_EQ(s->label, "top");
  // The last two hex digits of "#FF000080" are the alpha: 0x80 is 128, and 128 / 255 is about
  // 0.502.
  EXPECT_NEAR(s->tint.a, 128 / 255.0f, 1e-6);
  ASSERT_TRUE(s->target);
  // The path "Barrel/Tip" is followed from the node that holds the component, so it still works
  // when the turret is nested inside another template. It also finds a node that is inactive.
  EXPECT_EQ(s->target->name(), "Tip");
  EXPECT_FALSE(s->target->activeSelf());
  EXPECT_FLOAT_EQ(gun->localScale().x, 2);
  EXPECT_FLOAT_EQ(gun->localRotation(), 15);
}

// The template carries five separate mistakes, and one Instantiate has to report them all and not
// stop at the first. Each path counts from zero through the JSON, so
// /children/0/components/0/target is the first component of node "A".
TEST_F(TemplatesTest, EveryProblemNamesTheFileAndNode) {
  Write("templates/broken.json", R"({
    "name": "Broken",
    "colour": "red",
    "components": [{"type": "Spinner", "speed": "fast", "wobble": 1}, {"type": "NoSuchThing"}],
    "children": [{"name": "A", "components": [{"type": "Spinner", "target": "Missing"}]}]
  })");
  TestGame game(Overlay());
  LogCapture capture;
  Log::SetStderr(false);
  EXPECT_EQ(Templates::Instantiate("broken"), nullptr);
  Log::SetStderr(true);
  testing_support::ExpectLoggedError("templates/broken.json:/colour: unknown key");
  testing_support::ExpectLoggedError("templates/broken.json:/components/0/speed: expected a number");
  testing_support::ExpectLoggedError("templates/broken.json:/components/0/wobble: unknown property");
  testing_support::ExpectLoggedError("templates/broken.json:/components/1/type: unknown component type 'NoSuchThing'");
  testing_support::ExpectLoggedError("templates/broken.json:/children/0/components/0/target: no node at path 'Missing'");
  EXPECT_EQ(GameObject::Find("Broken"), nullptr) << "a failed template leaves nothing behind";

  auto problems = std::vector<ContentProblem>{};
  Templates::Validate(problems);
  // Validation finds the same five problems as the build. The exact count also means that the
  // other templates in the content add none.
  EXPECT_EQ(problems.size(), 5u);
}

// A file that cannot be parsed and a name with no file both give null, but each logs its own
// message.
TEST_F(TemplatesTest, MissingAndMalformedFilesFailLoudly) {
  Write("templates/bad.json", "{ not json");
  TestGame game(Overlay());
  LogCapture capture;
  Log::SetStderr(false);
  EXPECT_EQ(Templates::Instantiate("bad"), nullptr);
  EXPECT_EQ(Templates::Instantiate("absent"), nullptr);
  Log::SetStderr(true);
  testing_support::ExpectLoggedError("not valid JSON");
  testing_support::ExpectLoggedError("no template named 'absent'");
}

// The template contains itself, so building it would never end. The nesting limit stops it, and
// the caller gets null like for any other failed build.
TEST_F(TemplatesTest, SelfNestingTemplateIsCaught) {
  Write("templates/loop.json", R"({"name": "L", "children": [{"template": "loop"}]})");
  TestGame game(Overlay());
  LogCapture capture;
  Log::SetStderr(false);
  EXPECT_EQ(Templates::Instantiate("loop"), nullptr);
  Log::SetStderr(true);
  testing_support::ExpectLoggedError("nest deeper");
}

TEST_F(TemplatesTest, SceneFromDataLoadsActiveObjects) {
  Write("templates/turret.json", R"({"name": "Turret", "components": [{"type": "Spinner", "speed": 1}]})");
  Write("scenes/Arena.json", R"({"objects": [{"template": "turret"}, {"name": "Off", "active": false}]})");
  TestGame game(Overlay());
  AsyncOperation op = game.engine().scenes().LoadSceneAsync("Arena");
  // One frame is enough for the load to finish; op has no result to check before that.
  game.RunFrames(1);
  ASSERT_TRUE(op.succeeded()) << op.error();
  Scene* s = game.engine().scenes().GetSceneByName("Arena");
  ASSERT_NE(s, nullptr);
  // The inactive object counts as a root too, and the roots keep the order of the "objects" list,
  // which the indices below rely on.
  ASSERT_EQ(s->rootCount(), 2);
  EXPECT_TRUE(s->GetRootGameObjects()[0]->activeInHierarchy());
  EXPECT_TRUE(s->GetRootGameObjects()[0]->GetComponent<Spinner>()->awokeWithSpeed);
  EXPECT_FALSE(s->GetRootGameObjects()[1]->activeSelf());
}

TEST_F(TemplatesTest, ValidateAllReportsSceneProblems) {
  // turns is an int field, so 1.5 is refused and not rounded.
  Write("scenes/Bad.json", R"({"objects": [{"name": "X", "components": [{"type": "Spinner", "turns": 1.5}]}]})");
  TestGame game(Overlay());
  // Other validators report the files this small content folder lacks; pick the scene's.
  std::vector<std::string> sceneProblems;
  for (auto& p : game.content().Validate())
    if (p.file.rfind("scenes/", 0) == 0) sceneProblems.push_back(p.ToString());
  ASSERT_EQ(sceneProblems.size(), 1u);
  EXPECT_EQ(sceneProblems[0], "scenes/Bad.json:/objects/0/components/0/turns: expected a whole number, found a number");
}

TEST_F(TemplatesTest, ASceneRootWithAnUnknownKeyFailsValidationAndLoadingWithItsPath) {
  Write("scenes/Lit.json", R"({"objects": [{"name": "Lamp"}], "lights": []})");
  // Loading the content already reports the unknown key, so the log is kept off stderr while the
  // game is built.
  Log::SetStderr(false);
  TestGame game(Overlay());
  Log::SetStderr(true);
  testing_support::ExpectProblem("scenes/Lit.json", "/lights", "unknown key 'lights'");
  // The form without a list checks what was reported while the content loaded; this one checks the
  // list that a fresh Validate returns.
  testing_support::ExpectProblem(game.content().Validate(), "scenes/Lit.json", "/lights", "unknown key 'lights'");
  LogCapture capture;
  Log::SetStderr(false);
  AsyncOperation op = game.engine().scenes().LoadSceneAsync("Lit");
  game.RunFrames(1);
  Log::SetStderr(true);
  EXPECT_FALSE(op.succeeded()) << "what validation refuses, loading refuses";
  EXPECT_NE(op.error().find("scenes/Lit.json:/lights"), std::string::npos) << op.error();
  // The "Lamp" entry is valid in itself, yet the bad key beside it refuses the whole scene and no
  // object is left behind.
  EXPECT_EQ(GameObject::Find("Lamp"), nullptr);
}

// Covers names that point at nothing: a sprite, an audio clip and a template, the last both inside
// a template and in a scene. Each is well-formed JSON, so only looking the name up can reveal the
// problem.
TEST_F(TemplatesTest, DanglingNamesFailValidationOnceEachWithTheirPath) {
  Write("templates/badge.json", R"({
    "name": "Badge", "components": [{"type": "SpriteRenderer", "sprite": "no_such_sprite"}],
    "children": [{"template": "NoSuchTemplate"},
                 {"name": "Horn", "components": [{"type": "AudioSource", "clip": "no_such_clip"}]}]
  })");
  Write("scenes/Parade.json", R"({"objects": [{"template": "NoSuchFloat"}]})");
  Log::SetStderr(false);
  TestGame game(Overlay());
  Log::SetStderr(true);
  auto problems = game.content().Validate();
  struct Case {
    const char* file;
    const char* path;
    const char* message;
  } cases[] = {
      {"templates/badge.json", "/components/0/sprite", "no sprite named 'no_such_sprite'"},
      {"templates/badge.json", "/children/0/template", "no template named 'NoSuchTemplate'"},
      {"templates/badge.json", "/children/1/components/0/clip", "no audio clip named 'no_such_clip'"},
      {"scenes/Parade.json", "/objects/0/template", "no template named 'NoSuchFloat'"},
  };
  for (const Case& c : cases) {
    testing_support::ExpectProblem(problems, c.file, c.path, c.message);
    testing_support::ExpectProblem(c.file, c.path, c.message);  // the link pass, when the content loaded
    // Counts by file and path and ignores the message, so a second report of the same place in
    // other words would fail too.
    EXPECT_EQ(std::count_if(problems.begin(), problems.end(),
                            [&](const ContentProblem& p) { return p.file == c.file && p.path == c.path; }),
              1)
        << "the link pass and the build find it; it is reported once: " << c.path;
  }
  Log::SetStderr(false);
  EXPECT_EQ(Templates::Instantiate("badge"), nullptr) << "a template naming what does not exist does not build";
  Log::SetStderr(true);
}

// The sprites of templates: their own trees', then those of the templates they nest in
// turn, each name once; a template named twice or nesting one already seen adds nothing.
TEST_F(TemplatesTest, SpritesOfFollowsNestedTemplates) {
  Write("templates/leaf.json", R"({"name": "Leaf", "components": [{"type": "SpriteRenderer", "sprite": "smoke"}]})");
  Write("templates/branch.json", R"({"name": "Branch",
    "components": [{"type": "SpriteRenderer", "sprite": "particle"}],
    "children": [{"template": "leaf"}, {"name": "Again", "components": [{"type": "SpriteRenderer", "sprite": "smoke"}]}]})");
  // "tree" has no sprite of its own. "branch" adds "particle" and, through its child "Again",
  // "smoke"; "leaf" names "smoke" once more and is reached from both "tree" and "branch".
  Write("templates/tree.json", R"({"name": "Tree", "children": [{"template": "branch"}, {"template": "leaf"}]})");
  TestGame game(Overlay());
  // A name without a template adds nothing and does not spoil the result for the others.
  std::vector<std::string> sprites = Templates::SpritesOf({"tree", "leaf", "no_such_template"});
  // Sorting keeps this check to which sprites are found and leaves their order out of it.
  std::sort(sprites.begin(), sprites.end());
  EXPECT_EQ(sprites, (std::vector<std::string>{"particle", "smoke"}));
  EXPECT_EQ(Templates::SpritesOf({"leaf"}), std::vector<std::string>{"smoke"});
  EXPECT_TRUE(Templates::SpritesOf({"no_such_template"}).empty());
}

// A tree built ahead waits without a lifecycle; the next Instantiate of its name under a
// parent takes it and places and starts it as a fresh build would, with the template's
// own local placement and root "active"; without a parent, or once taken, a build is made.
TEST_F(TemplatesTest, TreesBuiltAheadAreTakenByTheNextInstantiatesUnderAParent) {
  Write("templates/gun.json", R"({"name": "Gun", "position": [1, 2], "rotation": 30,
    "components": [{"type": "Spinner", "speed": 2}], "children": [{"name": "Barrel", "position": [0, 1]}]})");
  Write("templates/idle.json", R"({"name": "Idle", "active": false, "components": [{"type": "Spinner", "speed": 1}]})");
  TestGame game(Overlay());
  GameObject* field = GameObject::Create("Field");
  // Moving the parent away from the origin tells local and world positions apart: the gun's local
  // (1, 2) becomes (11, 2) in the world.
  field->transform().SetPosition({10, 0, 0});
  Templates::BuildAhead("gun", field->transform(), 2);
  // Without a count one tree is built, so 2 guns and 1 idle make the 3 waiting spinners below.
  Templates::BuildAhead("idle", field->transform());
  ASSERT_EQ(Templates::BuiltAheadCount("gun"), 2);
  std::vector<Spinner*> waiting = GameObject::FindObjectsOfType<Spinner>(true);
  ASSERT_EQ(waiting.size(), 3u);
  for (Spinner* s : waiting) EXPECT_FALSE(s->awokeWithSpeed) << "no lifecycle while it waits";

  struct Case {
    const char* name;
    bool place;
    Vec3 at;
    Vec3 expectWorld;
    bool expectActive;
    int leftAfter;
  };
  // The order of the rows matters, since each one takes from what the previous left: the count for
  // "gun" goes from 2 to 1 to 0 and stays there.
  const Case cases[] = {
      {"gun", false, {}, {11, 2, 0}, true, 1},
      {"gun", true, {5, 5, 0}, {5, 5, 0}, true, 0},
      {"gun", true, {7, 1, 0}, {7, 1, 0}, true, 0},  // none left: built now
      {"idle", false, {}, {10, 0, 0}, false, 0},
  };
  std::vector<GameObject*> made;
  for (const Case& c : cases) {
    GameObject* g = c.place ? Templates::Instantiate(c.name, &field->transform(), c.at, 0)
                            : Templates::Instantiate(c.name, &field->transform());
    ASSERT_NE(g, nullptr) << c.name;
    EXPECT_EQ(g->transform().parent(), &field->transform()) << c.name;
    EXPECT_EQ(g->transform().position(), c.expectWorld) << c.name;
    EXPECT_EQ(g->activeSelf(), c.expectActive) << c.name;
    EXPECT_EQ(g->GetComponent<Spinner>()->awokeWithSpeed, c.expectActive) << c.name;
    EXPECT_EQ(Templates::BuiltAheadCount(c.name), c.leftAfter) << c.name;
    // Only the row without a placement keeps the template's rotation of 30; the placed rows pass
    // 0. The std::string makes this compare text and not pointers.
    if (c.name == std::string("gun") && !c.place) {
      EXPECT_FLOAT_EQ(g->transform().localRotation(), 30);
      ASSERT_NE(g->transform().Find("Barrel"), nullptr);
      // Turning (0, 1) by 30 degrees gives (-0.5, 0.866). Added to the root at (11, 2), that puts
      // the barrel at about (10.5, 2.866).
      Vec3 barrel = g->transform().Find("Barrel")->position();  // (0, 1) from a root turned 30 degrees
      EXPECT_NEAR(barrel.x, 11 - 0.5f, 1e-5f);
      EXPECT_NEAR(barrel.y, 2 + std::sqrt(3.0f) / 2, 1e-5f);
    }
    made.push_back(g);
  }
  // Each waiting tree is handed out once, so two calls never share an object.
  EXPECT_NE(made[0], made[1]);

  Templates::BuildAhead("gun", field->transform());
  GameObject* loose = Templates::Instantiate("gun");
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(Templates::BuiltAheadCount("gun"), 1) << "a build without a parent leaves the waiting tree";
}

}  // namespace
