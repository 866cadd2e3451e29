// Scene and template properties that name nodes of the same tree by path (from the
// tree's root), resolved once the whole tree exists: ResolveNodeLater for one node as a
// U (a GameObject is the node itself, a Transform its transform, else its component U),
// and NodeList for a list read into a std::vector<Handle<U>> member. A path that names
// no node, or a node without a U, is a problem with its path.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/templates.h"

namespace battle_content {

template <typename U>
U* NodeAs(engine::GameObject* node) {
  if (!node) return nullptr;
  if constexpr (std::is_same_v<U, engine::GameObject>) return node;
  else if constexpr (std::is_same_v<U, engine::Transform>) return &node->transform();
  else return node->GetComponent<U>();
}

// Calls `found` with the node at `path` once the tree exists; `at` is the JSON path the
// problem names when there is none.
template <typename U>
void ResolveNodeLater(engine::PropertyContext& ctx, std::string path, std::string at, std::function<void(U*)> found) {
  std::string file = ctx.file;
  engine::GameObject* root = &ctx.root;
  auto* problems = &ctx.problems;
  ctx.links.push_back([found = std::move(found), path = std::move(path), at = std::move(at), file, root, problems] {
    std::vector<std::function<void()>> none;
    engine::PropertyContext lookup{file, at, *root, *root, *problems, none};
    U* node = NodeAs<U>(lookup.FindNode(path));
    if (!node) problems->push_back({file, at, "no node with the expected component at path '" + path + "'"});
    else found(node);
  });
}

template <typename T, typename U>
void NodeList(engine::ComponentType<T>& type, const std::string& name, std::vector<engine::Handle<U>> T::*member) {
  type.Property(name, [member](T& owner, const nlohmann::json& j, engine::PropertyContext& ctx) {
    size_t size = 0;
    if (!engine::JsonArraySize(j, size)) {
      ctx.Error("expected an array of node paths, found " + engine::JsonKind(j));
      return;
    }
    (owner.*member).assign(size, {});
    engine::Handle<T> self(&owner);
    for (size_t i = 0; i < size; ++i) {
      const nlohmann::json& item = engine::JsonItem(j, i);
      const std::string* path = engine::JsonText(item);
      if (!path) {
        ctx.Error("item " + std::to_string(i) + ": expected a node path, found " + engine::JsonKind(item));
        continue;
      }
      ResolveNodeLater<U>(ctx, *path, engine::JsonPath(ctx.path, i), [self, member, i](U* found) {
        if (T* target = self.Get(); target && i < (target->*member).size()) (target->*member)[i] = found;
      });
    }
  });
}

}  // namespace battle_content
