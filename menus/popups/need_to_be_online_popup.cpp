#include "menus/popups/need_to_be_online_popup.h"

#include "core/menu/menu_controller.h"
#include "engine/net/http_client.h"

void NeedToBeOnlinePopup::OnlineAction(const std::function<void()>& onlineAction) {
  if (!engine::Network::IsReachable()) {
    MenuController::ShowMenu<NeedToBeOnlinePopup>();
    return;
  }
  if (onlineAction) onlineAction();
}
