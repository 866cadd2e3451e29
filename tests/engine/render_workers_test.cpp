// The rasterizer's workers: a frame comes out the same, pixel for pixel, whatever the
// number of workers; a process on one core draws without threads; every item of a job
// runs once.
#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <cmath>
#include <set>
#include <vector>

#include "engine/render/backend.h"
#include "engine/render/particles.h"
#include "engine/render/rasterizer.h"
#include "engine/render/render_module.h"
#include "engine/render/renderer.h"
#include "engine/render/stripe_workers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "tests/engine/ui_test_util.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::TestGame;

namespace {

// Puts the run's pool back to its own size whatever a test did.
class RasterizerWorkersTest : public ::testing::Test {
 protected:
  // The worker count is static state of Rasterizer and would carry over into later tests. Zero
  // asks for the size that follows the process's cores.
  void TearDown() override { Rasterizer::SetWorkers(0); }
  TestGame game;
};

// A battle-like frame: a tiled ground of thin triangles, turned and mirrored sprites,
// soft particles, and a HUD with a masked list, text and fills.
void BuildBattleFrame() {
  auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
  cam->orthographicSize = 9;
  cam->transform().SetPosition({0, 0, -10});

  GameObject* ground = GameObject::Create("Ground");
  Mesh& mesh = ground->AddComponent<MeshFilter>()->mesh();
  auto* renderer = ground->AddComponent<MeshRenderer>();
  renderer->material().mainTexture = Sprites::Get("ground_soil")->texture;
  renderer->material().repeat = true;
  std::vector<Vec3> v;
  std::vector<Vec2> uv;
  std::vector<int> tri;
  // 401 columns make 400 strips of two triangles. Each strip is 34 / 400 = 0.085 units wide, about
  // 3.4 pixels in a 720-pixel frame that shows 18 units.
  const int columns = 401;
  for (int n = 0; n < columns; ++n) {
    float x = -17 + 34.0f * n / (columns - 1);
    float y = -4 + 1.5f * std::sin(x * 0.4f);
    // Each column adds its top vertex at index 2n and its bottom one at 2n + 1; the triangles
    // below rely on that layout. The bottom, at -10, is below the view, which ends at -9.
    v.insert(v.end(), {{x, y, 0}, {x, -10, 0}});
    uv.insert(uv.end(), {{x / 4, 1}, {x / 4, 0}});
  }
  // Joins column j - 1 to column j. For j = 1 the triangles are 0, 2, 1 and 2, 3, 1, which share
  // the edge from 2 to 1.
  for (int j = 1; j < columns; ++j) tri.insert(tri.end(), {2 * j - 2, 2 * j, 2 * j - 1, 2 * j, 2 * j + 1, 2 * j - 1});
  mesh.SetVertices(v);
  mesh.SetUVs(uv);
  mesh.SetTriangles(tri);

  const char* parts[] = {"tank_demo", "circle", "rounded_panel", "spark"};
  for (int i = 0; i < 120; ++i) {
    auto* s = GameObject::Create("Part")->AddComponent<SpriteRenderer>();
    s->SetSprite(parts[i % 4]);
    // Twenty sprites to a row and six rows, from x -15 to 13.5 and y -3 to 6, so sprites of
    // several kinds lie over the scene.
    s->transform().SetPosition({-15 + (i % 20) * 1.5f, -3 + (i / 20) * 1.8f, 0});
    s->transform().SetLocalScale({0.5f, 0.5f, 1});
    // Every third sprite is turned by a whole number of degrees between -20 and 19, fixed by its
    // index, so the scene has no random angle here.
    if (i % 3 == 0) s->transform().SetLocalRotation(static_cast<float>(i * 7 % 40 - 20));
    s->flipX = i % 2 == 0;
    // The see-through tint makes the result depend on the order of drawing wherever sprites
    // overlap.
    s->color = i % 5 == 0 ? Color{1, 0.5f, 0.5f, 0.7f} : Color::White();
  }
  auto* smoke = GameObject::Create("Smoke")->AddComponent<ParticleSystem>();
  smoke->SetSprite("smoke");
  smoke->SetMaxParticles(300);
  smoke->rateOverTime = 0;
  // The long life and zero speed keep all 300 particles in place over the few frames the test
  // runs.
  smoke->startLifetime = FloatRange(100);
  smoke->startSpeed = FloatRange(0);
  smoke->startSize = FloatRange(0.3f, 0.9f);
  smoke->shape = ParticleSystem::ShapeKind::Box;
  smoke->boxSize = {30, 14};
  smoke->Emit(300);

  GameObject* hud = ui_test::MakeCanvas("Hud");
  auto* list = ui_test::MakeElement(hud, "List", ui_test::Centered({500, 300}, {200, 100}));
  list->gameObject().AddComponent<RectMask>();
  list->gameObject().AddComponent<UiImage>()->color = {0, 0, 0, 0.5f};
  for (int i = 0; i < 8; ++i) {
    // Row offsets go from 150 down to -270 in a list 300 high, so the outer rows cross its edge or
    // lie beyond it and the mask has something to cut.
    auto* row = ui_test::MakeElement(&list->gameObject(), "Row", ui_test::Centered({480, 50}, {0, 150.0f - 60 * i}));
    auto* bar = row->gameObject().AddComponent<UiImage>();
    bar->color = {0.2f, 0.6f, 0.9f, 0.8f};
    bar->type = UiImage::Type::Filled;
    // Alternates straight and radial fills, with amounts from 0.1 to 0.8, so partly filled shapes
    // of both kinds are drawn.
    bar->fillMethod = i % 2 ? UiImage::FillMethod::Horizontal : UiImage::FillMethod::Radial360;
    bar->SetFillAmount(0.1f + 0.1f * i);
    auto* label = ui_test::MakeElement(&row->gameObject(), "Label", ui_test::Centered({300, 40}));
    label->gameObject().AddComponent<Text>()->SetText("Score <b>" + std::to_string(1000 * i) + "</b>");
  }
}

TEST_F(RasterizerWorkersTest, AFrameIsTheSamePixelForPixelWithOneAndWithEightWorkers) {
  auto backend = std::make_unique<OffscreenBackend>(1280, 720);
  RenderModule* render = RenderModule::Current();
  render->SetBackend(std::move(backend));
  BuildBattleFrame();
  game.RunFrames(2);
  DrawList list;
  // The list is built once and drawn three times, so the number of workers is the only thing that
  // differs between the images.
  render->BuildFrame(list);
  // Guards the scene itself: the ground gives exactly 800 triangles, so more must come from
  // elsewhere.
  ASSERT_GT(list.triangleCount(), 800u);
  ASSERT_GT(list.quadCount(), 400u);

  std::vector<Image> frames;
  // One worker comes first because frames[0] is the reference for the other two. Three workers
  // divide the image differently from eight.
  for (int workers : {1, 8, 3}) {
    Rasterizer::SetWorkers(workers);
    ASSERT_EQ(Rasterizer::workers(), workers);
    Image frame(1280, 720);
    Rasterizer::Draw(list, frame);
    frames.push_back(std::move(frame));
  }
  // Samples every third pixel in both directions and counts distinct colours; identical blank
  // frames would otherwise pass the comparison.
  std::set<uint32_t> colours;
  for (int y = 0; y < 720; y += 3)
    for (int x = 0; x < 1280; x += 3) colours.insert(frames[0].Row(y)[x]);
  ASSERT_GT(colours.size(), 500u) << "the frame should show a busy scene";
  for (size_t f = 1; f < frames.size(); ++f) {
    int differing = 0;
    for (int y = 0; y < 720; ++y)
      for (int x = 0; x < 1280; ++x) differing += frames[0].Row(y)[x] != frames[f].Row(y)[x];
    EXPECT_EQ(differing, 0) << "pixels that differ from the one-worker frame, frame " << f;
  }
}

TEST_F(RasterizerWorkersTest, OneCoreMeansNoThreadsAndThePoolFollowsTheProcessCores) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  // Picks the first core the process may already use, since core 0 need not be among them.
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &saved)) {
      CPU_SET(c, &one);
      break;
    }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(StripeWorkers::AvailableCores(), 1);
  // The pool's size is worked out on this call, so it has to come after the change of affinity.
  Rasterizer::SetWorkers(0);
  EXPECT_EQ(Rasterizer::workers(), 1);
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);

  // Asked again once the saved cores are back; the size is their number, capped at kMaxWorkers.
  Rasterizer::SetWorkers(0);
  EXPECT_EQ(Rasterizer::workers(), std::min(StripeWorkers::kMaxWorkers, CPU_COUNT(&saved)));
}

TEST_F(RasterizerWorkersTest, EveryItemOfEveryJobRunsOnce) {
  for (int workers : {1, 2, 8}) {
    // One pool serves all 250 jobs of its size, so handing over from one job to the next is tested
    // along with the jobs themselves.
    StripeWorkers pool(workers);
    // Includes an empty job and jobs with fewer items than workers, such as 7 items for 8.
    for (int count : {0, 1, 7, 23, 100}) {
      for (int repeat = 0; repeat < 50; ++repeat) {
        std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
        // Run must not return before the last item is done: the counters are read right after it
        // and destroyed at the end of this pass. They are atomic because several workers may count
        // at once.
        pool.Run(count, [&](int i) { runs[static_cast<size_t>(i)].fetch_add(1); });
        int wrong = 0;
        // Counts items that were skipped as well as those run more than once.
        for (auto& r : runs) wrong += r.load() != 1;
        ASSERT_EQ(wrong, 0) << workers << " workers, " << count << " items";
      }
    }
  }
}

}  // namespace
