#include "menus/popups/need_to_be_online_popup.h"

#include "core/menu/menu_controller.h"
#include "engine/net/http_client.h"
#include "services/backend/backend_manager.h"

void NeedToBeOnlinePopup::OnlineAction(const std::function<void()>& onlineAction) {
  // Without a server address the game is offline whatever the device reports.
  if (!engine::Network::IsReachable() || !BackendManager::HasServerAddress()) {
    MenuController::ShowMenu<NeedToBeOnlinePopup>();
    return;
  }
  if (onlineAction) onlineAction();
}
