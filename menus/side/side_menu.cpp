/*
 * Wires the side bar's buttons in Start and repaints its two dots when the bar is enabled or
 * entered. Shop and settings open directly, the mailbox goes through the online check, and the two
 * platform screens share OpenPlatformScreen. The mailbox dot follows either a new fetch or
 * BackendManager's own answer, depending on whether a fetch is due.
 */
#include "menus/side/side_menu.h"

#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "menus/popups/need_to_be_online_popup.h"
#include "menus/settings/settings_menu.h"
#include "rewards/mailbox/mailbox_popup.h"
#include "rewards/shop/shop_menu.h"
#include "services/backend/backend_manager.h"
#include "services/platform/platform_manager.h"

namespace {

void SetAlert(const engine::Handle<engine::GameObject>& dot, bool on) {
  if (dot) dot->SetActive(on);
}

}  // namespace

void SideMenu::Start() {
  auto wire = [](const engine::Handle<engine::Button>& button, std::function<void()> action) {
    if (button) button->AddListener(std::move(action));
  };
  wire(shopMenuButton, [] { MenuController::ShowMenu<ShopMenu>(); });
  wire(achievementsButton, [] { OpenPlatformScreen(&PlatformManager::ShowAchievementsUI); });
  wire(leaderboardsButton, [] { OpenPlatformScreen(&PlatformManager::ShowLeaderboardsUI); });
  wire(settingsButton, [] { MenuController::ShowMenu<SettingsMenu>(); });
  wire(mailboxButton, [] { NeedToBeOnlinePopup::OnlineAction([] { MenuController::ShowMenu<MailboxPopup>(); }); });
}

// Signed in: the platform's own screen, without a reachability test. Otherwise a new
// sign-in when the device is online, or the need-to-be-online popup.
void SideMenu::OpenPlatformScreen(void (*open)()) {
  if (PlatformManager::IsSignedIn()) {
    open();
    return;
  }
  // The requested screen is not passed on: after this sign-in the player has to press the button
  // again to see it.
  NeedToBeOnlinePopup::OnlineAction([] { PlatformManager::ReconnectWithGooglePlay(nullptr, nullptr); });
}

void SideMenu::OnEnable() {
  SetAlert(shopMenuAlert, PlayerDataManager::IsTimeForDailyChestAlert());
  BackendManager* backend = BackendManager::instance.Get();
  if (backend && BackendManager::IsTimeToFetchMail()) {
    // The reply may come after the bar is gone, so the callback holds a handle and tests it first.
    // A failed fetch leaves the dot as it was.
    engine::Handle<SideMenu> self(this);
    backend->FetchMailbox(
        [self](const FetchMailboxResponse& reply) {
          if (reply.error != BackendError::Ok || !self) return;
          SetAlert(self->mailboxAlert, !reply.mailbox.empty());
        },
        false);
    return;
  }
  SetAlert(mailboxAlert, BackendManager::HasNewMail());
}

// Entering repaints only the mailbox dot and starts no fetch; the chest's dot is set in OnEnable
// alone.
void SideMenu::OnEnter() { SetAlert(mailboxAlert, BackendManager::HasNewMail()); }

void SideMenu::Register() {
  MenuBase<SideMenu>::Register("SideMenu")
      .Field("shopMenuAlert", &SideMenu::shopMenuAlert)
      .Field("shopMenuButton", &SideMenu::shopMenuButton)
      .Field("achievementsButton", &SideMenu::achievementsButton)
      .Field("leaderboardsButton", &SideMenu::leaderboardsButton)
      .Field("settingsButton", &SideMenu::settingsButton)
      .Field("mailboxButton", &SideMenu::mailboxButton)
      .Field("mailboxAlert", &SideMenu::mailboxAlert);
}
