// The stack: which screen is on top, sorting orders, transparency of lower screens, the
// dimmer and bars, and the order of the enter and leave notifications.
#include "tests/core/menu_test_support.h"

#include "core/currency/animated_currency_controller.h"
#include "menus/side/side_menu.h"
#include "engine/ui/graphic.h"

using namespace menu_test;

// The test never asks for the main menu itself: the controller put it on the stack during the
// frames that the fixture runs in SetUp.
TEST_F(MenuTest, AnEmptyStackShowsTheMainMenuInThatFrame) {
  auto stack = Stack();
  ASSERT_EQ(stack.size(), 1u);
  EXPECT_EQ(stack[0], MenuController::GetMenu<MainMenu>());
  EXPECT_EQ(Order(stack[0]), 2) << "max(0, its canvas order) + 2";
  EXPECT_TRUE(MenuController::instance->sideMenu->activeSelf());
  EXPECT_TRUE(MenuController::instance->bg->activeSelf());
  EXPECT_FALSE(MenuController::instance->popupDimmer->activeSelf());

  // Hiding the last screen leaves the stack empty until a frame runs, so code that reads the top
  // straight after a hide must allow for no screen at all.
  MenuController::HideMenu<MainMenu>();
  EXPECT_TRUE(Stack().empty());
  game.RunFrames(1);
  EXPECT_EQ(Stack().size(), 1u) << "shown again in the next frame";
}

// Follows one stack through shows and hides. A screen that becomes the top takes the highest order
// in use plus 2: with the main menu at 2, A gets 4, B gets 6 and C gets 8. The step of 2 leaves a
// free order below each screen.
TEST_F(MenuTest, ShowingAndHidingKeepsTheTopOrdersAndNotifications) {
  A* a = Add<A>("A");
  B* b = Add<B>("B");
  C* c = Add<C>("C");
  MainMenu* main = MenuController::GetMenu<MainMenu>();
  Log().clear();

  EXPECT_EQ(MenuController::ShowMenu<A>(), a);
  EXPECT_EQ(MenuController::ShowMenu<A>(), a) << "a second show changes nothing";
  MenuController::ShowMenu<B>();
  MenuController::ShowMenu<C>();
  EXPECT_EQ(Stack(), (std::vector<MenuScreen*>{main, a, b, c}));
  EXPECT_EQ(Order(a), 4);
  EXPECT_EQ(Order(b), 6);
  EXPECT_EQ(Order(c), 8);
  // Covering a screen sends it a leave before the new one enters. The single "A enter" also proves
  // that the second show of A sent nothing.
  EXPECT_EQ(Log(), (std::vector<std::string>{"A enter", "A leave", "B enter", "B leave", "C enter"}));
  EXPECT_FALSE(Interactable(a));
  EXPECT_FALSE(Interactable(b));
  EXPECT_TRUE(Interactable(c));

  Log().clear();
  // C takes its order 8 with it, so the highest left is B's own 6, and B moves to 6 + 2 = 8.
  MenuController::HideMenu<C>();
  EXPECT_EQ(MenuController::TopMenu(), b);
  EXPECT_EQ(Order(b), 8) << "the new top rises above the highest order left";
  EXPECT_TRUE(Interactable(b));
  EXPECT_EQ(Log(), (std::vector<std::string>{"C leave", "B enter"}));

  Log().clear();
  // Removing a screen below the top still applies the top again. B gets another enter without a
  // leave before it, and its order goes from 8 to 10, so an OnEnter must bear being repeated.
  MenuController::HideMenu<A>();  // from the middle
  EXPECT_EQ(Stack(), (std::vector<MenuScreen*>{main, b}));
  EXPECT_EQ(Log(), (std::vector<std::string>{"A leave", "B enter"}));

  Log().clear();
  // A hide of a screen that is not on the stack still sends its leave and applies the top again,
  // which takes B from 10 to 12.
  MenuController::HideMenu<C>();  // not open
  EXPECT_EQ(Log(), (std::vector<std::string>{"C leave", "B enter"}));
  EXPECT_EQ(Order(b), 12) << "re-applied: the top's order rises by 2";

  Log().clear();
  MenuController::HideNewestMenu();
  EXPECT_EQ(Stack(), (std::vector<MenuScreen*>{main}));
  // The main menu is the new top, but it is no probe and writes nothing to the log.
  EXPECT_EQ(Log(), (std::vector<std::string>{"B leave"}));
}

// The settings of the top screen decide how the ones below look: hidePrev clears both A and B,
// while hideOnlyPrev clears just B, the screen directly under C.
TEST_F(MenuTest, LowerScreensFadeAsTheTopAsks) {
  struct Case {
    const char* name;
    bool hidePrev, hideOnlyPrev;
    float alphaA, alphaB;
  };
  for (const Case& k : {Case{"plain", false, false, 1, 1}, Case{"hidePrev", true, false, 0, 0},
                        Case{"hideOnlyPrev", false, true, 1, 0}}) {
    SCOPED_TRACE(k.name);
    MenuSettings top;
    top.hidePrev = k.hidePrev;
    top.hideOnlyPrev = k.hideOnlyPrev;
    A* a = Add<A>("A");
    B* b = Add<B>("B");
    C* c = Add<C>("C", top);
    // The probe types are used again in each case, and their static instances outlast a pass.
    // Clearing them keeps a show from finding a screen of the pass before; the check that ShowMenu
    // returns c depends on it.
    A::instance.Reset();
    B::instance.Reset();
    C::instance.Reset();
    MenuController::ShowMenu<A>();
    MenuController::ShowMenu<B>();
    MenuController::ShowMenu<C>();
    EXPECT_EQ(MenuController::ShowMenu<C>(), c);
    EXPECT_FLOAT_EQ(Alpha(a), k.alphaA);
    EXPECT_FLOAT_EQ(Alpha(b), k.alphaB);
    MenuController::HideMenu<C>();
    EXPECT_FLOAT_EQ(Alpha(b), 1) << "the new top is opaque and takes presses again";
    EXPECT_TRUE(Interactable(b));
    // The screens leave the stack before their objects are destroyed, so the next case starts with
    // the main menu alone and no entry for a dead screen.
    MenuController::HideMenu<B>();
    MenuController::HideMenu<A>();
    engine::Destroy(&a->gameObject());
    engine::Destroy(&b->gameObject());
    engine::Destroy(&c->gameObject());
    game.RunFrames(1);
  }
}

// Opens a popup whose settings differ from the main menu's, then closes it, to show that the
// shared bars, dimmer and canvas follow whichever screen is on top.
TEST_F(MenuTest, TheTopChoosesDimmerBarsAndPixelSnapping) {
  MenuSettings popup;
  popup.useDimmer = true;
  popup.dimmerColor = {0.1f, 0.2f, 0.3f, 0.5f};
  popup.showSideMenu = true;
  popup.dimSideMenu = true;
  popup.showTopExitButton = true;
  popup.pixelPerfect = false;
  Add<A>("A", popup);
  MenuController& c = *MenuController::instance;

  MenuController::ShowMenu<A>();
  int order = Order(A::instance.Get());
  EXPECT_EQ(order, 4);
  ASSERT_TRUE(c.popupDimmer->activeSelf());
  // The dimmer takes the order just below the popup: 4 - 1 = 3, which is above the main menu at 2.
  // It therefore darkens what lies beneath and leaves the popup clear.
  EXPECT_EQ(c.popupDimmer->GetComponent<engine::Canvas>()->sortingOrder, order - 1);
  EXPECT_EQ(c.popupDimmer->GetComponent<engine::UiImage>()->color, popup.dimmerColor);
  EXPECT_FALSE(c.bg->activeSelf());
  EXPECT_TRUE(c.sideMenu->activeSelf());
  EXPECT_FALSE(c.sideMenu->GetComponent<engine::CanvasGroup>()->interactable) << "shown but dimmed";
  EXPECT_TRUE(c.exitButton->transform().parent()->gameObject().activeSelf());
  EXPECT_FALSE(c.topTotalCoinsText->gameObject().activeSelf());
  EXPECT_FALSE(c.mainCanvas->pixelPerfect);

  c.exitButton->Press();
  EXPECT_EQ(MenuController::TopMenu(), MenuController::GetMenu<MainMenu>()) << "the exit button hides the top";
  EXPECT_FALSE(c.popupDimmer->activeSelf());
  // Nothing restores these by hand: the main menu's own settings are applied when it becomes the
  // top again.
  EXPECT_TRUE(c.sideMenu->GetComponent<engine::CanvasGroup>()->interactable);
  EXPECT_TRUE(c.topTotalCoinsText->gameObject().activeSelf());
  EXPECT_TRUE(c.mainCanvas->pixelPerfect);
}

TEST_F(MenuTest, AScreenShownFromAnotherScreensDisableEndsOnTop) {
  A* a = Add<A>("A");
  Add<B>("B");
  // This runs in the middle of hiding A, so the controller gets a show while its own hide is still
  // under way.
  a->onDisable = [] { MenuController::ShowMenu<B>(); };
  MenuController::ShowMenu<A>();
  Log().clear();

  MenuController::HideNewestMenu();
  EXPECT_EQ(MenuController::TopMenu(), B::instance.Get());
  EXPECT_EQ(Stack().size(), 2u) << "main menu and B; A's entry is gone";
  // The show nested in the hide sends its own leave and enter, which is why both notifications
  // come twice. Screens must tolerate such doubled calls.
  EXPECT_EQ(Log(), (std::vector<std::string>{"A leave", "A leave", "B enter", "B enter"}));
}

TEST_F(MenuTest, SortingOrdersAreNumberedAgainBeforeTheyOverflow) {
  A* a = Add<A>("A");
  B* b = Add<B>("B");
  MenuController::ShowMenu<A>();
  // The next screen would take the highest order plus 2, here kMaxSortingOrder + 1, so showing B
  // forces the stack to be numbered again.
  a->canvas()->sortingOrder = MenuController::kMaxSortingOrder - 1;
  MenuController::ShowMenu<B>();
  MainMenu* main = MenuController::GetMenu<MainMenu>();
  EXPECT_LE(Order(b), MenuController::kMaxSortingOrder);
  EXPECT_LT(Order(main), Order(a));
  EXPECT_LT(Order(a), Order(b)) << "the drawing order of the stack is kept";
  EXPECT_EQ(MenuController::TopMenu(), b);

  // A long session of opening and closing one popup stays in range.
  for (int i = 0; i < 40000; ++i) {
    // Each round costs 2 orders: hiding B lifts A by 2, and showing B puts it 2 above A. Without
    // new numbering, 40000 rounds would add 80000.
    MenuController::HideMenu<B>();
    MenuController::ShowMenu<B>();
  }
  EXPECT_LE(Order(b), MenuController::kMaxSortingOrder);
  EXPECT_GT(Order(b), Order(a));
}
