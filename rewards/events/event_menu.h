// The event screen as the menu stack knows it: a screen it can show, hide and cache. It
// holds no event run or reward track.
#pragma once

#include "core/menu/menu_base.h"

class EventMenu : public MenuBase<EventMenu> {};
