/*
 * Funnels the ways of closing the offer into OnDisable: the back button just hides the popup, and
 * the ReviveTried flag set there is what the countdown in GameMenu::OnGameEnd polls to stop.
 */
#include "battle/hud/revive_popup.h"

#include "battle/controller/tank_game.h"
#include "core/menu/menu_controller.h"
#include "services/sdk/pelmar_ad_client.h"

void RevivePopup::Start() {
  if (reviveBackButton) reviveBackButton->AddListener([] { MenuController::HideMenu<RevivePopup>(); });
}

void RevivePopup::OnEnable() {
  instance = this;
  if (engine::Text* price = reviveCoinsText.Get()) price->SetText(std::to_string(TankGame::variables().reviveCost));
  // OnGameEnd sets the button's active state from the video flag before showing the popup, so an
  // impression is logged only when a video is on offer.
  if (engine::Button* ads = reviveAdsButton.Get(); ads && ads->gameObject().activeSelf())
    PelmarAdClient::Instance()->eventLog("Ad", "save_button", "impression", "");
}

void RevivePopup::OnDisable() {
  if (TankGame* game = TankGame::instance.Get()) game->ReviveTried = true;
}

void RevivePopup::Register() {
  MenuBase<RevivePopup>::Register("RevivePopup")
      .Field("reviveCoinsButton", &RevivePopup::reviveCoinsButton)
      .Field("reviveCoinsText", &RevivePopup::reviveCoinsText)
      .Field("reviveAdsButton", &RevivePopup::reviveAdsButton)
      .Field("reviveBackButton", &RevivePopup::reviveBackButton)
      .Field("reviveSecondsText", &RevivePopup::reviveSecondsText);
}
