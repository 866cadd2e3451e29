// The garage screen. This is the part the menu framework needs; the showcase, upgrades
// and skins come with the garage.
#pragma once

#include "core/menu/menu_base.h"

class GarageMenu : public MenuBase<GarageMenu> {};
