/*
 * Listens to the object's button while the component is enabled. A nonzero token_ means that a
 * listener is attached.
 */
#include "services/analytics/state_event.h"

#include "engine/scene/templates.h"
#include "engine/ui/button.h"

void StateEvent::OnEnable() {
  // The token check keeps a second enable from adding a second listener.
  if (!stateEventLogClick || token_) return;
  engine::Button* button = gameObject().GetComponent<engine::Button>();
  if (!button) return;
  button_ = button;
  // The listener holds a handle, not a raw pointer, so a click after the component is gone does
  // nothing.
  engine::Handle<StateEvent> self(this);
  token_ = button->AddListener([self] {
    if (StateEvent* s = self.Get()) s->OnClick();
  });
}

void StateEvent::StopListening() {
  // The button may be gone first; the token is then just cleared, and a second call finds nothing
  // to remove.
  if (engine::Button* button = button_.Get(); button && token_) button->RemoveListener(token_);
  token_ = 0;
  button_.Reset();
}

void StateEvent::OnDisable() { StopListening(); }
void StateEvent::OnDestroy() { StopListening(); }

void StateEvent::Register() {
  engine::ComponentRegistry::Register<StateEvent>("StateEvent")
      .Field("first", &StateEvent::first)
      .Field("second", &StateEvent::second)
      .Field("stateEventLogClick", &StateEvent::stateEventLogClick)
      .Field("stateEventImpression", &StateEvent::stateEventImpression)
      .Field("stateSuccess", &StateEvent::stateSuccess);
}
