// Templates and scenes from data: building, references, and problems that name the place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "tests/support/harness.h"
#include "tests/support/logged_errors.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestGame;

namespace {

struct Spinner : Component {
  float speed = 0;
  int turns = 0;
  std::string label;
  Color tint;
  bool awokeWithSpeed = false;
  Handle<GameObject> target;
  void Awake() override { awokeWithSpeed = speed != 0; }
};

class TemplatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ComponentRegistry::Register<Spinner>("Spinner")
        .Field("speed", &Spinner::speed)
        .Field("turns", &Spinner::turns)
        .Field("label", &Spinner::label)
        .Field("tint", &Spinner::tint)
        .Field("target", &Spinner::target);
    previousRoot_ = Content::Root();
    Content::SetRoot(content_.path());
    std::filesystem::create_directories(content_.path() + "/templates");
    std::filesystem::create_directories(content_.path() + "/scenes");
    std::filesystem::create_directories(content_.path() + "/audio");
    // The engine's modules read these two at start; the shipped ones serve.
    for (const char* file : {"physics.json", "audio/mixer.json"})
      std::filesystem::copy_file(previousRoot_ + "/" + file, content_.path() + "/" + file);
    Templates::ClearCache();
  }
  void TearDown() override {
    Content::SetRoot(previousRoot_);
    Templates::ClearCache();
  }
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(content_.path() + "/" + rel) << text;
  }
  TempDir content_;
  std::string previousRoot_;
};

TEST_F(TemplatesTest, BuildsTreeSetsPropertiesBeforeAwakeAndLinksPaths) {
  TestGame game;
  Write("templates/turret.json", R"({
    "name": "Turret", "position": [1, 2], "rotation": 15, "scale": 2,
    "components": [{"type": "Spinner", "speed": 3.5, "turns": 2, "label": "top",
                    "tint": "#FF000080", "target": "Barrel/Tip"}],
    "children": [{"name": "Barrel", "children": [{"name": "Tip", "active": false}]}]
  })");
  Write("templates/base.json", R"({"name": "Base", "children": [{"template": "turret", "name": "Gun"}]})");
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
  EXPECT_NEAR(s->tint.a, 128 / 255.0f, 1e-6);
  ASSERT_TRUE(s->target);
  EXPECT_EQ(s->target->name(), "Tip");
  EXPECT_FALSE(s->target->activeSelf());
  EXPECT_FLOAT_EQ(gun->localScale().x, 2);
  EXPECT_FLOAT_EQ(gun->localRotation(), 15);
}

TEST_F(TemplatesTest, EveryProblemNamesTheFileAndNode) {
  TestGame game;
  Write("templates/broken.json", R"({
    "name": "Broken",
    "colour": "red",
    "components": [{"type": "Spinner", "speed": "fast", "wobble": 1}, {"type": "NoSuchThing"}],
    "children": [{"name": "A", "components": [{"type": "Spinner", "target": "Missing"}]}]
  })");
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
  EXPECT_EQ(problems.size(), 5u);
}

TEST_F(TemplatesTest, MissingAndMalformedFilesFailLoudly) {
  TestGame game;
  Write("templates/bad.json", "{ not json");
  LogCapture capture;
  Log::SetStderr(false);
  EXPECT_EQ(Templates::Instantiate("bad"), nullptr);
  EXPECT_EQ(Templates::Instantiate("absent"), nullptr);
  Log::SetStderr(true);
  testing_support::ExpectLoggedError("not valid JSON");
  testing_support::ExpectLoggedError("no template 'absent'");
}

TEST_F(TemplatesTest, SelfNestingTemplateIsCaught) {
  TestGame game;
  Write("templates/loop.json", R"({"name": "L", "children": [{"template": "loop"}]})");
  LogCapture capture;
  Log::SetStderr(false);
  EXPECT_EQ(Templates::Instantiate("loop"), nullptr);
  Log::SetStderr(true);
  testing_support::ExpectLoggedError("nest deeper");
}

TEST_F(TemplatesTest, SceneFromDataLoadsActiveObjects) {
  TestGame game;
  Write("templates/turret.json", R"({"name": "Turret", "components": [{"type": "Spinner", "speed": 1}]})");
  Write("scenes/Arena.json", R"({"objects": [{"template": "turret"}, {"name": "Off", "active": false}]})");
  AsyncOperation op = game.engine().scenes().LoadSceneAsync("Arena");
  game.RunFrames(1);
  ASSERT_TRUE(op.succeeded()) << op.error();
  Scene* s = game.engine().scenes().GetSceneByName("Arena");
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->rootCount(), 2);
  EXPECT_TRUE(s->GetRootGameObjects()[0]->activeInHierarchy());
  EXPECT_TRUE(s->GetRootGameObjects()[0]->GetComponent<Spinner>()->awokeWithSpeed);
  EXPECT_FALSE(s->GetRootGameObjects()[1]->activeSelf());
}

TEST_F(TemplatesTest, ValidateAllReportsSceneProblems) {
  // The catalogue's readers find no variables.json here and say so.
  testing_support::ExpectLoggedError("Variables: ");
  TestGame game;
  RegisterEngineContent();
  Write("scenes/Bad.json", R"({"objects": [{"name": "X", "components": [{"type": "Spinner", "turns": 1.5}]}]})");
  // Other validators report the files this small content folder lacks; pick the scene's.
  std::vector<std::string> sceneProblems;
  for (auto& p : Content::ValidateAll())
    if (p.file.rfind("scenes/", 0) == 0) sceneProblems.push_back(p.ToString());
  ASSERT_EQ(sceneProblems.size(), 1u);
  EXPECT_EQ(sceneProblems[0], "scenes/Bad.json:/objects/0/components/0/turns: expected a whole number, found a number");
}

}  // namespace
