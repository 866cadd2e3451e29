// The event leaderboard popup as the menu stack knows it: a screen it can show, hide and
// cache. It lists no entries.
#pragma once

#include "core/menu/menu_base.h"

class LeaderboardPopup : public MenuBase<LeaderboardPopup> {};
