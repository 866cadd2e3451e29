/*
 * Fills a boss's list of camera shots from its template's JSON and registers the component with
 * that reader. Zoom and time are read at once, while targets are handed to LinkLater and set by a
 * callback. A bad item or key is reported and skipped, and reading goes on.
 */
#include "battle/bosses/boss_intro_settings.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/templates.h"
#include "vehicles/template_links.h"

namespace {

// "settings": [{ "target": node path, "zoom": size, "time": seconds }, ...]
void ReadShots(BossIntroSettings& c, const nlohmann::json& j, engine::PropertyContext& ctx) {
  if (!j.is_array()) {
    ctx.Error("expected an array of { target, zoom, time }");
    return;
  }
  // Sized in full before any link is requested, because the callbacks find their shot by index. A
  // bad item keeps a default entry, so later indexes still match.
  c.settings.assign(j.size(), {});
  engine::Handle<BossIntroSettings> self(&c);
  for (size_t i = 0; i < j.size(); ++i) {
    const auto& e = j[i];
    const std::string at = "item " + std::to_string(i);
    if (!e.is_object()) {
      ctx.Error(at + ": expected { target, zoom, time }");
      continue;
    }
    for (auto it = e.begin(); it != e.end(); ++it) {
      const std::string& k = it.key();
      std::string err;
      if (k == "zoom") {
        if (!engine::ReadValue(*it, c.settings[i].zoom, err)) ctx.Error(at + "/zoom: " + err);
      } else if (k == "time") {
        if (!engine::ReadValue(*it, c.settings[i].time, err)) ctx.Error(at + "/time: " + err);
      } else if (k == "target") {
        if (!it->is_string()) {
          ctx.Error(at + "/target: expected a node path");
          continue;
        }
        // Captures a handle and an index, not a pointer to the shot, so a destroyed component or a
        // shorter list is ignored.
        vehicle_templates::LinkLater<engine::Transform>(ctx, it->get<std::string>(), [self, i](engine::Transform* t) {
          if (BossIntroSettings* s = self.Get(); s && i < s->settings.size()) s->settings[i].target = t;
        });
      } else {
        ctx.Error(at + ": unknown key '" + k + "'");
      }
    }
  }
}

}  // namespace

void BossIntroSettings::Register() {
  engine::ComponentRegistry::Register<BossIntroSettings>("BossIntroSettings").Property("settings", ReadShots);
}
