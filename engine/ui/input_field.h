// A one-line text entry. A click focuses it; while focused it takes the text the
// player types (UTF-8, malformed bytes replaced) and Backspace, and Return ends the
// edit. Setting the text raises onValueChanged when it changes (SetTextWithoutNotify
// does not), so a handler that rewrites the text converges: its own write raises the
// event once more and then stops changing anything.
#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/ui/events.h"

namespace engine {

class Text;
class GameObject;

class InputField : public Component, public PointerClickHandler {
 public:
  Handle<Text> textComponent;     // shows the text
  Handle<GameObject> placeholder; // shown while the text is empty
  int characterLimit = 0;         // code points; 0 for none
  bool interactable = true;

  Event<void(const std::string&)> onValueChanged;
  Event<void(const std::string&)> onEndEdit;

  const std::string& text() const { return text_; }
  void SetText(const std::string& text);
  void SetTextWithoutNotify(const std::string& text);

  bool isFocused() const;
  void Focus();
  void Unfocus();
  static InputField* Focused();

  // What the UI module feeds a focused field.
  void Type(const std::string& utf8);
  void Backspace();
  void Submit();

  void OnPointerClick(const UiPointerEvent& e) override;

 protected:
  void Start() override { Refresh(); }
  void OnDisable() override;

 private:
  std::string Limit(const std::string& text) const;
  void Refresh();
  std::string text_;
};

}  // namespace engine
