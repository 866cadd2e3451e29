// The content registry: each engine reads its own folder, so what one test's content
// holds never decides what the next test's engine finds.
#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/render/sprites.h"
#include "engine/scene/templates.h"
#include "engine/ui/screen.h"
#include "tests/support/harness.h"
#include "tests/support/logged_errors.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestGame;

namespace {

TEST(ContentRegistry, EachEngineReadsItsOwnFolderAndNothingOutlivesIt) {
  TempDir overlay;
  overlay.Write("art/basic.json", R"({"sprites": [{"name": "only_here", "size": [1, 1], "shapes": []}]})");
  overlay.Write("templates/lone.json", R"({"name": "Lone"})");
  // The overlay's one sprite stands in for the shipped art: templates that draw others fail.
  testing_support::AllowLoggedErrors("no sprite named");
  {
    TestGame first({.contentOverlay = overlay.path()});
    EXPECT_TRUE(Sprites::Exists("only_here"));
    EXPECT_FALSE(Sprites::Exists("white")) << "the overlay's art/basic.json stands in for the shipped one";
    EXPECT_TRUE(Templates::Exists("lone"));
  }
  TestGame second;
  EXPECT_FALSE(Sprites::Exists("only_here"));
  EXPECT_FALSE(Templates::Exists("lone"));
  ASSERT_TRUE(Sprites::Exists("white"));
  EXPECT_NE(Sprites::Get("white"), nullptr);
  EXPECT_NE(UiScreens::Load("toolkit_sample"), nullptr) << "the shipped screens and their sprites are all there";
}

TEST(ContentRegistry, TheShippedContentLoadsAndLinksWithoutProblems) {
  TestGame game;
  for (const ContentProblem& p : game.content().problems()) ADD_FAILURE() << p.ToString();
  EXPECT_FALSE(game.content().references().empty()) << "screens name sprites and terms";
  for (const ContentReference& r : game.content().references())
    if (r.allowance.empty()) EXPECT_TRUE(game.content().Has(r.kind, r.name)) << r.file << ":" << r.path;
}

TEST(ContentRegistry, AKindAddedAfterLoadingReadsAtOnce) {
  struct Counted : ContentKind {
    int loads = 0;
    void Load(const ContentFolder& folder, std::vector<ContentProblem>&) override {
      ++loads;
      EXPECT_FALSE(folder.empty());
    }
  };
  TestGame game;
  Counted& k = game.content().Add<Counted>();
  EXPECT_EQ(k.loads, 1);
  EXPECT_EQ(&game.content().Get<Counted>(), &k);
}

}  // namespace
