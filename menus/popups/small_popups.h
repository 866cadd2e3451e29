// Small popups of the menus:
//   FacebookPopup     the social prompt; the garage's prompt chain never asks for it
//   InfoButton        a button that shows InfoPopup
//   InfoPopup         a notice of the screen the info button belongs to
//   QuitDialogPopup   asks whether to quit; nothing in the game opens it
//   NotificationPopup asks about notifications; nothing in the game opens it
//   GenericPopup      a text and an action kept for later; nothing opens it or runs it
//   GameCenterPopup   a notice of the platform's game services; nothing opens it
#pragma once

#include <functional>

#include "core/menu/menu_base.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine
class ToggleButton;

class FacebookPopup : public MenuBase<FacebookPopup> {
 public:
  engine::Handle<ToggleButton> button;      // nothing reads it
  engine::Handle<engine::Button> proceedButton;  // nothing reads it

  static void Register();

 protected:
  // The first showing stores "facebookAsked" = 1 and saves.
  void OnEnable() override;

 private:
  bool asked_ = false;
};

class InfoButton : public engine::Component {
 public:
  engine::Handle<engine::Button> button;
  engine::Handle<engine::GameObject> speechBubble;  // nothing reads it
  bool open = false;                                // nothing reads it
  bool buttonClicked = false;                       // nothing reads it

  static void Register();

 protected:
  void Start() override;
};

class InfoPopup : public MenuBase<InfoPopup> {
 public:
  static void Register();
};

class QuitDialogPopup : public MenuBase<QuitDialogPopup> {
 public:
  engine::Handle<engine::Button> quitButton;
  engine::Handle<engine::Button> quitBackButton;

  static void Register();

 protected:
  void Start() override;
};

class NotificationPopup : public MenuBase<NotificationPopup> {
 public:
  engine::Handle<engine::Button> registerForNotificationsButton;
  engine::Handle<engine::Button> dontRegisterForNotificationsButton;

  static void Register();

 protected:
  void Start() override;
};

class GenericPopup : public MenuBase<GenericPopup> {
 public:
  engine::Handle<engine::Text> popupText;
  std::function<void()> popupAfter;  // kept, never run

  void Init(const std::string& text, std::function<void()> after);

  static void Register();
};

class GameCenterPopup : public MenuBase<GameCenterPopup> {
 public:
  static void Register();
};
