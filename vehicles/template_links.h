// Template properties that name other nodes of the same template: a node path (from the
// template root, "" for the root itself) for one object, transform or component, or an
// array of paths for a list of them. A path may end in "#i" to take the i-th component of
// the type on that node (a chassis carries one wheel joint per wheel). Paths are resolved once the whole tree exists; a path that names no
// node, or a node without the expected component, is a problem with its path.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"
#include "engine/scene/transform.h"

namespace vehicle_templates {

// The thing of type U that a node stands for; index picks among several components.
template <typename U>
U* Resolve(engine::GameObject& node, int index) {
  if constexpr (std::is_same_v<U, engine::GameObject>) return &node;
  else if constexpr (std::is_same_v<U, engine::Transform>) return &node.transform();
  else {
    auto all = node.template GetComponents<U>();
    return index >= 0 && index < static_cast<int>(all.size()) ? all[static_cast<size_t>(index)] : nullptr;
  }
}

// Hands the node a path names, with the "#i" index (0 without one), to `found` after the
// tree is built; false from `found` means the node lacks the expected component. Both
// problems go to the context's list.
void LinkNodeLater(engine::PropertyContext& ctx, const std::string& fullPath,
                   std::function<bool(engine::GameObject& node, int index)> found);

// Resolves one path into target after the tree is built; problems go to the context's list.
template <typename U>
void LinkLater(engine::PropertyContext& ctx, const std::string& fullPath, std::function<void(U*)> assign) {
  LinkNodeLater(ctx, fullPath, [assign = std::move(assign)](engine::GameObject& node, int index) {
    U* found = Resolve<U>(node, index);
    if (found) assign(found);
    return found != nullptr;
  });
}

// One node path into a Handle<U> member (of T or of a base of T).
template <typename T, typename B, typename U>
void Link(engine::ComponentType<T>& type, const std::string& name, engine::Handle<U> B::*member) {
  type.Property(name, [member](T& c, const nlohmann::json& j, engine::PropertyContext& ctx) {
    const std::string* path = engine::JsonText(j);
    if (!path) {
      ctx.Error("expected a node path, found " + engine::JsonKind(j));
      return;
    }
    engine::Handle<T> self(&c);
    LinkLater<U>(ctx, *path, [self, member](U* found) {
      if (T* t = self.Get()) t->*member = engine::Handle<U>(found);
    });
  });
}

// An array of node paths into a std::vector<Handle<U>> member, in order.
template <typename T, typename B, typename U>
void LinkList(engine::ComponentType<T>& type, const std::string& name,
              std::vector<engine::Handle<U>> B::*member) {
  type.Property(name, [member](T& c, const nlohmann::json& j, engine::PropertyContext& ctx) {
    size_t size = 0;
    if (!engine::JsonArraySize(j, size)) {
      ctx.Error("expected an array of node paths, found " + engine::JsonKind(j));
      return;
    }
    (c.*member).assign(size, engine::Handle<U>());
    engine::Handle<T> self(&c);
    for (size_t i = 0; i < size; ++i) {
      const nlohmann::json& item = engine::JsonItem(j, i);
      const std::string* path = engine::JsonText(item);
      if (!path) {
        ctx.Error("item " + std::to_string(i) + ": expected a node path, found " + engine::JsonKind(item));
        continue;
      }
      LinkLater<U>(ctx, *path, [self, member, i](U* found) {
        if (T* t = self.Get(); t && i < (t->*member).size()) (t->*member)[i] = engine::Handle<U>(found);
      });
    }
  });
}

// A plain value (of T or of a base of T) read with the engine's value readers.
template <typename T, typename B, typename V>
void Value(engine::ComponentType<T>& type, const std::string& name, V B::*member) {
  type.Property(name, [member](T& c, const nlohmann::json& j, engine::PropertyContext& ctx) {
    std::string err;
    V v{};
    if (engine::ReadValue(j, v, err)) c.*member = std::move(v);
    else ctx.Error(err);
  });
}

}  // namespace vehicle_templates
