// A game with the "Menu" scene loaded (the controller, the bars and every screen of the
// shipped data) plus probe screens made by code under the container, which write each
// OnEnter and OnLeave into one log.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/menu/menu_controller.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "menus/main/main_menu.h"
#include "tests/support/harness.h"

namespace menu_test {

// A static inside an inline function is one object for the whole program, so the probes and the
// tests write and read the same log whichever source file they are in. It outlives a test, hence
// the clear in SetUp.
inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// A screen that records its notifications; N tells the types apart.
template <int N>
class Probe : public MenuBase<Probe<N>> {
 public:
  std::string tag;
  // Lets a test run code at the moment the controller disables the screen, such as showing another
  // one. Left empty, it does nothing.
  std::function<void()> onDisable;
  void OnEnter() override { Log().push_back(tag + " enter"); }
  void OnLeave() override { Log().push_back(tag + " leave"); }

 protected:
  void OnDisable() override {
    if (onDisable) onDisable();
  }
};
using A = Probe<1>;
using B = Probe<2>;
using C = Probe<3>;

class MenuTest : public ::testing::Test {
 protected:
  // The probe instances are static and would otherwise carry over from the test before, whose
  // screens are gone.
  void SetUp() override {
    engine::Log::SetStderr(false);
    Log().clear();
    A::instance.Reset();
    B::instance.Reset();
    C::instance.Reset();
    TankPrefs::Initialize();
    game.engine().scenes().LoadSceneAsync("Menu");
    // The scene loads asynchronously. These frames let it finish and let the controller open the
    // main menu, which the tests count on as the bottom of the stack.
    game.RunFrames(3);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies can use the
    // controller without checking it.
    ASSERT_TRUE(MenuController::instance) << "the Menu scene brings the controller";
  }
  void TearDown() override { engine::Log::SetStderr(true); }

  template <typename T>
  T* Add(const std::string& tag, MenuSettings settings = {}, int order = 0) {
    engine::GameObject* g = engine::GameObject::Create(tag, &MenuController::instance->menuContainer->transform());
    // The object is made inactive before it gets its components, so a probe starts closed and is
    // first enabled when it is shown.
    g->SetActive(false);
    g->AddComponent<engine::RectTransform>()->Stretch();
    g->AddComponent<engine::Canvas>()->sortingOrder = order;
    g->AddComponent<engine::CanvasGroup>();
    T* t = g->AddComponent<T>();
    t->tag = tag;
    t->settings = settings;
    return t;
  }
  static int Order(MenuScreen* s) { return s->canvas()->sortingOrder; }
  static float Alpha(MenuScreen* s) { return s->canvasGroup()->alpha; }
  static bool Interactable(MenuScreen* s) { return s->canvasGroup()->interactable; }
  // Copies the stack from bottom to top, so the last element is the top screen.
  static std::vector<MenuScreen*> Stack() {
    std::vector<MenuScreen*> out;
    for (auto& e : MenuController::instance->visibleMenus) out.push_back(e.screen.Get());
    return out;
  }
  // Presses and releases the key in separate frames, so two calls count as two presses. Two frames
  // have passed when it returns.
  void PressBack() {
    auto* input = game.engine().GetModule<engine::InputModule>();
    input->QueueKey(engine::Key::Escape, true);
    game.RunFrames(1);
    input->QueueKey(engine::Key::Escape, false);
    game.RunFrames(1);
  }

  // GoogleTest builds a new fixture for each test, so no test sees the scene or stack of another.
  testing_support::TestGame game;
};

}  // namespace menu_test
