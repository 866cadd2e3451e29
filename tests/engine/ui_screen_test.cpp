// Screen files: every file of data/ui loads; bad files fail with the file and the node
// path; a screen's class binds its nodes once; templates make repeated rows.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/screen.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "tests/support/expect_problem.h"
#include "tests/support/harness.h"
#include "tests/support/ui_driver.h"
#include "tests/support/logged_errors.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestGame;
using testing_support::UiDriver;

namespace {

// Loads screen files into object trees and checks both the working path and the failing one.
// UiScreens builds the tree, NodeBinder fills typed handles from node paths and gives its verdict
// in Finish, and UiDriver presses and reads the built nodes. Failures are gathered as problems
// with a file, a path and a message, and they are logged as errors too, so the failing tests also
// declare the errors they provoke.
TEST(UiScreenFiles, EveryFileUnderDataUiLoads) {
  TestGame game;
  auto files = game.contentFolder().ListFiles("ui", ".json");
  // Without this an empty folder would let the test pass with nothing checked.
  ASSERT_FALSE(files.empty());
  std::vector<ContentProblem> problems;
  UiScreens::Validate(problems);
  for (auto& p : problems) ADD_FAILURE() << p.ToString();
}

TEST(UiScreenFiles, SampleScreenBindsItsNodesAndAnswersTheDriver) {
  TestGame game;
  UiDriver ui(game);
  GameObject* root = UiScreens::Load("toolkit_sample");
  ASSERT_NE(root, nullptr);
  Handle<Button> play;
  Handle<ScrollRect> list;
  Handle<GameObject> content;
  NodeBinder b(*root, "ui/toolkit_sample.json");
  // These paths start below the root, while the driver's paths further down begin with the root's
  // own name, SampleScreen.
  b.Bind(play, "PlayButton").Bind(list, "List").Bind(content, "List/Content");
  ASSERT_TRUE(b.Finish());
  int clicks = 0;
  play->AddListener([&] { ++clicks; });
  game.RunFrames(1);

  EXPECT_EQ(ui.Text("SampleScreen/Title"), "Level up");  // localized
  EXPECT_TRUE(ui.Press("SampleScreen/PlayButton"));
  EXPECT_EQ(clicks, 1);
  EXPECT_FLOAT_EQ(ui.Fill("SampleScreen/List/Content/Row1/Progress"), 0.5f);
  // Rows made from the file's template at run time join the list.
  GameObject* row = UiScreens::Instantiate("toolkit_sample", "row", &content->transform());
  ASSERT_NE(row, nullptr);
  row->SetName("Row2");
  game.RunFrames(1);
  EXPECT_TRUE(ui.IsActive("SampleScreen/List/Content/Row2/Name"));
  // A larger screen y means further down the list, so the new row has to land after Row1 and not
  // on top of it.
  EXPECT_GT(ui.ScreenCenter("SampleScreen/List/Content/Row2").y, ui.ScreenCenter("SampleScreen/List/Content/Row1").y);
}

TEST(UiScreenFiles, ProblemsNameTheFileAndNodePathAndBuildNothing) {
  // One fragment is enough for the whole test: every path in the table below starts with it, and a
  // declared fragment covers any number of errors that contain it.
  testing_support::ExpectLoggedError("UI: ui/broken.json:/root/children/");
  TempDir dir;
  dir.Write("ui/broken.json", R"({
    "root": { "name": "Broken", "components": [ { "type": "Canvas" } ],
      "children": [
        { "name": "A", "rect": { "size": [10] }, "components": [ { "type": "Image", "sprite": "nope" } ] },
        { "name": "B", "components": [ { "type": "Button", "wobble": 1 }, { "type": "NoSuchWidget" } ] },
        { "template": "missing" },
        { "name": "C", "components": [ { "type": "ScrollRect", "content": "Broken/Nowhere" } ] } ] } })");
  // The broken file has to be written before this line, because the game reads its content while
  // it starts.
  TestGame game({.contentOverlay = dir.path()});
  // The link pass found the dangling sprite when the content loaded.
  testing_support::ExpectProblem("ui/broken.json", "/root/children/0/components/0/sprite", "no sprite named 'nope'");
  // The capture begins after the game has started, so the sprite error from the link pass is not
  // part of the count compared at the end.
  LogCapture log;
  Log::SetStderr(false);
  std::vector<ContentProblem> problems;
  GameObject* g = UiScreens::Load("broken", nullptr, &problems);
  Log::SetStderr(true);
  // One bad node does not stop the checking of its siblings: a single load reports all the
  // problems below, yet hands back no tree at all.
  EXPECT_EQ(g, nullptr);
  struct Case {
    const char* path;
    const char* message;
  } cases[] = {
      {"/root/children/0/rect/size", "expected an array of 2"},
      {"/root/children/0/components/0/sprite", "no sprite named 'nope'"},
      {"/root/children/1/components/0/wobble", "unknown property 'wobble'"},
      {"/root/children/1/components/1/type", "unknown component type 'NoSuchWidget'"},
      {"/root/children/2/template", "no template 'missing'"},
      {"/root/children/3/components/0/content", "no node at path"},
  };
  for (const Case& c : cases) testing_support::ExpectProblem(problems, "ui/broken.json", c.path, c.message);
  // Each problem handed to the caller is also logged exactly once.
  EXPECT_EQ(log.Count(LogLevel::Error), static_cast<int>(problems.size()));
}

TEST(UiScreenFiles, BindingAMissingNodeOrComponentFailsWithItsPath) {
  TestGame game;
  GameObject* root = UiScreens::Load("toolkit_sample");
  ASSERT_NE(root, nullptr);
  Handle<Button> notThere;
  Handle<ScrollRect> wrongType;
  NodeBinder b(*root, "ui/toolkit_sample.json");
  LogCapture log;
  Log::SetStderr(false);
  // The two failures differ: the first path leads to no node, while Title exists but has no
  // ScrollRect. The first failure does not end the chain, so both are reported.
  b.Bind(notThere, "Header/Close").Bind(wrongType, "Title");
  EXPECT_FALSE(b.Finish());
  Log::SetStderr(true);
  ASSERT_EQ(b.problems().size(), 2u);
  EXPECT_EQ(b.problems()[0].path, "Header/Close");
  EXPECT_EQ(b.problems()[1].path, "Title");
  testing_support::ExpectLoggedError("ui/toolkit_sample.json");
}

}  // namespace
