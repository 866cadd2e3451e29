// The side bar: five buttons beside the menus (shop, achievements, leaderboards,
// settings, mailbox), with a dot on the shop button while the daily chest's alert is
// due and one on the mailbox button while there is new mail. The menu stack shows and
// hides it with the top screen's showSideMenu flag; it is not itself a stack entry.
#pragma once

#include "core/menu/menu_base.h"
#include "engine/ui/button.h"

class SideMenu : public MenuBase<SideMenu> {
 public:
  engine::Handle<engine::GameObject> shopMenuAlert;
  engine::Handle<engine::Button> shopMenuButton;
  engine::Handle<engine::Button> achievementsButton;
  engine::Handle<engine::Button> leaderboardsButton;
  engine::Handle<engine::Button> settingsButton;
  engine::Handle<engine::Button> mailboxButton;
  engine::Handle<engine::GameObject> mailboxAlert;

  void OnEnter() override;
  static void Register();

 protected:
  void OnEnable() override;
  void Start() override;

 private:
  static void OpenPlatformScreen(void (*open)());
};
