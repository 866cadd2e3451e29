// The current event run (not saved): the server's active-run reply fills it, the battle
// updates it after each event match and the event screen shows it. One per game, kept in
// statics that the battle reaches whether or not the event screen has been made.
#pragma once

struct FetchActiveRunResponse;

struct EventRun {
  static inline int CurrentWins = 0;
  static inline int CurrentLosses = 0;
  static inline int CurrentWinStreak = 0;
  static inline int HighestWins = 0;
  static inline int VipHighestWins = 0;
  static inline int RewardsClaimed = 0;
  // Animations the event screen plays when next entered.
  static inline bool AnimateWin = false;
  static inline bool AnimateDefeat = false;

  // Copies the server's win count, loss count, rewards claimed and win streak.
  static void HandleActiveRun(const FetchActiveRunResponse& response);
  // Forgets the run (a fresh game state).
  static void ResetRun();
};
