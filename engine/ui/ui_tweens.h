// Tweens of UI values: anchored position, size, colour, alpha and fill. Each one's
// target is the element's object, so Tweens::Kill(object) ends them.
#pragma once

#include "engine/tween/tween.h"

namespace engine {

class RectTransform;
class Graphic;
class UiImage;
class CanvasGroup;

namespace UiTweens {
Tween AnchorPos(RectTransform& rt, Vec2 end, float duration);
Tween SizeDelta(RectTransform& rt, Vec2 end, float duration);
Tween ColorTo(Graphic& g, Color end, float duration);
Tween Fade(Graphic& g, float alpha, float duration);
Tween Fade(CanvasGroup& group, float alpha, float duration);
Tween Fill(UiImage& image, float end, float duration);
}  // namespace UiTweens

}  // namespace engine
