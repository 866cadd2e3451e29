// BaseController: the base of every input source that drives the player's vehicle. A
// source turns the player's intent into three notifications: move (an axis of +1, -1 or
// 0; +1 drives toward decreasing x), shoot (held or released) and use the booster. A
// vehicle subscribes to them when it is registered with the source
// (Vehicle::RegisterController, which binds a source once however often it registers);
// unregistering drops every subscriber but keeps the source itself in the battle's list,
// so the same or the next vehicle (a revive, the classic stage hand-over) subscribes anew.
#pragma once

#include "engine/core/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

struct Booster;

class BaseController : public engine::Component {
 public:
  using Move = engine::Event<void(float)>;
  // Returns the projectile object fired, or nullptr; the source does not use it.
  using Shoot = engine::Event<engine::GameObject*(bool)>;
  // Returns the booster's activation routine.
  using UseBooster = engine::Event<engine::Routine()>;

  Move OnMove;
  Shoot OnShoot;
  UseBooster OnUseBooster;

  // Raise the notification when it has a subscriber.
  void DoMove(float v);
  void DoShoot(bool v);
  // Raises OnUseBooster and starts the routine of its last subscriber on this object.
  void DoBooster();
  // Removes every subscriber of all three notifications.
  void Unregister();

  // Tells the source which booster the player has (nullptr: none). Does nothing here.
  virtual void SetBooster(const Booster* booster);
  void SetBooster(const Booster& booster) { SetBooster(&booster); }
};
