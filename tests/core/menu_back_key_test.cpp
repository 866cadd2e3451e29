// The back key: the override alone, the fallback actions with one screen open, and
// hiding the top otherwise.
#include "tests/core/menu_test_support.h"

#include "menus/garage/garage_menu.h"

using namespace menu_test;

// An override replaces the whole decision. The main menu and A are both open here, so without it
// the key would hide A, and the unchanged top shows that neither the hide nor the fallback took
// place.
TEST_F(MenuTest, BackKeyOverrideRunsAloneWhateverTheStackHolds) {
  Add<A>("A");
  MenuController::ShowMenu<A>();
  int overrides = 0, fallbacks = 0;
  MenuController::backButtonOverrideAction = [&] { ++overrides; };
  MenuController::backButtonFallbackAction.Add([&] { ++fallbacks; });
  PressBack();
  EXPECT_EQ(overrides, 1);
  EXPECT_EQ(fallbacks, 0);
  EXPECT_EQ(MenuController::TopMenu(), A::instance.Get());
}

TEST_F(MenuTest, BackKeyWithOnlyTheMainMenuRunsTheFallbacksInOrder) {
  std::vector<std::string> ran;
  MenuController::backButtonFallbackAction.Add([&] { ran.push_back("exit"); });
  MenuController::backButtonFallbackAction.Add([&] { ran.push_back("second"); });
  // One press runs both actions in the order they were added, so the first does not stop the one
  // behind it.
  PressBack();
  EXPECT_EQ(ran, (std::vector<std::string>{"exit", "second"}));
  EXPECT_EQ(Stack().size(), 1u) << "nothing is hidden";
}

TEST_F(MenuTest, BackKeyWithOneOtherScreenUsesTheFallbackWhenThereIsOne) {
  MenuController::ShowMenu<GarageMenu>();
  MenuController::HideMenu<MainMenu>();  // its quit action leaves the fallback list
  ASSERT_EQ(Stack(), (std::vector<MenuScreen*>{MenuController::GetMenu<GarageMenu>()}));

  int exits = 0;
  // The returned token is what removes this action again below, which gives the same single screen
  // once with a fallback and once without.
  int token = MenuController::backButtonFallbackAction.Add([&] { ++exits; });
  PressBack();
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(MenuController::TopMenu(), MenuController::GetMenu<GarageMenu>()) << "the garage stays open";

  MenuController::backButtonFallbackAction.Remove(token);
  // With no fallback left, even the last screen is hidden. That empties the stack, and an empty
  // stack brings the main menu back.
  PressBack();
  EXPECT_EQ(Stack(), (std::vector<MenuScreen*>{MenuController::GetMenu<MainMenu>()}))
      << "hidden, and the main menu comes up in the same frame";
}

TEST_F(MenuTest, BackKeyWithSeveralScreensHidesTheTop) {
  Add<A>("A");
  Add<B>("B");
  MenuController::ShowMenu<A>();
  MenuController::ShowMenu<B>();
  int fallbacks = 0;
  MenuController::backButtonFallbackAction.Add([&] { ++fallbacks; });
  // Three screens are open at first: the main menu, A and B. Two presses peel off B and then A,
  // and the fallback stays untouched because more than one screen was open each time.
  PressBack();
  EXPECT_EQ(MenuController::TopMenu(), A::instance.Get());
  PressBack();
  EXPECT_EQ(MenuController::TopMenu(), MenuController::GetMenu<MainMenu>());
  EXPECT_EQ(fallbacks, 0);
}
