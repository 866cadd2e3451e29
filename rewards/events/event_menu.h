// The event screen as the menu stack knows it: a screen it can show, hide and cache,
// holding the state of the current event run (not saved: the server's active-run reply
// fills it, the battle updates it after each event match) and the sprites of a spent and
// a free defeat counter. The run state is one per game, so it is kept in statics that
// the battle reaches whether or not the screen has been made.
#pragma once

#include <memory>

#include "core/menu/menu_base.h"
#include "engine/render/sprites.h"

struct FetchActiveRunResponse;

class EventMenu : public MenuBase<EventMenu> {
 public:
  static inline int CurrentWins = 0;
  static inline int CurrentLosses = 0;
  static inline int CurrentWinStreak = 0;
  static inline int HighestWins = 0;
  static inline int VipHighestWins = 0;
  static inline int RewardsClaimed = 0;
  // Animations the event screen plays when next entered.
  static inline bool AnimateWin = false;
  static inline bool AnimateDefeat = false;
  std::shared_ptr<const engine::Sprite> defeatedSprite, undefeatedSprite;

  // Copies the server's win count, loss count, rewards claimed and win streak.
  static void HandleActiveRun(const FetchActiveRunResponse& response);
  // Forgets the run (a fresh game state).
  static void ResetRun();
};
