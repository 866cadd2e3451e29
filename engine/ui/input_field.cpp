/*
 * Keeps at most one field focused through a single shared handle, and sends typed text and
 * deletions through SetText, which limits the text, stores it, refreshes the label and
 * placeholder, then raises onValueChanged. Focusing a field first ends the edit of the previous
 * holder, so that one's onEndEdit runs before the new field takes over. Type and Backspace do
 * nothing without focus, while SetText works either way.
 */
#include "engine/ui/input_field.h"

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8.h"

namespace engine {
namespace {
Handle<InputField>& FocusedField() {
  static Handle<InputField> focused;
  return focused;
}
}  // namespace

std::string InputField::Limit(const std::string& text) const {
  std::string clean = Utf8::Sanitize(text);
  // Counts code points, not bytes: a limit of 3 keeps three two-byte letters, six bytes in all.
  if (characterLimit > 0 && Utf8::CodePointCount(clean) > static_cast<size_t>(characterLimit))
    clean = Utf8::Truncate(clean, static_cast<size_t>(characterLimit));
  return clean;
}

void InputField::Refresh() {
  if (Text* t = textComponent.Get()) t->SetText(text_);
  if (GameObject* p = placeholder.Get()) p->SetActive(text_.empty());
}

void InputField::SetTextWithoutNotify(const std::string& text) {
  text_ = Limit(text);
  Refresh();
}

void InputField::SetText(const std::string& text) {
  std::string next = Limit(text);
  // Compared after limiting, so typing into a full field gives the same text back and raises
  // nothing.
  if (next == text_) return;
  text_ = std::move(next);
  Refresh();
  onValueChanged.Invoke(text_);
}

bool InputField::isFocused() const { return FocusedField().Get() == this; }

InputField* InputField::Focused() { return FocusedField().Get(); }

void InputField::Focus() {
  if (!interactable || !UiGroups::Interactable(gameObject()) || !isActiveAndEnabled()) return;
  if (InputField* other = Focused(); other && other != this) other->Unfocus();
  FocusedField() = Handle<InputField>(this);
}

void InputField::Unfocus() {
  if (!isFocused()) return;
  // Focus is dropped before the event, so a handler that calls Unfocus again returns at the check
  // above.
  FocusedField().Reset();
  onEndEdit.Invoke(text_);
}

void InputField::Type(const std::string& utf8) {
  if (!isFocused() || utf8.empty()) return;
  std::string add;
  for (char c : utf8)
    if (static_cast<unsigned char>(c) >= 0x20 || (c & 0x80)) add += c;  // no control characters
  if (!add.empty()) SetText(text_ + add);
}

void InputField::Backspace() {
  if (isFocused() && !text_.empty()) SetText(Utf8::DropLast(text_));
}

void InputField::Submit() { Unfocus(); }

void InputField::OnPointerClick(const UiPointerEvent&) { Focus(); }

void InputField::OnDisable() { Unfocus(); }

}  // namespace engine
