// UI costs: a screen of 200 elements (50 list rows of a background, a label, a fill
// bar and a button) laid out and drawn into an offscreen 1280x720 frame, labels
// cached after the first frame. Goal: under 2 ms a frame for layout and draw.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_module.h"

using namespace engine;

namespace {

// Sets nothing but the size, so anchors, pivot and position keep the component's defaults until
// the caller changes them.
RectTransform* Element(Transform* parent, const char* name, Vec2 size) {
  auto* g = GameObject::Create(name, parent);
  auto* rt = g->AddComponent<RectTransform>();
  rt->SetSizeDelta(size);
  return rt;
}

// Each row makes four elements (Row, Label, Bar, Buy), so 50 rows give the 200 of the benchmark's
// name; the canvas, view and content come on top.
void BuildScreen() {
  auto* canvasObject = GameObject::Create("Shop");
  canvasObject->AddComponent<Canvas>();
  auto* view = Element(&canvasObject->transform(), "View", {900, 680});
  view->gameObject().AddComponent<RectMask>();
  auto* scroll = view->gameObject().AddComponent<ScrollRect>();
  auto* content = Element(&view->transform(), "Content", {0, 0});
  // Stretched across the view and pinned to its top edge, with the pivot at the top too, so the
  // list grows downwards as rows are added.
  content->SetAnchorMin({0, 1});
  content->SetAnchorMax({1, 1});
  content->SetPivot({0.5f, 1});
  auto* list = content->gameObject().AddComponent<VerticalLayoutGroup>();
  // The rows and gaps come to 50 * 60 + 49 * 6 = 3294 units against a view 680 high, so most rows
  // lie outside the mask.
  list->spacing = 6;
  list->fitContent = true;
  list->controlChildWidth = true;
  scroll->content = content;
  scroll->horizontal = false;
  for (int i = 0; i < 50; ++i) {
    auto* row = Element(&content->transform(), "Row", {880, 60});
    row->gameObject().AddComponent<UiImage>()->color = {0.2f, 0.25f, 0.3f, 0.9f};
    auto* label = Element(&row->transform(), "Label", {500, 50});
    label->SetAnchors({0, 0.5f});
    label->SetPivot({0, 0.5f});
    label->SetAnchoredPosition({12, 0});
    auto* text = label->gameObject().AddComponent<Text>();
    text->SetFontSize(22);
    // The row number makes the 50 strings differ, so no label can reuse another's rendering.
    text->SetText("Offer <b>" + std::to_string(i + 1) + "</b> <color=#ffcc00>+500</color> coins");
    text->raycastTarget = false;
    auto* bar = Element(&row->transform(), "Bar", {200, 16});
    bar->SetAnchors({1, 0.5f});
    bar->SetPivot({1, 0.5f});
    bar->SetAnchoredPosition({-150, 0});
    auto* fill = bar->gameObject().AddComponent<UiImage>();
    fill->type = UiImage::Type::Filled;
    fill->fillMethod = i % 2 ? UiImage::FillMethod::Horizontal : UiImage::FillMethod::Radial360;
    // Runs through 0, 0.1 to 0.9 and starts again at row 10. As the fill method alternates with i
    // too, radial bars get the even tenths (empty included) and horizontal ones the odd tenths.
    fill->SetFillAmount((i % 10) / 10.0f);
    auto* buy = Element(&row->transform(), "Buy", {110, 44});
    buy->SetAnchors({1, 0.5f});
    buy->SetPivot({1, 0.5f});
    buy->SetAnchoredPosition({-10, 0});
    buy->gameObject().AddComponent<UiImage>()->color = {0.2f, 0.7f, 0.3f, 1};
    buy->gameObject().AddComponent<Button>();
  }
}

void Run(benchmark::State& state, bool rasterize) {
  // Declared before the engine, which keeps a pointer to it, so that it is destroyed after the
  // engine.
  ManualClock clock;
  Engine engine({.clock = &clock});
  engine.AddModule<InputModule>();
  engine.AddModule<TweenModule>();
  engine.AddModule<UiModule>();
  auto* render = engine.AddModule<RenderModule>(std::make_unique<OffscreenBackend>(1280, 720));
  BuildScreen();
  clock.Advance(1.0 / 60);
  engine.RunFrame();  // first frame renders the labels once
  auto* off = render->backendAs<OffscreenBackend>();
  for (auto _ : state) {
    // A fixed step, so each frame simulates the same 1/60 s however long it really takes.
    clock.Advance(1.0 / 60);
    engine.RunFrame();
    // The capture is the one difference between the two benchmarks; DoNotOptimize keeps its result
    // from being discarded as unused.
    if (rasterize) benchmark::DoNotOptimize(off->Capture().data());
  }
  // Counts the last frame alone, not the sum over the iterations.
  state.counters["quads+tris"] = static_cast<double>(render->lastStats().quads + render->lastStats().triangles);
}

void BM_UiLayoutAndDraw200Elements(benchmark::State& state) { Run(state, false); }
void BM_UiFrame200ElementsRasterized(benchmark::State& state) { Run(state, true); }

}  // namespace

BENCHMARK(BM_UiLayoutAndDraw200Elements)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UiFrame200ElementsRasterized)->Unit(benchmark::kMillisecond)->UseRealTime();
