// The disk-full notice: it answers the save store's OnDiskFull, raised when saves keep
// failing for lack of space. Without a menu stack (before the menus load) the request
// is only logged.
#pragma once

#include "core/menu/menu_base.h"

class DiskFullPopup : public MenuBase<DiskFullPopup> {
 public:
  static void Show();
  static int timesShown;
};
