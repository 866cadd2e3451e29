// The menu stack. Every screen and popup (main menu, garage, shop, the battle HUD, the
// game-over screen, every popup) is an entry of one stack of visible screens, oldest
// first. The newest entry is the top: it alone takes presses, it draws above all
// others, and its MenuSettings choose the decoration around it (background, side bar,
// dimmer, top bar). In every frame in which the stack is empty the default screen is
// shown. The controller also owns the back key.
//
// The stack names no screen: the screens register what it needs of them (the default
// screen, the top bar's buy actions, the screens in which menu time counts) and follow
// its changes through OnMenuSettingsApplied.
//
// The controller is a component of the "Menu" scene, which is loaded once and stays.
// Its operations are static and act on the one instance; with no controller they do
// nothing and return nullptr.
//
// Sorting orders: each apply gives the top the highest order in the stack plus 2, so
// orders climb during a run. When the next order would pass kMaxSortingOrder the
// stack's canvases are numbered again from 2 in stack order (same drawing order), so a
// long session never overflows.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/helpers/flag_data.h"
#include "core/menu/menu_base.h"
#include "core/types/shared_types.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/sprites.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"

namespace engine {
class Button;
class Canvas;
class RectTransform;
class Text;
class UiImage;
}  // namespace engine
class CountText;

class MenuController : public engine::Component {
 public:
  using OnBackButtonPress = engine::Event<void()>;
  static constexpr int kMaxSortingOrder = 32767;

  struct VisibleMenu {
    engine::Handle<engine::GameObject> gameObject;
    engine::Handle<MenuScreen> screen;  // its settings are the screen's own record
  };

  static inline engine::Handle<MenuController> instance;

  // ---- References (set by the Menu scene's data) ----
  FlagData flagData;
  std::shared_ptr<const engine::Sprite> defaultProfilePicture;
  std::string profilePictureAddress;  // scheme and host of the picture service, ending in '/'
  std::vector<std::string> screens;   // screen files loaded under the container
  engine::Handle<engine::Canvas> mainCanvas;
  engine::Handle<engine::Camera> uiCamera;
  engine::Handle<engine::GameObject> menuContainer;
  engine::Handle<engine::GameObject> popupDimmer;
  engine::Handle<engine::GameObject> bg;
  engine::Handle<engine::GameObject> sideMenu;
  engine::Handle<engine::GameObject> topMenuContainer;
  engine::Handle<engine::GameObject> topMenuBg;
  engine::Handle<CountText> topTotalGemsText;
  engine::Handle<engine::UiImage> topTotalGemsImage;
  engine::Handle<engine::RectTransform> topTotalGemsTarget;
  engine::Handle<engine::Button> topBuyGemsButton;
  engine::Handle<CountText> topTotalCoinsText;
  engine::Handle<engine::UiImage> topTotalCoinsImage;
  engine::Handle<engine::RectTransform> topTotalCoinsTarget;
  engine::Handle<engine::Button> topBuyCoinsButton;
  engine::Handle<engine::GameObject> topTotalChestsContainer;
  engine::Handle<CountText> topTotalChestsText;
  engine::Handle<engine::Button> topBuyChestsButton;
  engine::Handle<engine::Button> exitButton;

  // The back key: the override runs alone while set; the fallback actions run when
  // exactly one screen is open.
  static inline OnBackButtonPress backButtonFallbackAction;
  static inline std::function<void()> backButtonOverrideAction;

  std::vector<VisibleMenu> visibleMenus;

  // ---- What the screens register ----
  // The screen shown in every frame in which the stack is empty (none: nothing is shown).
  static inline std::function<MenuScreen*()> defaultScreen;
  // The top bar's buy buttons; a press raises OnTopBarButton with its button.
  enum class TopBarButton { BuyGems, BuyCoins, BuyChests };
  static inline engine::Event<void(TopBarButton)> OnTopBarButton;
  // Raised whenever the top screen's settings were applied, just before its OnEnter.
  static inline engine::Event<void()> OnMenuSettingsApplied;
  // True while one of the screens in which menu time passes is up (see InMenus).
  static inline std::function<bool()> menuTimeScreensUp;

  // ---- The stack ----
  template <typename T> static T* GetMenu();
  template <typename T> static T* ShowMenu() { return static_cast<T*>(ShowScreen(GetMenu<T>())); }
  template <typename T> static T* HideMenu() { return static_cast<T*>(HideScreen(GetMenu<T>())); }
  static MenuScreen* ShowScreen(MenuScreen* screen);
  static MenuScreen* HideScreen(MenuScreen* screen);
  static void HideNewestMenu();
  static void ApplyNewestMenuSettings();
  static int GetHighestSortingOrder();
  // The top screen, or nullptr when the stack is empty.
  static MenuScreen* TopMenu();
  static int VisibleCount();

  // ---- Top bar ----
  static void UpdateTopMenu();
  static void SetTopMenu(bool currenciesEnabled, bool currencyButtonsEnabled, bool exitButtonEnabled,
                         bool subContainerEnabled, bool bgEnabled, bool chestsEnabled);
  static void SetActiveCurrencyButtons(bool active);
  static void AnimateCurrency(CurrencyType currency, int amount, engine::Vec3 from, int stackSize);
  static engine::Canvas* MainCanvas();
  static engine::Camera* UICamera();
  static engine::Vec3 TotalCoinsPositionViewport();
  static engine::Vec3 TotalGemsPositionViewport();
  // Chest bars ready to open: whole bars of PvP progress plus whole bars of adventure.
  static int ReadyChestCount();

  // ---- Utilities that leave the stack alone ----
  static void Delay(float seconds, std::function<void()> action);
  static void SetCountryFlag(const std::string& countryCode, engine::UiImage* flagImage);
  static engine::Routine SetFacebookProfilePhoto(std::string facebookId, engine::Handle<engine::UiImage> image);
  static void AnimateVipGradient(engine::Text* textComponent, engine::Component* runner);
  static engine::Routine AnimateVipGradientRoutine(engine::Handle<engine::Text> textComponent);
  // The address of a player's picture, the social id escaped into it.
  static std::string ProfilePictureAddress(const std::string& facebookId);

  // Whether menu time passes for the profile's interval cloud save.
  static bool InMenus();
  // Back to a fresh process: no back actions (tests restart with it).
  static void ResetStatics();

  static void Register();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static void PrepareScreen(MenuScreen& screen);
  static MenuScreen* FindScreen(const std::function<MenuScreen*(engine::GameObject&)>& find);
  static void RenumberSortingOrders();
  // Takes the newest entry of this object off the stack, if there is one.
  static void RemoveNewestEntry(const engine::Handle<engine::GameObject>& object);
  static void RunBackKey();
  void BuildLayout();
  engine::Routine DelayRoutine(float seconds, std::function<void()> action);
};

template <typename T>
T* MenuController::GetMenu() {
  // MenuBase<T>::instance is named in full: a screen may hide it with a member of its own.
  if (T* cached = MenuBase<T>::instance.Get())
    if (!cached->gameObject().IsDestroyQueued()) return cached;
  MenuScreen* found = FindScreen([](engine::GameObject& container) -> MenuScreen* {
    return container.GetComponentInChildren<T>(true);
  });
  if (!found) return nullptr;
  T* screen = static_cast<T*>(found);
  PrepareScreen(*screen);
  MenuBase<T>::instance = screen;
  return screen;
}
