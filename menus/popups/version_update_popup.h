// The update notice: the event needs a newer client. Its update button opens the store
// page (the "storeLink" setting) in the device's browser and closes the notice; it shows
// the installed version and the one the server asks for.
#pragma once

#include <string>

#include "core/menu/menu_base.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class VersionUpdatePopup : public MenuBase<VersionUpdatePopup> {
 public:
  engine::Handle<engine::Button> updateLink;
  engine::Handle<engine::Text> deviceVersionText;
  engine::Handle<engine::Text> serverVersionText;
  std::string androidStoreUrl;  // from the settings when it opens
  std::string iosStoreUrl;      // kept from the screen file; nothing reads it
  // The version the server asks for, as the opener knows it ("" shows only the label).
  std::string serverVersion;

  // Shows the notice with the version the server asks for.
  static VersionUpdatePopup* Show(const std::string& requiredVersion);
  void OpenStore();

  static void Register();

 protected:
  void OnEnable() override;

 private:
  bool wired_ = false;
};
