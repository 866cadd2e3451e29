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

#include <nlohmann/json.hpp>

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

// Resolves one path into target after the tree is built; problems go to the context's list.
template <typename U>
void LinkLater(engine::PropertyContext& ctx, const std::string& fullPath, std::function<void(U*)> assign) {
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
  std::string file = ctx.file;
  std::string at = ctx.path;
  engine::GameObject* root = &ctx.root;
  auto* problems = &ctx.problems;
  engine::Handle<engine::GameObject> self(&ctx.self);
  ctx.links.push_back([=]() {
    if (!self) return;
    std::vector<std::function<void()>> none;
    engine::PropertyContext lookup{file, at, *root, *root, *problems, none};
    engine::GameObject* node = lookup.FindNode(nodePath);
    if (!node) {
      problems->push_back({file, at, "no node at path '" + nodePath + "'"});
      return;
    }
    U* found = Resolve<U>(*node, index);
    if (!found) {
      problems->push_back({file, at, "node '" + fullPath + "' has no component of the expected type"});
      return;
    }
    assign(found);
  });
}

// One node path into a Handle<U> member (of T or of a base of T).
template <typename T, typename B, typename U>
void Link(engine::ComponentType<T>& type, const std::string& name, engine::Handle<U> B::*member) {
  type.Property(name, [member](T& c, const nlohmann::json& j, engine::PropertyContext& ctx) {
    if (!j.is_string()) {
      ctx.Error("expected a node path, found " + engine::JsonKind(j));
      return;
    }
    engine::Handle<T> self(&c);
    LinkLater<U>(ctx, j.get<std::string>(), [self, member](U* found) {
      if (T* t = self.Get()) t->*member = engine::Handle<U>(found);
    });
  });
}

// An array of node paths into a std::vector<Handle<U>> member, in order.
template <typename T, typename B, typename U>
void LinkList(engine::ComponentType<T>& type, const std::string& name,
              std::vector<engine::Handle<U>> B::*member) {
  type.Property(name, [member](T& c, const nlohmann::json& j, engine::PropertyContext& ctx) {
    if (!j.is_array()) {
      ctx.Error("expected an array of node paths, found " + engine::JsonKind(j));
      return;
    }
    (c.*member).assign(j.size(), engine::Handle<U>());
    engine::Handle<T> self(&c);
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_string()) {
        ctx.Error("item " + std::to_string(i) + ": expected a node path, found " + engine::JsonKind(j[i]));
        continue;
      }
      LinkLater<U>(ctx, j[i].get<std::string>(), [self, member, i](U* found) {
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
