// The what's-new notice. The screen comes with the menus; until then showing it records
// the request.
#pragma once

class WhatsNewPopup {
 public:
  static void Show() { ++timesShown; }
  static inline int timesShown = 0;
};
