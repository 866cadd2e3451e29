// A scene or template property that names a list of nodes of the same tree by path
// (from the tree's root), read into a std::vector<Handle<U>> member once the whole tree
// exists. A path that names no node, or a node without a U, is a problem with its path.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/templates.h"

namespace battle_content {

template <typename T, typename U>
void NodeList(engine::ComponentType<T>& type, const std::string& name, std::vector<engine::Handle<U>> T::*member) {
  type.Property(name, [member](T& owner, const nlohmann::json& j, engine::PropertyContext& ctx) {
    if (!j.is_array()) {
      ctx.Error("expected an array of node paths, found " + engine::JsonKind(j));
      return;
    }
    (owner.*member).assign(j.size(), {});
    engine::Handle<T> self(&owner);
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_string()) {
        ctx.Error("item " + std::to_string(i) + ": expected a node path, found " + engine::JsonKind(j[i]));
        continue;
      }
      std::string path = j[i].get<std::string>(), file = ctx.file, at = engine::JsonPath(ctx.path, i);
      engine::GameObject* root = &ctx.root;
      auto* problems = &ctx.problems;
      ctx.links.push_back([self, member, i, path, file, at, root, problems] {
        T* target = self.Get();
        if (!target) return;
        std::vector<std::function<void()>> none;
        engine::PropertyContext lookup{file, at, *root, *root, *problems, none};
        engine::GameObject* node = lookup.FindNode(path);
        U* found = node ? node->GetComponent<U>() : nullptr;
        if (!found) problems->push_back({file, at, "no node with the expected component at path '" + path + "'"});
        else if (i < (target->*member).size()) (target->*member)[i] = found;
      });
    }
  });
}

}  // namespace battle_content
