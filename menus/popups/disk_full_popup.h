// The disk-full notice. The screen itself comes with the menus; until then showing it
// records and logs the request.
#pragma once

class DiskFullPopup {
 public:
  static void Show();
  static int timesShown;
};
