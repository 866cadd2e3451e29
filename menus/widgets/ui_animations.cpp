/*
 * Plays small UI effects with routines and tweens: a colour pulse, a flash, a sheen sweep and a
 * change of scale. The loops start in OnEnable, the flash only through Play. The timed routines
 * run t from 0 up to their length and blend by the fraction done; the loop ends without drawing
 * the fraction 1, so the final value is written after it. Handles are tested again on each step,
 * because an object may go while a routine waits.
 */
#include "menus/widgets/ui_animations.h"

#include <map>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/time.h"
#include "engine/render/particles.h"
#include "engine/scene/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace {

constexpr float kColorHoldAtEnd = 0.5f;
constexpr float kColorHoldAtStart = 0.25f;
// A distance along x, in the units of the sheen's own position.
constexpr float kSheenTravel = 400;
constexpr float kLightSweepSeconds = 1;

}  // namespace

// ---- AnimateColor --------------------------------------------------------------------

void AnimateColor::OnEnable() {
  image = GetComponent<engine::UiImage>();
  StartRoutine(Loop());
}

engine::Routine AnimateColor::Loop() {
  auto paint = [this](engine::Color c) {
    if (engine::UiImage* i = image.Get()) i->color = c;
  };
  // One round lasts about twice the duration plus 0.75 s of holds, so 2.75 s for a duration of 1.
  // With a duration of 0 the fades are skipped without a division, and the holds still give way to
  // other work.
  for (;;) {
    for (float t = 0; t < duration; t += engine::Time::deltaTime()) {
      paint(engine::Color::Lerp(from, to, engine::Easing::EaseInOutCirc(0, 1, t / duration)));
      co_await engine::WaitForEndOfFrame{};
    }
    paint(to);
    co_await engine::WaitForSeconds{kColorHoldAtEnd};
    for (float t = 0; t < duration; t += engine::Time::deltaTime()) {
      paint(engine::Color::Lerp(to, from, engine::Easing::EaseInOutCirc(0, 1, t / duration)));
      co_await engine::WaitForEndOfFrame{};
    }
    paint(from);
    co_await engine::WaitForSeconds{kColorHoldAtStart};
  }
}

// ---- AnimateFlash --------------------------------------------------------------------

void AnimateFlash::Play() {
  // Without a flash picture, or while disabled, nothing starts, and so the particles stay out as
  // well.
  if (!flash || !isActiveAndEnabled()) return;
  StartRoutine(Flash());
}

engine::Routine AnimateFlash::Flash() {
  for (float t = 0; t < duration; t += engine::Time::deltaTime()) {
    // The cubic curve keeps the flash faint at first: halfway its alpha is 0.125. It peaks at the
    // end and is then cut to clear at once, just before the particles start.
    if (engine::UiImage* f = flash.Get()) f->color = {1, 1, 1, engine::Easing::EaseInCubic(0, 1, t / duration)};
    co_await engine::NextFrame{};
  }
  if (engine::UiImage* f = flash.Get()) f->color = {1, 1, 1, 0};
  if (showParticles && particles) particles->Play();
}

void AnimateFlash::OnDisable() {
  // A flash cut off midway would otherwise leave its picture partly visible.
  if (engine::UiImage* f = flash.Get()) f->color = {1, 1, 1, 0};
}

// ---- AnimatedUIElement ---------------------------------------------------------------

void AnimatedUIElement::CancelAllTweens() {
  // Tweens are reached in two ways, by this object as their target and through the list, which may
  // also hold tweens of other targets; both are stopped.
  engine::Tweens::Kill(&gameObject());
  for (engine::Tween& t : tweens) t.Kill();
  tweens.clear();
}

void AnimatedUIElement::CancellAllAndFinish() {
  for (engine::Tween& t : tweens) t.Kill(true);
  tweens.clear();
  engine::Tweens::Kill(&gameObject(), true);
  // Full opacity is set whatever the tweens did, so an interrupted fade cannot leave the element
  // faint.
  if (auto* group = GetComponent<engine::CanvasGroup>()) group->alpha = 1;
}

// ---- Sheen sweeps --------------------------------------------------------------------

void PlaceLocal(engine::GameObject& g, engine::Vec2 at) {
  // A UI element moves by its anchored position, anything else by its local position with z kept.
  if (auto* rt = g.GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition(at);
  else g.transform().SetLocalPosition({at.x, at.y, g.transform().localPosition().z});
}

// Reads the same position that PlaceLocal writes, so a place taken here can be put back unchanged.
engine::Vec2 LocalPlace(const engine::GameObject& g) {
  if (auto* rt = g.GetComponent<engine::RectTransform>()) return rt->anchoredPosition();
  engine::Vec3 p = g.transform().localPosition();
  return {p.x, p.y};
}

// The handle and the start are taken by value: a coroutine keeps copies of such parameters across
// its waits, while a reference could outlive its source.
engine::Routine SweepSheen(engine::Handle<engine::GameObject> sheen, engine::Vec2 from, float seconds) {
  // From (-200, 10) the sheen goes to (200, 10) and is at (0, 10) at half time; afterwards it is
  // put back at its start.
  engine::Vec2 end{from.x + kSheenTravel, from.y};
  for (float t = 0; t < seconds; t += engine::Time::deltaTime()) {
    if (!sheen) co_return;
    PlaceLocal(*sheen, engine::Vec2::Lerp(from, end, t / seconds));
    co_await engine::NextFrame{};
  }
  if (sheen) PlaceLocal(*sheen, from);
}

// ---- LightAnimateButton --------------------------------------------------------------

void LightAnimateButton::OnEnable() {
  // An earlier sweep may have been cut off partway, so the sheen goes back to its start before the
  // loop begins.
  if (openableSheen) PlaceLocal(*openableSheen, sheenOriginalPosition);
  StartRoutine(Loop());
}

engine::Routine LightAnimateButton::Loop() {
  // Tested once a round: clearing it lets the current sweep and pause finish. Once the loop has
  // ended, setting it again has no effect until the next OnEnable.
  while (openable) {
    co_await SweepSheen(openableSheen, sheenOriginalPosition, kLightSweepSeconds);
    co_await engine::WaitForSeconds{sheenAnimationInterval};
  }
}

// ---- ScaleOnEnable -------------------------------------------------------------------

void ScaleOnEnable::OnEnable() {
  // The tween is given only its target, so the starting scale has to be set first.
  transform().SetLocalScale(from);
  engine::Tweens::Scale(transform(), to, time).SetEase(type);
}

// ---- Registration --------------------------------------------------------------------

void AnimateColor::Register() {
  engine::ComponentRegistry::Register<AnimateColor>("AnimateColor")
      .Field("duration", &AnimateColor::duration)
      .Field("from", &AnimateColor::from)
      .Field("to", &AnimateColor::to);
}

void AnimateFlash::Register() {
  engine::ComponentRegistry::Register<AnimateFlash>("AnimateFlash")
      .Field("duration", &AnimateFlash::duration)
      .Field("flash", &AnimateFlash::flash)
      .Field("showParticles", &AnimateFlash::showParticles)
      .Field("particles", &AnimateFlash::particles);
}

void AnimatedUIElement::Register() {
  engine::ComponentRegistry::Register<AnimatedUIElement>("AnimatedUIElement")
      .Field("delay", &AnimatedUIElement::delay)
      .Field("maxScale", &AnimatedUIElement::maxScale);
}

void LightAnimateButton::Register() {
  engine::ComponentRegistry::Register<LightAnimateButton>("LightAnimateButton")
      .Field("sheenAnimationInterval", &LightAnimateButton::sheenAnimationInterval)
      .Field("openable", &LightAnimateButton::openable)
      .Field("openableSheen", &LightAnimateButton::openableSheen)
      .Field("sheenOriginalPosition", &LightAnimateButton::sheenOriginalPosition);
}

void ScaleOnEnable::Register() {
  engine::ComponentRegistry::Register<ScaleOnEnable>("ScaleOnEnable")
      .Field("from", &ScaleOnEnable::from)
      .Field("to", &ScaleOnEnable::to)
      .Field("time", &ScaleOnEnable::time)
      .Property("type", [](ScaleOnEnable& s, const nlohmann::json& j, engine::PropertyContext& ctx) {
        const std::string* name = engine::JsonText(j);
        std::optional<engine::Ease> ease = name ? engine::Easing::FromName(*name) : std::nullopt;
        // A value that is not text and an unknown name are both reported here, and the type keeps
        // its previous easing.
        if (!ease) ctx.Error("expected an easing name such as \"OutBack\", found " + engine::JsonDump(j));
        else s.type = *ease;
      });
}
