#include "menus/register_menus.h"

#include "engine/scene/templates.h"
#include "menus/garage/garage_menu.h"
#include "menus/loading/loading_screen.h"
#include "menus/main/main_menu.h"
#include "menus/popups/disk_full_popup.h"
#include "menus/popups/need_to_be_online_popup.h"
#include "menus/popups/whats_new_popup.h"
#include "menus/settings/settings_menu.h"

void RegisterMenuComponents() {
  engine::ComponentRegistry::Register<LoadingScreen>("LoadingScreen");
  MenuBase<MainMenu>::Register("MainMenu");
  MenuBase<SettingsMenu>::Register("SettingsMenu");
  MenuBase<GarageMenu>::Register("GarageMenu");
  MenuBase<NeedToBeOnlinePopup>::Register("NeedToBeOnlinePopup");
  MenuBase<DiskFullPopup>::Register("DiskFullPopup");
  MenuBase<WhatsNewPopup>::Register("WhatsNewPopup");
}
