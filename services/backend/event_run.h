// The current event run (not saved): the server's active-run reply fills it, the battle
// updates it after each event match and the event screen shows it. One per game, kept in
// statics that the battle reaches whether or not the event screen has been made.
#pragma once

#include "engine/core/event.h"

struct FetchActiveRunResponse;

struct EventRun {
  static inline int CurrentWins = 0;
  static inline int CurrentLosses = 0;
  static inline int CurrentWinStreak = 0;
  // The win counts up to which this run's progress rewards of the normal and the VIP row
  // were granted.
  static inline int HighestWins = 0;
  static inline int VipHighestWins = 0;
  // Animations the event screen plays when next entered.
  static inline bool AnimateWin = false;
  static inline bool AnimateDefeat = false;

  // Raised after HandleActiveRun has copied a reply (the event screen refreshes its track).
  static inline engine::Event<void()> OnRunChanged;

  // Copies the server's win count, loss count, granted win counts and win streak.
  static void HandleActiveRun(const FetchActiveRunResponse& response);
  // Forgets the run (a fresh game state).
  static void ResetRun();
};
