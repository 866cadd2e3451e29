/*
 * Keeps IsDragging in step with the plain scroll view's drag events and registers the type with
 * the plain view's properties.
 */
#include "menus/widgets/custom_scroll_rect.h"

#include <map>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/templates.h"
#include "engine/ui/rect_transform.h"

void CustomScrollRect::OnBeginDrag(const engine::UiPointerEvent& e) {
  // Set before the base call, so code reached from the base's handling already sees the new value;
  // OnEndDrag clears it in the same order.
  IsDragging = true;
  engine::ScrollRect::OnBeginDrag(e);
}

void CustomScrollRect::OnEndDrag(const engine::UiPointerEvent& e) {
  IsDragging = false;
  engine::ScrollRect::OnEndDrag(e);
}

namespace {

// A property of the plain scroll view, stored through this type's registration.
template <typename V>
V CustomScrollRect::*Base(V engine::ScrollRect::*member) {
  // C++ converts a pointer to a base member into one of the derived class implicitly. Naming the
  // result type here gives Field a CustomScrollRect member without a cast at each line.
  return member;
}

}  // namespace

void CustomScrollRect::Register() {
  using engine::ScrollRect;
  auto type = engine::ComponentRegistry::Register<CustomScrollRect>("CustomScrollRect");
  type.Field("content", Base(&ScrollRect::content))
      .Field("viewport", Base(&ScrollRect::viewport))
      .Field("horizontal", Base(&ScrollRect::horizontal))
      .Field("vertical", Base(&ScrollRect::vertical))
      .Field("elasticity", Base(&ScrollRect::elasticity))
      .Field("inertia", Base(&ScrollRect::inertia))
      .Field("decelerationRate", Base(&ScrollRect::decelerationRate))
      .Field("snapToChildren", Base(&ScrollRect::snapToChildren))
      .Field("snapSmoothTime", Base(&ScrollRect::snapSmoothTime))
      .Property("movementType", [](CustomScrollRect& s, const nlohmann::json& j, engine::PropertyContext& ctx) {
        // The movement type is an enum and is read by name through this map; a further enumerator
        // can be used in a screen file only once it is added here.
        engine::ReadEnum(j,
                         std::map<std::string, ScrollRect::MovementType>{
                             {"Unrestricted", ScrollRect::MovementType::Unrestricted},
                             {"Elastic", ScrollRect::MovementType::Elastic},
                             {"Clamped", ScrollRect::MovementType::Clamped}},
                         s.movementType, ctx);
      });
}
