// The shared widgets of the screens: the three-state button, the safe-area fitter, the
// light streak of a button, the scroll view that reports dragging, and the flag table.
#include <gtest/gtest.h>

#include <set>

#include "core/catalogue/variables.h"
#include "core/menu/menu_controller.h"
#include "core/types/country_code.h"
#include "engine/render/camera.h"
#include "engine/render/sprites.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "menus/widgets/custom_scroll_rect.h"
#include "menus/widgets/toggle_button.h"
#include "menus/widgets/ui_animations.h"
#include "menus/widgets/ui_safe_area_handler.h"
#include "tests/core/catalogue_test_support.h"
#include "tests/engine/ui_test_util.h"
#include "tests/support/harness.h"
#include "tests/support/ui_driver.h"

namespace {

using engine::GameObject;
using namespace ui_test;

// Checks the shared widgets one at a time, each built by hand on a bare canvas instead of being
// loaded with a screen. The fixture loads the unpatched catalogue, publishes a copy as the global
// Variables and makes the canvas "Screen", the root of the paths given to the UI driver. Widgets
// that read their fields on enabling are assembled while inactive and switched on last. The
// safe-area arithmetic needs no fixture, and the flag test loads the real menu scene because the
// flag table lives on its MenuController.
class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty patch object loads the catalogue as it stands. Any problem it reports ends the
    // set-up, since the widgets would otherwise run on incomplete values.
    auto problems = catalogue_test::LoadPatched(nlohmann::json::object(), catalogue);
    ASSERT_TRUE(problems.empty()) << catalogue_test::Describe(problems);
    Variables::SetInstance(std::make_shared<Variables>(catalogue));
    canvas = MakeCanvas("Screen");
  }
  // The instance is global, so it is cleared to keep this catalogue from reaching later tests.
  void TearDown() override { Variables::SetInstance(nullptr); }

  // Declared first, so the engine is already running when SetUp makes the canvas and is the last
  // member to be destroyed.
  testing_support::TestGame game;
  Variables catalogue;
  GameObject* canvas = nullptr;
};

// ---- ToggleButton ----------------------------------------------------------------------

struct Toggle {
  ToggleButton* toggle;
  engine::Button* button;
  engine::UiImage* image;
  GameObject *whenDefault, *whenToggled, *whenDisabled;
  engine::CanvasGroup* group;
  // Filled by the click actions a test registers. They hold a reference to this struct, so it must
  // outlive the last press.
  std::vector<std::string> clicks;
};

void Build(GameObject* canvas, Toggle& t, bool rounded, const ButtonSprites& own) {
  engine::RectTransform* rt = MakeElement(canvas, "Toggle", Centered({240, 76}));
  GameObject& g = rt->gameObject();
  // The object stays inactive while it is wired, so the toggle button first wakes with its
  // sprites, child lists and canvas group all set. Activating it earlier would let it pick its
  // sprites before `rounded` and `own` have arrived.
  g.SetActive(false);
  t.image = g.AddComponent<engine::UiImage>();
  t.button = g.AddComponent<engine::Button>();
  t.group = g.AddComponent<engine::CanvasGroup>();
  // The child shown in the default state is named "On" and the one for the toggled state "Off";
  // the test goes by the pointers, not by these names.
  t.whenDefault = &MakeElement(&g, "On")->gameObject();
  t.whenToggled = &MakeElement(&g, "Off")->gameObject();
  t.whenDisabled = &MakeElement(&g, "Lock")->gameObject();
  t.toggle = g.AddComponent<ToggleButton>();
  t.toggle->rounded = rounded;
  t.toggle->buttonSprites = own;
  t.toggle->setActiveWhenDefault = {t.whenDefault};
  t.toggle->setActiveWhenToggled = {t.whenToggled};
  t.toggle->setActiveWhenDisabled = {t.whenDisabled};
  t.toggle->lowerOpacityWhenDisabled = t.group;
  t.toggle->alphaWhenDisabled = 0.4f;
  g.SetActive(true);
}

TEST_F(WidgetTest, AToggleButtonWithoutSpritesOfItsOwnUsesTheSharedSet) {
  struct Case {
    bool rounded;
    ButtonSprites own;
    const char* expectedDefault;
    const char* expectedToggled;
    const char* expectedDisabled;
  };
  // The three names stand in the order default, disabled, toggled, while the expectations in Case
  // run default, toggled, disabled. So "button_default" is the disabled sprite here and
  // "button_rounded" the toggled one.
  const ButtonSprites mine{"button_rounded_toggled", "button_default", "button_rounded"};
  // The default sprite decides for the whole set. In the third case only the disabled sprite is
  // given, the default is empty, and so all three come from the shared rounded set and the given
  // one is ignored. In the last case all of its own sprites are kept.
  for (const Case& c : {Case{false, {}, "button_default", "button_default_toggled", "button_default_disabled"},
                        Case{true, {}, "button_rounded", "button_rounded_toggled", "button_rounded_disabled"},
                        Case{true, {"", "button_default", ""}, "button_rounded", "button_rounded_toggled",
                             "button_rounded_disabled"},
                        Case{false, mine, "button_rounded_toggled", "button_rounded", "button_default"}}) {
    SCOPED_TRACE(std::string(c.rounded ? "rounded " : "plain ") + c.expectedDefault);
    Toggle t;
    Build(canvas, t, c.rounded, c.own);
    // The shared names are already written into the button's own fields by the time Build returns.
    EXPECT_EQ(t.toggle->buttonSprites.defaultState, c.expectedDefault);
    t.toggle->SetToggled(true);
    EXPECT_EQ(t.image->sprite(), engine::Sprites::Get(c.expectedToggled));
    t.toggle->SetDisabled();
    EXPECT_EQ(t.image->sprite(), engine::Sprites::Get(c.expectedDisabled));
    // SetToggled(false) also leads out of the disabled state, straight back to default.
    t.toggle->SetToggled(false);
    EXPECT_EQ(t.image->sprite(), engine::Sprites::Get(c.expectedDefault));
    // Destruction takes effect with the frame, so the next case starts without a second "Toggle"
    // on the canvas.
    engine::Destroy(&t.toggle->gameObject());
    game.RunFrames(1);
  }
}

TEST_F(WidgetTest, AToggleButtonRunsTheActionOfItsStateAndShowsItsStatesObjects) {
  Toggle t;
  Build(canvas, t, false, {});
  // An action is registered for the disabled state too, so the empty result expected there means
  // it was held back, not that it was missing.
  t.toggle->SetOnClick(ButtonState::Default, [&] { t.clicks.push_back("default"); });
  t.toggle->SetOnClick(ButtonState::Toggled, [&] { t.clicks.push_back("toggled"); });
  t.toggle->SetOnClick(ButtonState::Disabled, [&] { t.clicks.push_back("disabled"); });
  game.RunFrames(1);  // it starts: its click handler is on the button
  EXPECT_EQ(t.button->disabledColor, engine::Color::White()) << "a disabled button shows its sprite untinted";
  testing_support::UiDriver ui(game);

  enum class Do { Nothing, Toggle, Untoggle, Disable };
  struct Step {
    Do action;
    const char* ran;  // what a press runs afterwards ("" nothing)
    ButtonState state;
    bool interactable, showsDefault, showsToggled, showsDisabled;
    float alpha;
  };
  // In the first row no state has been set yet, so all three children are still visible as built.
  // From the first change on, exactly one is shown. The rows leave the disabled state once by
  // untoggling and once by toggling, and both restore full opacity and clicks.
  const Step steps[] = {
      {Do::Nothing, "default", ButtonState::Default, true, true, true, true, 1},
      {Do::Toggle, "toggled", ButtonState::Toggled, true, false, true, false, 1},
      {Do::Disable, "", ButtonState::Disabled, false, false, false, true, 0.4f},
      {Do::Untoggle, "default", ButtonState::Default, true, true, false, false, 1},
      {Do::Disable, "", ButtonState::Disabled, false, false, false, true, 0.4f},
      {Do::Toggle, "toggled", ButtonState::Toggled, true, false, true, false, 1},
  };
  int index = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(index++);
    if (s.action == Do::Toggle) t.toggle->SetToggled(true);
    if (s.action == Do::Untoggle) t.toggle->SetToggled(false);
    if (s.action == Do::Disable) t.toggle->SetDisabled();
    EXPECT_EQ(t.toggle->currentState, s.state);
    EXPECT_EQ(t.button->interactable, s.interactable);
    EXPECT_EQ(t.whenDefault->activeSelf(), s.showsDefault);
    EXPECT_EQ(t.whenToggled->activeSelf(), s.showsToggled);
    EXPECT_EQ(t.whenDisabled->activeSelf(), s.showsDisabled);
    EXPECT_FLOAT_EQ(t.group->alpha, s.alpha);
    t.clicks.clear();
    ASSERT_TRUE(ui.Press("Screen/Toggle"));
    // Calling onClick directly passes by the `interactable` flag, so the toggle itself has to
    // refuse the click when disabled.
    t.button->onClick.Invoke();  // a click that reaches the handler whatever the button's flag
    std::vector<std::string> expected;
    // Each step clicks twice, once through the driver and once directly, so a live state records
    // its action two times and a disabled one none.
    if (*s.ran) expected = {s.ran, s.ran};
    EXPECT_EQ(t.clicks, expected);
  }
}

// ---- UISafeAreaHandler -----------------------------------------------------------------

TEST(SafeAreaHandler, WideScreensWithoutAReportedNotchUseTheDefaultRectangle) {
  UISafeAreaHandler handler;
  struct Case {
    float width, height;
    engine::Rect reported;
    engine::Vec2 min, max;
  };
  // Offset plus height come to slightly more than the screen, yet the expected upper anchor is 1,
  // so the result has to be clamped.
  const float kDefaultTop = 0.04375f + 0.95694447f;  // 1.00069: past the top edge
  ASSERT_GT(kDefaultTop, 1.0f);
  // The default rectangle needs both an aspect of at least 2 and a report that covers the full
  // screen. 1920x1080 is about 1.78 and keeps its report: 40/1080 at the bottom and (40 +
  // 1000)/1080 at the top. 2160x1080 is exactly 2 and takes the default. 2400x1080 with a notch
  // keeps its report: 120/2400 = 0.05 and (120 + 2160)/2400 = 0.95.
  for (const Case& c : {
           Case{1280, 720, {0, 0, 1280, 720}, {0, 0}, {1, 1}},                        // a desktop window
           Case{960, 540, {0, 0, 960, 540}, {0, 0}, {1, 1}},
           Case{1920, 1080, {0, 40, 1920, 1000}, {0, 40 / 1080.0f}, {1, 1040 / 1080.0f}},  // below 2: as reported
           Case{2400, 1080, {0, 0, 2400, 1080}, {0.044594593f, 0.04375f}, {0.044594593f + 0.9108108f, 1}},
           Case{2160, 1080, {0, 0, 2160, 1080}, {0.044594593f, 0.04375f}, {0.044594593f + 0.9108108f, 1}},  // exactly 2
           Case{2400, 1080, {120, 0, 2160, 1080}, {0.05f, 0}, {0.95f, 1}},  // a notch reported: as reported
       }) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " reported x " << c.reported.x);
    engine::Vec2 min, max;
    UISafeAreaHandler::AnchorsFor(handler.SafeAreaFor(c.reported, c.width, c.height), c.width, c.height, min, max);
    EXPECT_NEAR(min.x, c.min.x, 1e-5f);
    EXPECT_NEAR(min.y, c.min.y, 1e-5f);
    EXPECT_NEAR(max.x, c.max.x, 1e-5f);
    EXPECT_NEAR(max.y, c.max.y, 1e-5f);
  }
}

TEST_F(WidgetTest, TheSafeAreaHandlerFollowsTheReportedAreaEveryFrame) {
  engine::RectTransform* panel = MakeElement(canvas, "Panel");
  panel->gameObject().AddComponent<UISafeAreaHandler>();
  game.RunFrames(1);
  EXPECT_EQ(panel->anchorMin(), engine::Vec2(0, 0)) << "the desktop window is all safe";
  EXPECT_EQ(panel->anchorMax(), engine::Vec2(1, 1));
  // The area changes while the handler is already running, and one frame must be enough for it to
  // follow. On the 1280x720 window, 64/1280 gives 0.05 on the left and (36 + 648)/720 gives 0.95
  // at the top.
  engine::SafeArea::Set({64, 36, 1152, 648});
  game.RunFrames(1);
  EXPECT_NEAR(panel->anchorMin().x, 0.05f, 1e-5f);
  EXPECT_NEAR(panel->anchorMax().y, 0.95f, 1e-5f);
  // The reported area is global and would shift the panels of later tests.
  engine::SafeArea::Reset();
}

// ---- LightAnimateButton ----------------------------------------------------------------

TEST_F(WidgetTest, ALightButtonSweepsItsStreakOnlyWhileOpenable) {
  for (bool openable : {false, true}) {
    SCOPED_TRACE(openable);
    engine::RectTransform* rt = MakeElement(canvas, "Chest");
    rt->gameObject().SetActive(false);
    // Placed away from (-200, 25) on purpose, so finding it there shows that enabling moved it.
    engine::RectTransform* sheen = MakeElement(&rt->gameObject(), "Sheen", Centered({40, 100}, {17, 3}));
    auto* light = rt->gameObject().AddComponent<LightAnimateButton>();
    light->openableSheen = &sheen->gameObject();
    light->openable = openable;
    rt->gameObject().SetActive(true);
    EXPECT_EQ(sheen->anchoredPosition(), engine::Vec2(-200, 25)) << "enabling puts the streak at its start";
    float furthest = -200;
    for (int frame = 0; frame < 240; ++frame) {
      game.RunFrames(1);
      // The furthest point is kept because the streak may have returned to its start by the last
      // frame.
      furthest = std::max(furthest, sheen->anchoredPosition().x);
      EXPECT_EQ(sheen->anchoredPosition().y, 25);
    }
    // A sweep runs from -200 to 200. The limit of 150 leaves room for frames that do not land
    // exactly on the end.
    if (openable) EXPECT_GT(furthest, 150) << "one sweep goes 400 units to the right";
    else EXPECT_EQ(furthest, -200) << "a closed chest keeps its streak still";
    engine::Destroy(&rt->gameObject());
    game.RunFrames(1);
  }
}

// ---- CustomScrollRect ------------------------------------------------------------------

TEST_F(WidgetTest, ACustomScrollViewReportsDraggingFromTheFirstMoveToTheRelease) {
  engine::RectTransform* view = MakeElement(canvas, "View", Centered({400, 200}));
  view->gameObject().AddComponent<engine::UiImage>();
  auto* scroll = view->gameObject().AddComponent<CustomScrollRect>();
  // The content is 800 units wider than the view, so a drag of 150 stays well inside the scroll
  // range.
  scroll->content = MakeElement(&view->gameObject(), "Content", Centered({1200, 200}));
  scroll->vertical = false;
  testing_support::UiDriver ui(game);
  game.RunFrames(1);
  EXPECT_FALSE(scroll->IsDragging);
  // The last argument keeps the finger down, so the flag can be read in mid-drag before Release
  // ends it.
  ASSERT_TRUE(ui.Drag("Screen/View", {-150, 0}, 6, false));
  EXPECT_TRUE(scroll->IsDragging);
  EXPECT_LT(scroll->content->anchoredPosition().x, -100) << "it still scrolls as a plain scroll view";
  ui.Release(8);  // the driver drags with finger 8
  EXPECT_FALSE(scroll->IsDragging);
}

// ---- Flags -------------------------------------------------------------------------------

// The colour at a point of a flag, in the flag's pixels from the top-left.
engine::Color At(const engine::Sprite& s, int x, int y) { return s.texture->ColorAt(x, y); }

TEST(FlagTable, EveryCountryHasItsOwnDrawnFlagAndOtherCodesTheUnknownFlag) {
  testing_support::TestGame game;
  // The scene loads asynchronously, so a few frames pass before its MenuController can be
  // expected.
  game.engine().scenes().LoadSceneAsync("Menu");
  game.RunFrames(3);
  ASSERT_TRUE(MenuController::instance);
  const FlagData& data = MenuController::instance->flagData;
  ASSERT_EQ(data.flags.size(), static_cast<size_t>(kCountryCodeCount));
  ASSERT_TRUE(data.unknownFlag);
  std::set<const engine::Sprite*> distinct;
  // Entry i must belong to the country code with value i. A flag added out of order would put
  // every later country on the wrong entry, and the name check reports it.
  for (int i = 0; i < kCountryCodeCount; ++i) {
    std::string code(EnumName(static_cast<CountryCode>(i)));
    ASSERT_TRUE(data.flags[i].sprite) << code;
    EXPECT_EQ(data.flags[i].name, code);
    EXPECT_NE(data.flags[i].sprite, data.unknownFlag) << code;
    // The set holds sprite addresses, so two countries sharing one sprite would leave it smaller
    // than the code count.
    distinct.insert(data.flags[i].sprite.get());
  }
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kCountryCodeCount));

  engine::GameObject* g = engine::GameObject::Create("Flag");
  auto* image = g->AddComponent<engine::UiImage>();
  // Only an exact two-letter code in capitals finds a flag. Empty, unknown, lower-case, too short
  // and too long codes all fall back to the unknown flag.
  for (const char* code : {"", "XX", "jp", "J", "JPN"}) {
    MenuController::SetCountryFlag(code, image);
    EXPECT_EQ(image->sprite(), data.unknownFlag) << "'" << code << "'";
  }
  // A few flags read as their colours: the table is in the CountryCode order.
  MenuController::SetCountryFlag("JP", image);
  const engine::Sprite& jp = *image->sprite();
  // Colours are checked against loose limits at points well inside an area, so a shade or an edge
  // may change without breaking the test.
  EXPECT_GT(At(jp, 30, 20).r, 0.6f);
  EXPECT_LT(At(jp, 30, 20).g, 0.2f) << "Japan: a red disc";
  EXPECT_GT(At(jp, 5, 5).g, 0.9f) << "on white";
  MenuController::SetCountryFlag("DE", image);
  const engine::Sprite& de = *image->sprite();
  // Rows count from the top, so y = 6 falls in the upper stripe and y = 34 in the lower one.
  EXPECT_LT(At(de, 30, 6).r, 0.2f) << "Germany: black above";
  EXPECT_GT(At(de, 30, 34).g, 0.7f) << "gold below";
  MenuController::SetCountryFlag("FR", image);
  const engine::Sprite& fr = *image->sprite();
  EXPECT_GT(At(fr, 5, 20).b, 0.5f);
  EXPECT_GT(At(fr, 55, 20).r, 0.8f);
  EXPECT_LT(At(fr, 55, 20).b, 0.3f) << "France: blue at the hoist, red at the fly";
}

}  // namespace
