// The connection-error notice. Whoever shows it may hand it an action to run when it
// closes (SetOnDisable, right after showing it): the action runs on that close only, so
// a popup shown again without a new action closes without running the old one.
#pragma once

#include <functional>

#include "core/menu/menu_base.h"

namespace engine {
class Button;
}

class ConnectionErrorPopup : public MenuBase<ConnectionErrorPopup> {
 public:
  engine::Handle<engine::Button> okButton;
  std::function<void()> onDisable;

  void SetOnDisable(std::function<void()> callback) { onDisable = std::move(callback); }

  static void Register();

 protected:
  void Start() override;
  void OnDisable() override;
};
