/*
 * Shows the update notice in two steps: Show stores the required version on the popup, then
 * OnEnable fills in both version texts and the store address.
 */
#include "menus/popups/version_update_popup.h"

#include "core/menu/menu_controller.h"
#include "core/startup/globals.h"
#include "core/startup/version_manager.h"
#include "engine/device/url_opener.h"
#include "engine/ui/button.h"
#include "engine/ui/localize.h"
#include "engine/ui/text.h"

namespace {

// Sets only the VERSION parameter of the localized text; a text without LocalizationParams is left
// as it is.
void SetVersion(engine::Text* text, const std::string& version) {
  if (!text) return;
  if (auto* params = text->GetComponent<engine::LocalizationParams>()) params->SetParameterValue("VERSION", version);
}

}  // namespace

VersionUpdatePopup* VersionUpdatePopup::Show(const std::string& requiredVersion) {
  VersionUpdatePopup* popup = MenuController::GetMenu<VersionUpdatePopup>();
  // Must come before ShowMenu, since OnEnable reads serverVersion when the popup opens.
  if (popup) popup->serverVersion = requiredVersion;
  return MenuController::ShowMenu<VersionUpdatePopup>();
}

void VersionUpdatePopup::OnEnable() {
  androidStoreUrl = Globals::StoreLink;
  // OnEnable runs at each showing, so wired_ keeps one press from opening the store twice. With no
  // button it stays false, and the next showing tries again.
  if (!wired_ && updateLink) {
    wired_ = true;
    engine::Handle<VersionUpdatePopup> self(this);
    updateLink->AddListener([self] {
      if (VersionUpdatePopup* p = self.Get()) p->OpenStore();
    });
  }
  SetVersion(deviceVersionText.Get(), VersionManager::CurrentVersionString);
  SetVersion(serverVersionText.Get(), serverVersion);
  if (serverVersionText) serverVersionText->gameObject().SetActive(!serverVersion.empty());
}

void VersionUpdatePopup::OpenStore() {
  engine::Device::OpenUrl(androidStoreUrl);
  MenuController::HideMenu<VersionUpdatePopup>();
}

void VersionUpdatePopup::Register() {
  MenuBase<VersionUpdatePopup>::Register("VersionUpdatePopup")
      .Field("updateLink", &VersionUpdatePopup::updateLink)
      .Field("deviceVersionText", &VersionUpdatePopup::deviceVersionText)
      .Field("serverVersionText", &VersionUpdatePopup::serverVersionText)
      .Field("iosStoreUrl", &VersionUpdatePopup::iosStoreUrl);
}
