/*
 * Makes Animator available to templates under its name: two plain fields are bound directly, while
 * "controller" is a name looked up among the loaded controllers.
 */
#include "engine/animation/registration.h"

#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/content/content.h"
#include "engine/scene/templates.h"

namespace engine {

void RegisterAnimationContent() {
  auto t = ComponentRegistry::Register<Animator>("Animator");
  t.Field("speed", &Animator::speed).Field("useUnscaledTime", &Animator::useUnscaledTime);
  t.Property("controller", [](Animator& a, const nlohmann::json& j, PropertyContext& ctx) {
    if (!j.is_string()) {
      ctx.Error("expected a controller name, found " + JsonKind(j));
      return;
    }
    if (!ctx.CheckName(RefKind::Animation, j.get<std::string>())) return;
    auto c = AnimatorControllers::Get(j.get<std::string>());
    // A file that failed to load keeps its name in the library, so a known name can still yield
    // null.
    if (!c) ctx.Error("the controller animations/" + j.get<std::string>() + ".json did not load");
    else a.SetController(c);
  }, RefKind::Animation);
}

}  // namespace engine
