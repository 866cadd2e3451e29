// A screen-file property that is a list of node paths, each resolved to a component of
// one type once the tree exists; a missing node or component is a problem of the file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/templates.h"

namespace garage_ui {

// Reads the paths of j; for each, once linked, set(owner, index, component).
template <typename Owner, typename Item>
void LinkNodeList(Owner& owner, const nlohmann::json& j, engine::PropertyContext& ctx, size_t expected,
                  std::function<void(Owner&, size_t, Item*)> set) {
  size_t size = 0;
  if (!engine::JsonArraySize(j, size) || (expected > 0 && size != expected))
    return ctx.Error(expected > 0 ? "expected " + std::to_string(expected) + " node paths" : "expected node paths");
  engine::Handle<Owner> self(&owner);
  for (size_t k = 0; k < size; ++k) {
    const std::string* path = engine::JsonText(engine::JsonItem(j, k));
    if (!path) return ctx.Error("item " + std::to_string(k) + " is not a node path");
    std::string nodePath = *path, file = ctx.file, at = ctx.path;
    engine::GameObject* root = &ctx.root;
    auto* problems = &ctx.problems;
    ctx.links.push_back([self, k, nodePath, file, at, root, problems, set] {
      Owner* target = self.Get();
      if (!target) return;
      std::vector<std::function<void()>> none;
      engine::PropertyContext lookup{file, at, *root, *root, *problems, none};
      engine::GameObject* node = lookup.FindNode(nodePath);
      Item* item = node ? node->GetComponent<Item>() : nullptr;
      if (!item) problems->push_back({file, at, "no matching component at '" + nodePath + "'"});
      else set(*target, k, item);
    });
  }
}

}  // namespace garage_ui
