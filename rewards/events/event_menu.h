// The event screen as the menu stack knows it: a screen it can show, hide and cache,
// holding the state of the current event run (not saved: the server's active-run reply
// fills it, the battle updates it after each event match) and the sprites of a spent and
// a free defeat counter.
#pragma once

#include <memory>

#include "core/menu/menu_base.h"
#include "engine/render/sprites.h"

class EventMenu : public MenuBase<EventMenu> {
 public:
  int CurrentWins = 0;
  int CurrentLosses = 0;
  int CurrentWinStreak = 0;
  int HighestWins = 0;
  // Animations the event screen plays when next entered.
  bool AnimateWin = false;
  bool AnimateDefeat = false;
  std::shared_ptr<const engine::Sprite> defeatedSprite, undefeatedSprite;
};
