// The garage screen as the menu stack knows it: a screen it can show, hide and cache.
// It has no showcase, upgrade or skin panels; opening it shows its screen file.
#pragma once

#include "core/menu/menu_base.h"

class GarageMenu : public MenuBase<GarageMenu> {};
