// Rendering costs: one offscreen 1280x720 frame of 300 sprites, a 2,000-triangle
// ground mesh and 1,000 particles, built and rasterized in software. Goal: under 8 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/content/content.h"
#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/render/backend.h"
#include "engine/render/particles.h"
#include "engine/render/rasterizer.h"
#include "engine/render/render_module.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

// The battle-like scene of the goal: ground band, tanks and effects under one camera.
void BuildScene() {
  auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
  cam->orthographicSize = 9;
  cam->transform().SetPosition({0, 0, -10});

  GameObject* ground = GameObject::Create("ground");
  Mesh& mesh = ground->AddComponent<MeshFilter>()->mesh();
  auto* gr = ground->AddComponent<MeshRenderer>();
  gr->material().mainTexture = Sprites::Get("ground_soil")->texture;
  gr->material().repeat = true;
  const int columns = 1001;  // 2 triangles per column pair: 2,000 triangles
  std::vector<Vec3> v;
  std::vector<Vec2> uv;
  std::vector<int> tri;
  for (int n = 0; n < columns; ++n) {
    float x = -17 + 34.0f * n / (columns - 1);
    float y = -4 + 1.5f * std::sin(x * 0.4f);
    v.push_back({x, y, 0});
    v.push_back({x, -10, 0});
    uv.push_back({x / 4, 1});
    uv.push_back({x / 4, 0});
  }
  for (int j = 1; j < columns; ++j) tri.insert(tri.end(), {2 * j - 2, 2 * j, 2 * j - 1, 2 * j, 2 * j + 1, 2 * j - 1});
  mesh.SetVertices(v);
  mesh.SetUVs(uv);
  mesh.SetTriangles(tri);

  // Sprites the size of a tank's parts (body, turret, wheels: about 1,000 pixels each);
  // every third one turned, as bodies on slopes are.
  const char* parts[] = {"tank_demo", "circle", "rounded_panel", "spark"};
  const float scales[] = {0.45f, 0.5f, 0.5f, 1.5f};
  for (int i = 0; i < 300; ++i) {
    auto* s = GameObject::Create("part")->AddComponent<SpriteRenderer>();
    s->SetSprite(parts[i % 4]);
    s->transform().SetPosition({-15 + (i % 30) * 1.0f, -3 + (i / 30) * 1.2f, 0});
    s->transform().SetLocalScale({scales[i % 4], scales[i % 4], 1});
    if (i % 3 == 0) s->transform().SetLocalRotation(static_cast<float>((i * 7) % 30 - 15));
    s->flipX = i % 2 == 0;
    s->sortingOrder = i % 5;
  }

  auto* fx = GameObject::Create("smoke")->AddComponent<ParticleSystem>();
  fx->SetSprite("smoke");
  fx->SetMaxParticles(1000);
  fx->rateOverTime = 0;
  fx->startLifetime = FloatRange(100);
  fx->startSpeed = FloatRange(0);
  fx->startSize = FloatRange(0.3f, 0.8f);  // 12 to 32 pixels
  fx->shape = ParticleSystem::ShapeKind::Box;
  fx->boxSize = {30, 14};
  fx->Emit(1000);
}

void BM_OffscreenFrame1280x720(benchmark::State& state) {
  ManualClock clock;
  Engine engine({.clock = &clock});
  engine.content().Load(ContentFolder::Find());
  auto* render = engine.AddModule<RenderModule>(std::make_unique<OffscreenBackend>(1280, 720));
  BuildScene();
  clock.Advance(1.0 / 60);
  engine.RunFrame();
  DrawList list;
  Image frame(1280, 720);
  for (auto _ : state) {
    render->BuildFrame(list);
    Rasterizer::Draw(list, frame);
    benchmark::DoNotOptimize(frame.data());
  }
  state.counters["quads"] = static_cast<double>(list.quadCount());
  state.counters["triangles"] = static_cast<double>(list.triangleCount());
}
BENCHMARK(BM_OffscreenFrame1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
