// A plain button with its labels and pictures, as screens fill them: shows or hides
// itself and forwards listeners to its button.
#pragma once

#include <functional>

#include "engine/scene/component.h"

namespace engine {
class Button;
class Text;
class UiImage;
}  // namespace engine

class TouchAreaButton : public engine::Component {
 public:
  engine::Handle<engine::Button> button;
  engine::Handle<engine::Text> mainText;
  engine::Handle<engine::Text> additionalText;
  engine::Handle<engine::UiImage> buttonBackground;
  engine::Handle<engine::UiImage> icon;

  void SetActive(bool active);
  void AddListener(std::function<void()> action);
  void RemoveAllListeners();

  static void Register();
};
