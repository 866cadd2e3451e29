// The event screen as the menu stack knows it: a screen it can show, hide and cache,
// showing the current event run (EventRun, whose names it carries: EventMenu::CurrentWins
// is the run's) and holding the sprites of a spent and a free defeat counter.
#pragma once

#include <memory>

#include "core/menu/menu_base.h"
#include "engine/render/sprites.h"
#include "services/backend/event_run.h"

class EventMenu : public MenuBase<EventMenu>, public EventRun {
 public:
  std::shared_ptr<const engine::Sprite> defeatedSprite, undefeatedSprite;
};
