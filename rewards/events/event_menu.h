// The event screen. This is the part the menu stack needs; the event run and its
// reward track come with the event screen.
#pragma once

#include "core/menu/menu_base.h"

class EventMenu : public MenuBase<EventMenu> {};
