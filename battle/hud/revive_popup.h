// RevivePopup: the one revive offered at the player's first death in a PvE battle, for
// gems or for a rewarded video, under a countdown. The popup only shows the offer; the
// HUD's game-end routine (revive_offer.cpp) runs the countdown and puts the two click
// actions on its buttons. Every way of closing it ends the offer: it marks the revive
// as tried on the battle controller when it is disabled.
#pragma once

#include "core/menu/menu_base.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

class RevivePopup : public MenuBase<RevivePopup> {
 public:
  engine::Handle<engine::Button> reviveCoinsButton;  // the gem revive
  engine::Handle<engine::Text> reviveCoinsText;      // its price in gems
  engine::Handle<engine::Button> reviveAdsButton;    // the video revive
  engine::Handle<engine::Button> reviveBackButton;   // closes the offer
  engine::Handle<engine::Text> reviveSecondsText;    // the countdown

  static void Register();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
};
