// Procedural sprites: recipes draw shapes into textures and report problems by path.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/render/painter.h"
#include "engine/render/sprites.h"
#include "engine/core/log.h"
#include "tests/support/expect_problem.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {

// Draws sprites from JSON recipes and checks both the pixels and the problems that come back. The
// first tests call Sprites::Draw directly with a problem list. Those about whole files write them
// to a temporary overlay and start a TestGame on it, so the files must exist before the game does.
// The polygon test works below recipes, with Shape and Painter on a bare image, and the last one
// follows a sprite from painting ahead to Get.
TEST(RenderArtTest, RecipeDrawsItsShapesWithSoftEdges) {
  // The 20 x 10 pixel image at 10 pixels a unit is the 2 x 1 world size expected below. The circle
  // stays left of x 9 and the gradient starts at x 12, so the two shapes never share a pixel.
  auto recipe = nlohmann::json::parse(R"({ "name": "dot", "size": [20, 10], "pixelsPerUnit": 10,
      "shapes": [ { "shape": "circle", "center": [5, 5], "radius": 4, "fill": "#ff0000" },
                  { "shape": "rect", "rect": [12, 0, 8, 10],
                    "gradient": { "type": "linear", "from": [12, 0], "to": [20, 0], "colors": ["#000000", "#ffffff"] } } ] })");
  std::vector<ContentProblem> problems;
  auto s = Sprites::Draw(recipe, "art/test.json", "/sprites/0", problems);
  ASSERT_TRUE(s) << (problems.empty() ? "" : problems[0].ToString());
  EXPECT_EQ(s->size(), Vec2(2, 1));
  EXPECT_EQ(s->texture->ColorAt(5, 5), Color::Red());
  EXPECT_EQ(s->texture->ColorAt(0, 0).a, 0) << "outside the circle stays clear";
  // Pixel (8, 7) has its centre at (8.5, 7.5), which is (3.5, 2.5) from the circle's centre. With
  // a radius of 4 it lies 0.3 outside the rim, less than half a pixel, so it is partly covered.
  float edge = s->texture->ColorAt(8, 7).a;  // its centre is 4.3 pixels out
  EXPECT_GT(edge, 0.0f);
  EXPECT_LT(edge, 1.0f) << "the rim is anti-aliased";
  EXPECT_LT(s->texture->ColorAt(12, 5).r, s->texture->ColorAt(19, 5).r) << "the gradient brightens to the right";
}

TEST(RenderArtTest, BadRecipesReportEveryProblemWithItsPath) {
  // Four separate faults: a zero width, an unknown shape, a colour that is no hex text and a key
  // that no recipe has.
  auto recipe = nlohmann::json::parse(R"({ "name": "bad", "size": [0, 10], "colour": 1,
      "shapes": [ { "shape": "star", "fill": "#ff0000" },
                  { "shape": "circle", "center": [1, 1], "radius": 1, "fill": "red" } ] })");
  std::vector<ContentProblem> problems;
  EXPECT_FALSE(Sprites::Draw(recipe, "art/test.json", "/sprites/3", problems));
  std::vector<std::string> paths;
  for (auto& p : problems) paths.push_back(p.path);
  // Comparing whole vectors fixes the order as well: the size first, then the shapes by index, and
  // the unknown key last, although it stands before the shapes in the text.
  EXPECT_EQ(paths, (std::vector<std::string>{"/sprites/3/size", "/sprites/3/shapes/0/shape", "/sprites/3/shapes/1/fill",
                                             "/sprites/3/colour"}))
      << "every problem of the recipe is reported, and nothing is drawn";
  // Emptied so that the count below covers the second drawing alone. With the size and the stray
  // key put right, the two faulty shapes are still enough to refuse the recipe.
  problems.clear();
  recipe.erase("colour");
  // Two plain numbers in braces become a JSON array here, the same form as the size in the parsed
  // text.
  recipe["size"] = {10, 10};
  EXPECT_FALSE(Sprites::Draw(recipe, "art/test.json", "/sprites/3", problems));
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].path, "/sprites/3/shapes/0/shape");
  EXPECT_EQ(problems[1].path, "/sprites/3/shapes/1/fill");
}

TEST(RenderArtTest, ShippedRecipesAreValidAndCachedByName) {
  testing_support::TestGame game;
  // Searching backwards from position 0 can match at the start only, so this is a prefix test:
  // problems in other content folders don't fail it.
  for (auto& p : game.content().problems())
    if (p.file.rfind("art/", 0) == 0) ADD_FAILURE() << p.ToString();
  // Shared pointers are compared, not pixels, so a sprite painted anew for the second call would
  // fail.
  EXPECT_EQ(Sprites::Get("white"), Sprites::Get("white"));
  EXPECT_TRUE(Sprites::Exists("particle"));
  EXPECT_EQ(Sprites::Get("no_such_sprite"), nullptr);
}

TEST(RenderArtTest, FileRootsRefuseUnknownKeysWithTheirPath) {
  // Declared before the game, so it is destroyed after it and the folder outlives the content that
  // was read from it.
  testing_support::TempDir overlay;
  overlay.Write("art/palette.json", R"({"sprites": [], "palette": {"red": "#ff0000"}})");
  overlay.Write("audio/clips/extra.json", R"({"clips": {}, "tempo": 120})");
  // The problems are intended, so stderr is silenced just while the game starts up.
  Log::SetStderr(false);
  testing_support::TestGame game({.contentOverlay = overlay.path()});
  Log::SetStderr(true);
  testing_support::ExpectProblem("art/palette.json", "/palette", "unknown key 'palette'");
  testing_support::ExpectProblem("audio/clips/extra.json", "/tempo", "unknown key 'tempo'");
}

// A generated file names its generator at its root; the key is no field anywhere else,
// and it must be a text.
TEST(RenderArtTest, FileRootsTakeTheNameOfTheirGeneratorAndNothingElseDoes) {
  testing_support::TempDir overlay;
  overlay.Write("art/made.json", R"({"generatedBy": "scripts/make_art.py", "sprites": [
      {"name": "made_dot", "size": [4, 4], "shapes": [{"shape": "circle", "center": [2, 2], "radius": 2}]}]})");
  // The same key stands at the root and in a child; the child's is the one expected as a problem
  // below.
  overlay.Write("templates/madeTank.json", R"({"generatedBy": "scripts/make_tanks.py", "name": "Made",
      "children": [{"name": "Part", "generatedBy": "scripts/make_tanks.py"}]})");
  overlay.Write("art/inner.json", R"({"sprites": [{"name": "inner_dot", "size": [4, 4], "generatedBy": "x",
      "shapes": []}]})");
  overlay.Write("art/numbered.json", R"({"generatedBy": 3, "sprites": []})");
  testing_support::TestGameOptions options;
  options.contentOverlay = overlay.path();
  Log::SetStderr(false);
  testing_support::TestGame game(options);
  Log::SetStderr(true);
  const auto problems = game.content().Validate();
  for (const auto& p : problems)
    EXPECT_FALSE(p.file == "art/made.json" || (p.file == "templates/madeTank.json" && p.path.empty()))
        << p.ToString();
  EXPECT_TRUE(Sprites::Exists("made_dot"));
  testing_support::ExpectProblem(problems, "templates/madeTank.json", "/children/0/generatedBy",
                                 "unknown key 'generatedBy'");
  testing_support::ExpectProblem("art/inner.json", "/sprites/0/generatedBy", "unknown key 'generatedBy'");
  testing_support::ExpectProblem("art/numbered.json", "/generatedBy",
                                 "expected the name of the script that writes this file, found a number");
}

// A polygon is filled and stroked row by row, each pixel's distance taken from the edges
// within its reach: its coverage must still be that of its whole distance field, pixel
// for pixel, on shapes with many edges, concave ones, slivers and crossing edges.
TEST(RenderArtTest, PolygonCoverageIsItsDistanceFieldPixelForPixel) {
  // The image is 32 x 32, so these corners are in pixels; the last shape reaches past both sides.
  std::vector<std::vector<Vec2>> polygons = {
      {{2, 2}, {30, 3}, {16, 28}},
      {{1, 1}, {31, 1}, {31, 31}, {16, 8}, {1, 31}},      // concave
      {{0, 10}, {32, 10.4f}, {0, 10.9f}},                 // a sliver under a pixel thick
      {{4, 4}, {28, 28}, {28, 4}, {4, 28}},               // crossing edges
      {{-6, 12}, {40, 12}, {40, 20}, {-6, 20}},           // wider than the image
  };
  std::vector<Vec2> ridge;  // a mountain line of many edges over the whole width
  // 65 points half a pixel apart put about two edges over each pixel column. The sine and the
  // three-step offset keep the heights between 8 and 22.6, inside the image.
  for (int i = 0; i <= 64; ++i) ridge.push_back({i * 0.5f, 14 + 6 * std::sin(i * 0.7f) + (i % 3) * 1.3f});
  // The two bottom corners close the line into an area that can be filled.
  ridge.push_back({32, 32});
  ridge.push_back({0, 32});
  polygons.push_back(ridge);
  // Packs the coverage with the painter's colour format and keeps the top byte, the alpha, so both
  // sides of the comparison are whole numbers from 0 to 255.
  auto alpha = [](float cover) { return static_cast<int>(PackColor({1, 1, 1, cover}) >> 24); };
  for (size_t k = 0; k < polygons.size(); ++k) {
    Shape shape = Shape::MakePolygon(polygons[k]);
    // Width 0 stands for a fill in this loop; the other two are outline widths in pixels.
    for (float width : {0.0f, 1.0f, 2.5f}) {
      Image image(32, 32);
      Painter painter(image);
      if (width == 0) painter.Fill(shape, Paint::Solid(Color::White()));
      else painter.Stroke(shape, Color::White(), width);
      int wrong = 0;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          // Distance is sampled at the pixel's centre, hence the half added to both coordinates.
          // It is negative inside the shape.
          float d = shape.Distance({x + 0.5f, y + 0.5f});
          // A fill fades over one pixel across the edge: 0.5 on it, 1 from half a pixel inside, 0
          // from half a pixel outside. An outline of width 1 has coverage 1 on the edge, 0.5 at
          // half a pixel and 0 at one pixel, to either side.
          float cover = width == 0 ? Mathf::Clamp01(0.5f - d) : Mathf::Clamp01(width / 2 + 0.5f - std::fabs(d));
          int expected = cover > 0 ? alpha(cover) : 0;
          // Mismatches are counted, so a broken shape gives one failure instead of up to 1024.
          if (static_cast<int>(image.At(x, y) >> 24) != expected) ++wrong;
        }
      EXPECT_EQ(wrong, 0) << "polygon " << k << ", outline width " << width;
    }
  }
}

// Painting ahead paints each named recipe once; a later Get hands out that sprite, and
// a name with no recipe is left for Get to warn about.
TEST(RenderArtTest, PaintAheadPaintsOnceForLaterUse) {
  testing_support::TestGame game;
  auto& art = game.content().Get<SpriteLibrary>();
  EXPECT_FALSE(art.Painted("particle"));
  // One call mixes a repeated name and one without a recipe, so neither may keep the others from
  // being painted.
  Sprites::PaintAhead({"particle", "white", "particle", "no_such_sprite"});
  EXPECT_TRUE(art.Painted("particle"));
  EXPECT_TRUE(art.Painted("white"));
  EXPECT_FALSE(art.Painted("no_such_sprite"));
  auto particle = Sprites::Get("particle");
  ASSERT_TRUE(particle);
  Sprites::PaintAhead({"particle"});
  // Equal pointers show that the second PaintAhead left the finished sprite in place.
  EXPECT_EQ(Sprites::Get("particle"), particle) << "painted once and kept";
}

}  // namespace
