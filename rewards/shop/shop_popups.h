// The shop's small screens without behaviour of their own: the chances of the chest
// rewards (opened by the chests' information button), and the commercial-break and
// video-upgrade notices, which nothing opens.
#pragma once

#include "core/menu/menu_base.h"

class ChestProbabilityPopup : public MenuBase<ChestProbabilityPopup> {};
class CommercialBreakPopup : public MenuBase<CommercialBreakPopup> {};
class VideoAdUpgradePopup : public MenuBase<VideoAdUpgradePopup> {};
