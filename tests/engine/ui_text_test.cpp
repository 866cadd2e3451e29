// Rich-text labels: tags, headless rendering, auto-size, the gradient and the cache.
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "tests/engine/ui_test_util.h"
#include "tests/support/harness.h"

using namespace engine;
using namespace ui_test;

namespace {

// Follows label text from its markup to the finished pixels. ParseRichText cuts the markup into
// runs that carry their own colour, size and weight, and a Text component draws its text into an
// image that the tests fetch with Rendered and read pixel by pixel. The label keeps that image
// while its text stays the same, and renderCount tells how often it was really drawn.
TEST(RichText, TagsSplitRunsAndUnknownTagsStayAsText) {
  auto runs = ParseRichText("A<color=#ff0000>B<b>C</b></color><size=40>D</size><i>E</i><color=nope>F", Color::White(), false);
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0].text, "A");
  EXPECT_EQ(runs[1].text, "B");
  EXPECT_EQ(runs[1].color, Color::Red());
  EXPECT_EQ(runs[2].text, "C");
  EXPECT_TRUE(runs[2].bold);
  EXPECT_EQ(runs[2].color, Color::Red());
  EXPECT_EQ(runs[3].size, 40);
  // Neither the unknown tag nor the colour with an unreadable value starts a run, so both stay
  // inside the text that follows the size tag.
  EXPECT_EQ(runs[4].text, "<i>E</i><color=nope>F");
  EXPECT_EQ(StripRichText("<b>1</b>2</b>"), "12</b>");  // a stray closing tag is text
}

TEST(TextLabel, RendersHeadlessWithColouredRunsAndGradient) {
  testing_support::TestGame game;
  GameObject* canvas = MakeCanvas();
  auto* rt = MakeElement(canvas, "Label", Centered({400, 100}));
  auto* t = rt->gameObject().AddComponent<Text>();
  t->SetFontSize(32);
  t->SetText("<color=#00ff00>GO</color>");
  auto img = t->Rendered();
  ASSERT_TRUE(img && !img->empty());
  int green = 0;
  for (int y = 0; y < img->height(); ++y)
    for (int x = 0; x < img->width(); ++x) {
      Color c = img->ColorAt(x, y);
      // The limits leave out faint edge pixels and count only those that are clearly green, the
      // colour given by the tag.
      if (c.a > 0.5f && c.g > 0.9f && c.r < 0.1f) ++green;
    }
  EXPECT_GT(green, 50);
  t->useGradient = true;
  t->gradientTop = Color::White();
  t->gradientBottom = Color::Black();
  img = t->Rendered();
  // Lower rows of the glyphs come out darker than the upper ones.
  float top = 0, bottom = 0;
  // The glyphs are green, so the shading shows in the g channel. Taking the brightest pixel of the
  // top third and of the bottom third keeps the empty background from affecting the result.
  for (int x = 0; x < img->width(); ++x) {
    for (int y = 0; y < img->height() / 3; ++y) top = std::max(top, img->ColorAt(x, y).g);
    for (int y = 2 * img->height() / 3; y < img->height(); ++y) bottom = std::max(bottom, img->ColorAt(x, y).g);
  }
  EXPECT_GT(top, bottom);
}

TEST(TextLabel, WrapsToItsWidthAndAutoSizeShrinksToFit) {
  testing_support::TestGame game;
  GameObject* canvas = MakeCanvas();
  auto* rt = MakeElement(canvas, "Label", Centered({200, 40}));
  auto* t = rt->gameObject().AddComponent<Text>();
  t->SetFontSize(24);
  t->SetText("Level up your tank now");
  EXPECT_GT(t->Rendered()->height(), 40);  // wrapped onto more lines than fit
  EXPECT_LE(t->Rendered()->width(), 200);
  t->autoSize = true;
  t->autoSizeMin = 6;
  t->autoSizeMax = 24;
  // At 24 the wrapped text was taller than the 40 px box, so a fitting size has to be smaller.
  EXPECT_LT(t->ResolvedFontSize(), 24);
  EXPECT_LE(t->Rendered()->height(), 40);
  Vec2 preferred = t->PreferredSize();
  t->SetNativeSize();
  EXPECT_FLOAT_EQ(rt->size().x, preferred.x);
}

TEST(TextLabel, UnchangedLabelIsRenderedOnce) {
  testing_support::TestGame game;
  GameObject* canvas = MakeCanvas();
  auto* t = MakeElement(canvas, "Score", Centered({300, 60}))->gameObject().AddComponent<Text>();
  t->SetText("1200");
  // The first call draws; the other four get the kept image.
  for (int i = 0; i < 5; ++i) t->Rendered();
  EXPECT_EQ(t->renderCount(), 1);
  t->color = Color::Red();  // a tint is not a re-render
  t->Rendered();
  EXPECT_EQ(t->renderCount(), 1);
  t->SetText("1300");
  t->Rendered();
  EXPECT_EQ(t->renderCount(), 2);
}

}  // namespace
