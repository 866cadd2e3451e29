// The event leaderboard popup. This is the part the menu stack needs; the entries come
// with the leaderboard.
#pragma once

#include "core/menu/menu_base.h"

class LeaderboardPopup : public MenuBase<LeaderboardPopup> {};
