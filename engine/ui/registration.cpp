// Screen schemas of the UI components. Enums are written by name; sprites must exist.
#include "engine/ui/registration.h"

#include "engine/render/sprite_property.h"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/i18n/localization.h"
#include "engine/scene/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/localize.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_particles.h"

namespace engine {
namespace {

// Converts one JSON value through ReadValue and passes a failure to ctx. The return value lets
// handlers that call a setter skip it after a bad value; Member ignores it because the read writes
// straight into the component.
template <typename V>
bool Read(const nlohmann::json& j, V& out, PropertyContext& ctx) {
  std::string err;
  if (!ReadValue(j, out, err)) {
    ctx.Error(err);
    return false;
  }
  return true;
}

// A member of a base class, read into the registered type.
template <typename T, typename B, typename V>
void Member(ComponentType<T>& t, const std::string& name, V B::*member) {
  // T must have B as a base: the cast picks the B part of the component and the member pointer is
  // applied to that. The pointer is captured by value because the handler runs after Member has
  // returned.
  t.Property(name, [member](T& c, const nlohmann::json& j, PropertyContext& ctx) { Read(j, static_cast<B&>(c).*member, ctx); });
}

// Adds the keys that Image, Text and UiParticles share through their Graphic base. It takes the
// registration handle by non-const reference, so those types keep theirs in a named variable,
// while CanvasGroup and InputField chain their calls on the returned value.
template <typename T>
void GraphicFields(ComponentType<T>& t) {
  Member<T, Graphic>(t, "color", &Graphic::color);
  Member<T, Graphic>(t, "raycastTarget", &Graphic::raycastTarget);
}

template <typename T>
void LayoutFields(ComponentType<T>& t) {
  // The numbers land in the order they are written: [10, 20, 5, 5] gives left 10, right 20, top 5,
  // bottom 5, and a plain 8 gives 8 on each side. A list of another length reports an error and
  // leaves the padding as it was.
  t.Property("padding", [](T& g, const nlohmann::json& j, PropertyContext& ctx) {
    // [left, right, top, bottom] or one number for all four.
    if (j.is_number()) {
      float v = j.get<float>();
      g.padding = {v, v, v, v};
      return;
    }
    std::vector<float> v;
    if (!Read(j, v, ctx)) return;
    // The length is checked before indexing, since v[3] on a shorter vector is undefined
    // behaviour.
    if (v.size() != 4) {
      ctx.Error("expected [left, right, top, bottom]");
      return;
    }
    g.padding = {v[0], v[1], v[2], v[3]};
  });
  Member<T, LayoutGroup>(t, "childAlignment", &LayoutGroup::childAlignment);
  Member<T, LayoutGroup>(t, "fitContent", &LayoutGroup::fitContent);
}

// Adds the keys of the horizontal and vertical groups on top of the shared layout keys. The grid
// stays out because its spacing is a member of its own class, registered separately under the same
// key.
template <typename T>
void LinearFields(ComponentType<T>& t) {
  LayoutFields(t);
  Member<T, LinearLayoutGroup>(t, "spacing", &LinearLayoutGroup::spacing);
  Member<T, LinearLayoutGroup>(t, "controlChildWidth", &LinearLayoutGroup::controlChildWidth);
  Member<T, LinearLayoutGroup>(t, "controlChildHeight", &LinearLayoutGroup::controlChildHeight);
}

// Fills the ComponentRegistry with type names and their keys. The strings are what screen files
// write, so files that still use an old name fail to build after a rename. Some differ from the
// class: "Image" is UiImage and "HorizontalLayout" is HorizontalLayoutGroup. Field binds a member
// directly; Property runs a handler for values that need a name lookup, a check or a setter.
void RegisterTypes() {
  auto rt = ComponentRegistry::Register<RectTransform>("RectTransform");
  // These use the same setters as ScreenBuilder::Rect, but under other keys: a "RectTransform"
  // entry says "sizeDelta" and "anchoredPosition" where a node's "rect" says "size" and
  // "position".
  rt.Setter("anchorMin", &RectTransform::SetAnchorMin)
      .Setter("anchorMax", &RectTransform::SetAnchorMax)
      .Setter("pivot", &RectTransform::SetPivot)
      .Setter("sizeDelta", &RectTransform::SetSizeDelta)
      .Setter("anchoredPosition", &RectTransform::SetAnchoredPosition);

  auto canvas = ComponentRegistry::Register<Canvas>("Canvas");
  canvas.Field("sortingOrder", &Canvas::sortingOrder)
      .Field("overrideSorting", &Canvas::overrideSorting)
      .Field("pixelPerfect", &Canvas::pixelPerfect)
      .Field("scaleFactor", &Canvas::scaleFactor)
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("worldCamera", &Canvas::worldCamera);
  // The file gives the enumerator's name, so the numeric values of the enum can change without
  // touching screen files. The table has to grow with the enum, or a new mode cannot be written in
  // a screen.
  canvas.Property("scaleMode", [](Canvas& c, const nlohmann::json& j, PropertyContext& ctx) {
    ReadEnum(j, std::map<std::string, Canvas::ScaleMode>{{"ConstantPixelSize", Canvas::ScaleMode::ConstantPixelSize},
                                                          {"ScaleWithScreenSize", Canvas::ScaleMode::ScaleWithScreenSize}},
             c.scaleMode, ctx);
  });

  ComponentRegistry::Register<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  ComponentRegistry::Register<RectMask>("RectMask");
  ComponentRegistry::Register<SafeAreaFitter>("SafeAreaFitter");

  auto image = ComponentRegistry::Register<UiImage>("Image");
  GraphicFields(image);
  image.Field("fillOrigin", &UiImage::fillOrigin)
      .Field("fillClockwise", &UiImage::fillClockwise)
      .Field("preserveAspect", &UiImage::preserveAspect);
  image.Property("sprite", [](UiImage& i, const nlohmann::json& j, PropertyContext& ctx) { i.SetSprite(SpriteByName(j, ctx)); },
                 RefKind::Sprite);
  // The key is not "type", although it sets the member of that name, because "type" already names
  // the component in each entry of "components".
  image.Property("imageType", [](UiImage& i, const nlohmann::json& j, PropertyContext& ctx) {
    ReadEnum(j, std::map<std::string, UiImage::Type>{{"Simple", UiImage::Type::Simple}, {"Filled", UiImage::Type::Filled}}, i.type, ctx);
  });
  image.Property("fillMethod", [](UiImage& i, const nlohmann::json& j, PropertyContext& ctx) {
    ReadEnum(j,
             std::map<std::string, UiImage::FillMethod>{{"Horizontal", UiImage::FillMethod::Horizontal},
                                                      {"Vertical", UiImage::FillMethod::Vertical},
                                                      {"Radial360", UiImage::FillMethod::Radial360}},
             i.fillMethod, ctx);
  });
  // Goes through SetFillAmount, and only after a good read, so the initial 1 never reaches the
  // image when the value is bad.
  image.Property("fillAmount", [](UiImage& i, const nlohmann::json& j, PropertyContext& ctx) {
    float v = 1;
    if (Read(j, v, ctx)) i.SetFillAmount(v);
  });

  auto text = ComponentRegistry::Register<Text>("Text");
  GraphicFields(text);
  text.Field("richText", &Text::richText)
      .Field("bold", &Text::bold)
      .Field("wrap", &Text::wrap)
      .Field("autoSize", &Text::autoSize)
      .Field("autoSizeMin", &Text::autoSizeMin)
      .Field("autoSizeMax", &Text::autoSizeMax)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("useGradient", &Text::useGradient)
      .Field("gradientTop", &Text::gradientTop)
      .Field("gradientBottom", &Text::gradientBottom);
  text.Property("text", [](Text& t, const nlohmann::json& j, PropertyContext& ctx) {
    std::string s;
    if (Read(j, s, ctx)) t.SetText(s);
  });
  text.Property("fontSize", [](Text& t, const nlohmann::json& j, PropertyContext& ctx) {
    int s = 0;
    if (Read(j, s, ctx)) t.SetFontSize(s);
  });
  text.Property("font", [](Text& t, const nlohmann::json& j, PropertyContext& ctx) {
    std::string s;
    if (!Read(j, s, ctx)) return;
    // The family is looked up before it is stored, so t.font keeps its former value when the name
    // is unknown and the mistake is reported against the screen that holds it.
    if (!Fonts::FamilyExists(s)) ctx.Error("no DejaVu font family '" + s + "'");
    else t.font = s;
  });
  text.Property("alignment", [](Text& t, const nlohmann::json& j, PropertyContext& ctx) {
    // Built once, on the first alignment read, and shared by later reads; the smaller tables in
    // the other handlers are made anew on each read.
    static const std::map<std::string, TextAlignment> names = {
        {"TopLeft", TextAlignment::TopLeft},       {"Top", TextAlignment::Top},
        {"TopRight", TextAlignment::TopRight},     {"Left", TextAlignment::Left},
        {"Center", TextAlignment::Center},         {"Right", TextAlignment::Right},
        {"BottomLeft", TextAlignment::BottomLeft}, {"Bottom", TextAlignment::Bottom},
        {"BottomRight", TextAlignment::BottomRight}};
    ReadEnum(j, names, t.alignment, ctx);
  });

  auto particles = ComponentRegistry::Register<UiParticles>("UiParticles");
  GraphicFields(particles);
  particles.Field("count", &UiParticles::count)
      .Field("lifetime", &UiParticles::lifetime)
      .Field("speed", &UiParticles::speed)
      .Field("size", &UiParticles::size)
      .Field("spin", &UiParticles::spin)
      .Field("direction", &UiParticles::direction)
      .Field("spread", &UiParticles::spread)
      .Field("gravity", &UiParticles::gravity)
      .Field("drag", &UiParticles::drag)
      .Field("endSize", &UiParticles::endSize)
      .Field("fadeOut", &UiParticles::fadeOut)
      .Field("useUnscaledTime", &UiParticles::useUnscaledTime);
  particles.Property("sprite", [](UiParticles& p, const nlohmann::json& j, PropertyContext& ctx) { p.SetSprite(SpriteByName(j, ctx)); },
                     RefKind::Sprite);

  auto button = ComponentRegistry::Register<Button>("Button");
  button.Field("interactable", &Button::interactable)
      .Field("targetGraphic", &Button::targetGraphic)
      .Field("normalColor", &Button::normalColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor);
  button.Property("transition", [](Button& b, const nlohmann::json& j, PropertyContext& ctx) {
    ReadEnum(j,
             std::map<std::string, Button::Transition>{{"None", Button::Transition::None},
                                                       {"ColorTint", Button::Transition::ColorTint},
                                                       {"SpriteSwap", Button::Transition::SpriteSwap}},
             b.transition, ctx);
  });
  button.Property("pressedSprite", [](Button& b, const nlohmann::json& j, PropertyContext& ctx) { b.pressedSprite = SpriteByName(j, ctx); },
                  RefKind::Sprite);
  button.Property("disabledSprite", [](Button& b, const nlohmann::json& j, PropertyContext& ctx) { b.disabledSprite = SpriteByName(j, ctx); },
                  RefKind::Sprite);

  auto scroll = ComponentRegistry::Register<ScrollRect>("ScrollRect");
  // How ScrollRect uses these: without a viewport it scrolls inside its own rect, and a false
  // horizontal or vertical keeps drags from moving that axis. elasticity is the smoothing time of
  // the spring back to an edge, so a larger value returns more slowly. decelerationRate is the
  // share of the speed left after one second, so 0.1 slows a coasting 500 to 50.
  scroll.Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("snapToChildren", &ScrollRect::snapToChildren)
      .Field("snapSmoothTime", &ScrollRect::snapSmoothTime);
  // Unrestricted ignores the edges, Elastic lets content go past them with growing resistance and
  // springs it back, Clamped holds it at them.
  scroll.Property("movementType", [](ScrollRect& s, const nlohmann::json& j, PropertyContext& ctx) {
    ReadEnum(j,
             std::map<std::string, ScrollRect::MovementType>{{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                                                             {"Elastic", ScrollRect::MovementType::Elastic},
                                                             {"Clamped", ScrollRect::MovementType::Clamped}},
             s.movementType, ctx);
  });

  ComponentRegistry::Register<InputField>("InputField")
      .Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("interactable", &InputField::interactable);

  auto h = ComponentRegistry::Register<HorizontalLayoutGroup>("HorizontalLayout");
  LinearFields(h);
  auto v = ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayout");
  LinearFields(v);
  auto grid = ComponentRegistry::Register<GridLayoutGroup>("GridLayout");
  LayoutFields(grid);
  grid.Field("cellSize", &GridLayoutGroup::cellSize)
      .Field("spacing", &GridLayoutGroup::spacing)
      .Field("constraintCount", &GridLayoutGroup::constraintCount);
  grid.Property("constraint", [](GridLayoutGroup& g, const nlohmann::json& j, PropertyContext& ctx) {
    ReadEnum(j,
             std::map<std::string, GridLayoutGroup::Constraint>{
                 {"Flexible", GridLayoutGroup::Constraint::Flexible},
                 {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                 {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}},
             g.constraint, ctx);
  });

  ComponentRegistry::Register<Localize>("Localize").Property(
      "term", [](Localize& l, const nlohmann::json& j, PropertyContext& ctx) {
        std::string s;
        // The name is checked only once s holds a text, and the term is set only when both steps
        // succeed.
        if (Read(j, s, ctx) && ctx.CheckName(RefKind::Term, s)) l.SetTerm(s);
      }, RefKind::Term);
  ComponentRegistry::Register<LocalizationParams>("LocalizationParams")
      .Property("parameters", [](LocalizationParams& p, const nlohmann::json& j, PropertyContext& ctx) {
        // it.key() below works for objects only; nlohmann throws for an iterator over an array, so
        // other kinds are turned away first.
        if (!j.is_object()) {
          ctx.Error("expected an object of parameter texts");
          return;
        }
        // A bad entry does not end the loop: {"a": "x", "b": 3} sets a and reports b, so one pass
        // names each wrong parameter.
        for (auto it = j.begin(); it != j.end(); ++it) {
          if (!it->is_string()) ctx.Error("parameter '" + it.key() + "': expected a text");
          else p.SetParameterValue(it.key(), it->get<std::string>(), false);
        }
      });
}

}  // namespace

// Must run before a screen is built or validated, since building looks component types up by name
// in the registry.
void RegisterUiContent() {
  RegisterTypes();
}

}  // namespace engine
