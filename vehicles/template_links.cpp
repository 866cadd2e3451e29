/*
 * Splits a path such as "chassis#2" into node path "chassis" and index 2 at once, but queues the
 * node search in ctx.links for later. A malformed index is reported immediately, a failed search
 * when the link runs.
 */
#include "vehicles/template_links.h"

namespace vehicle_templates {

void LinkNodeLater(engine::PropertyContext& ctx, const std::string& fullPath,
                   std::function<bool(engine::GameObject& node, int index)> found) {
  std::string nodePath = fullPath;
  int index = 0;
  if (size_t hash = fullPath.rfind('#'); hash != std::string::npos) {
    nodePath = fullPath.substr(0, hash);
    try {
      index = std::stoi(fullPath.substr(hash + 1));
    } catch (...) {
      ctx.Error("'" + fullPath + "': expected a component index after '#'");
      return;
    }
  }
  // The link runs after this call returns, so it captures copies of the strings and a handle to
  // the owner; if that object is gone by then, the link does nothing.
  std::string file = ctx.file;
  std::string at = ctx.path;
  engine::GameObject* root = &ctx.root;
  auto* problems = &ctx.problems;
  engine::Handle<engine::GameObject> self(&ctx.self);
  ctx.links.push_back([=, found = std::move(found)]() {
    if (!self) return;
    std::vector<std::function<void()>> none;
    engine::PropertyContext lookup{file, at, *root, *root, *problems, none};
    engine::GameObject* node = lookup.FindNode(nodePath);
    if (!node) {
      problems->push_back({file, at, "no node at path '" + nodePath + "'"});
      return;
    }
    if (!found(*node, index))
      problems->push_back({file, at, "node '" + fullPath + "' has no component of the expected type"});
  });
}

}  // namespace vehicle_templates
