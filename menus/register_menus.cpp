#include "menus/register_menus.h"

#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "engine/scene/templates.h"
#include "menus/garage/garage_menu.h"
#include "menus/loading/loading_screen.h"
#include "menus/main/main_menu.h"
#include "menus/pause/pause_menu.h"
#include "menus/popups/disk_full_popup.h"
#include "menus/popups/need_to_be_online_popup.h"
#include "menus/popups/whats_new_popup.h"
#include "menus/settings/settings_menu.h"
#include "menus/sponsor/sponsor_screen.h"
#include "menus/widgets/register_widgets.h"

namespace {
int diskFullLink = 0;
int loadMenuLink = 0;
int loadingProgressLink = 0;
}  // namespace

void RegisterMenuComponents() {
  RegisterWidgetComponents();
  LoadingScreen::Register();
  MainMenu::Register();
  MenuBase<SettingsMenu>::Register("SettingsMenu");
  GarageMenu::Register();
  MenuBase<NeedToBeOnlinePopup>::Register("NeedToBeOnlinePopup");
  MenuBase<DiskFullPopup>::Register("DiskFullPopup");
  MenuBase<WhatsNewPopup>::Register("WhatsNewPopup");
  PauseMenu::Register();
  SponsorScreen::Register();

  TankPrefs::OnDiskFull.Remove(diskFullLink);
  diskFullLink = TankPrefs::OnDiskFull.Add([] { DiskFullPopup::Show(); });
  PlayerDataManager::OnLoadMenu.Remove(loadMenuLink);
  loadMenuLink = PlayerDataManager::OnLoadMenu.Add([] {
    LoadingScreen::LoadMenu();
    return LoadingScreen::WhileLoading();
  });
  PlayerDataManager::OnLoadingProgress.Remove(loadingProgressLink);
  loadingProgressLink =
      PlayerDataManager::OnLoadingProgress.Add([](float step) { return LoadingScreen::AddProgress(step); });
}
