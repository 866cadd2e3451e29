// The content registry: each engine reads its own folder, so what one test's content
// holds never decides what the next test's engine finds.
#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/render/sprites.h"
#include "engine/scene/templates.h"
#include "engine/ui/screen.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestGame;

namespace {

// Starts engines over different content folders and checks what the static lookups for sprites,
// templates and screens find in each. The first test runs two engines one after the other, the
// first with an overlay and the second without. The others go through the problems and references
// gathered while the shipped content loads, and add a new kind to a registry that has already
// loaded.
TEST(ContentRegistry, EachEngineReadsItsOwnFolderAndNothingOutlivesIt) {
  TempDir overlay;
  overlay.Write("art/extra.json", R"({"sprites": [{"name": "only_here", "size": [1, 1], "shapes": []}]})");
  overlay.Write("templates/lone.json", R"({"name": "Lone"})");
  // The overlay's screen of the same name stands in for the shipped one.
  overlay.Write("ui/toolkit_sample.json", R"({"root": {"name": "Stand-in"}})");
  {
    // The overlay folder is declared outside this block, so its files still exist when the second
    // game starts; that game misses them only because it was not given the path.
    TestGame first({.contentOverlay = overlay.path()});
    EXPECT_TRUE(Sprites::Exists("only_here"));
    EXPECT_TRUE(Sprites::Exists("white")) << "the shipped art is still there";
    EXPECT_TRUE(Templates::Exists("lone"));
    GameObject* screen = UiScreens::Load("toolkit_sample");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->name(), "Stand-in");
  }
  TestGame second;
  EXPECT_FALSE(Sprites::Exists("only_here"));
  EXPECT_FALSE(Templates::Exists("lone"));
  ASSERT_TRUE(Sprites::Exists("white"));
  EXPECT_NE(Sprites::Get("white"), nullptr);
  GameObject* screen = UiScreens::Load("toolkit_sample");
  ASSERT_NE(screen, nullptr) << "the shipped screens and their sprites are all there";
  EXPECT_EQ(screen->name(), "SampleScreen");
}

TEST(ContentRegistry, TheShippedContentLoadsAndLinksWithoutProblems) {
  TestGame game;
  for (const ContentProblem& p : game.content().problems()) ADD_FAILURE() << p.ToString();
  EXPECT_FALSE(game.content().references().empty()) << "screens name sprites and terms";
  // Every reference without an allowance must name something that exists; those that carry one are
  // passed over.
  for (const ContentReference& r : game.content().references())
    if (r.allowance.empty()) { EXPECT_TRUE(game.content().Has(r.kind, r.name)) << r.file << ":" << r.path; }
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
  // Add itself has to run Load, exactly once, since no other step follows it here.
  EXPECT_EQ(k.loads, 1);
  // Comparing addresses shows that Get returns the registered object and not a copy.
  EXPECT_EQ(&game.content().Get<Counted>(), &k);
}

}  // namespace
