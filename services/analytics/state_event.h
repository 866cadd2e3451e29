// StateEvent: a button component of the publisher's event hooks. With stateEventLogClick
// set it adds its click handler to the button of its object while it is enabled; the
// handler and the state operations record nothing.
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
class Button;
}

class StateEvent : public engine::Component {
 public:
  enum class EventState { impression = 0, click = 1, success = 2 };

  std::string first;
  std::string second;
  bool stateEventLogClick = false;
  bool stateEventImpression = false;
  bool stateSuccess = false;

  void OnClick() {}
  void OnState(EventState) {}
  void OnSuccess() {}
  bool listening() const { return token_ != 0; }

  static void Register();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void StopListening();
  engine::Handle<engine::Button> button_;
  int token_ = 0;
};
