// Object templates: JSON node trees in data/templates/<name>.json, instantiated under a
// parent. A node is
//   { "name": "Tank", "active": true, "layer": "PlayerTank",
//     "position": [x, y] or [x, y, z], "rotation": degrees or [x, y, z],
//     "scale": s or [x, y] or [x, y, z],
//     "components": [ { "type": "Sprite", "sprite": "tank_body", ... } ],
//     "children": [ node, ... ],
//     "template": "other" }   // this node is an instance of another template, with the
//                             // keys above as overrides and additions
// Component types and their properties come from the ComponentRegistry, one schema per
// type. An unknown key, type or property, or a value of the wrong kind, is a problem
// named by file and node path; instantiation collects every problem and then fails.
// Awake and OnEnable run once the whole tree exists and every property is set.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/scene/game_object.h"

namespace engine {

class Scene;

// What a property setter may use while a template is being built.
struct PropertyContext {
  const std::string& file;
  std::string path;
  GameObject& self;
  GameObject& root;
  std::vector<ContentProblem>& problems;
  std::vector<std::function<void()>>& links;  // run after the whole tree exists

  void Error(const std::string& message) { problems.push_back({file, path, message}); }
  // A node by a path of names from the template root ("" is the root itself).
  GameObject* FindNode(const std::string& nodePath) const;
};

// Conversions from JSON for property values. Each returns false with a reason.
bool ReadValue(const nlohmann::json& j, bool& out, std::string& err);
bool ReadValue(const nlohmann::json& j, int& out, std::string& err);
bool ReadValue(const nlohmann::json& j, float& out, std::string& err);
bool ReadValue(const nlohmann::json& j, double& out, std::string& err);
bool ReadValue(const nlohmann::json& j, std::string& out, std::string& err);
bool ReadValue(const nlohmann::json& j, Vec2& out, std::string& err);
bool ReadValue(const nlohmann::json& j, Vec3& out, std::string& err);
bool ReadValue(const nlohmann::json& j, Color& out, std::string& err);  // "#RRGGBB[AA]" or [r,g,b,a]
bool ReadValue(const nlohmann::json& j, AnimationCurve& out, std::string& err);
template <typename E, typename = std::enable_if_t<std::is_enum_v<E>>>
bool ReadValue(const nlohmann::json& j, E& out, std::string& err) {
  int v;
  if (!ReadValue(j, v, err)) return false;
  out = static_cast<E>(v);
  return true;
}
template <typename V>
bool ReadValue(const nlohmann::json& j, std::vector<V>& out, std::string& err) {
  if (!j.is_array()) {
    err = "expected an array";
    return false;
  }
  out.clear();
  for (size_t i = 0; i < j.size(); ++i) {
    V v{};
    if (!ReadValue(j[i], v, err)) {
      err = "item " + std::to_string(i) + ": " + err;
      return false;
    }
    out.push_back(std::move(v));
  }
  return true;
}
std::string JsonKind(const nlohmann::json& j);

// An enum written by name; an unknown name is a problem listing the names it could be.
template <typename E>
bool ReadEnum(const nlohmann::json& j, const std::map<std::string, E>& names, E& out, PropertyContext& ctx) {
  auto it = j.is_string() ? names.find(j.get<std::string>()) : names.end();
  if (it == names.end()) {
    std::string list;
    for (auto& [n, v] : names) list += (list.empty() ? "" : ", ") + n;
    ctx.Error("expected one of " + list + ", found " + j.dump());
    return false;
  }
  out = it->second;
  return true;
}

struct ComponentTypeInfo {
  using Setter = std::function<void(Component&, const nlohmann::json&, PropertyContext&)>;
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::map<std::string, Setter> properties;
};

template <typename T> struct IsHandle : std::false_type {};
template <typename U> struct IsHandle<Handle<U>> : std::true_type { using Target = U; };

template <typename T>
class ComponentType {
 public:
  explicit ComponentType(ComponentTypeInfo& info) : info_(info) {}

  // A property stored straight into a member. Handle<U> members take a node path and
  // resolve once the tree exists (to the node itself, its transform, or its component U).
  template <typename V>
  ComponentType& Field(const std::string& name, V T::*member) {
    info_.properties[name] = [member](Component& c, const nlohmann::json& j, PropertyContext& ctx) {
      T& t = static_cast<T&>(c);
      if constexpr (IsHandle<V>::value) {
        using U = typename IsHandle<V>::Target;
        if (!j.is_string()) {
          ctx.Error("expected a node path, found " + JsonKind(j));
          return;
        }
        std::string nodePath = j.get<std::string>();
        Handle<T> self(&t);
        const std::string& file = ctx.file;
        std::string at = ctx.path;
        GameObject* root = &ctx.root;
        auto* problems = &ctx.problems;
        ctx.links.push_back([self, member, nodePath, file, at, root, problems]() {
          T* target = self.Get();
          if (!target) return;
          std::vector<std::function<void()>> none;
          PropertyContext lookup{file, at, *root, *root, *problems, none};
          GameObject* node = lookup.FindNode(nodePath);
          if (!node) {
            problems->push_back({file, at, "no node at path '" + nodePath + "'"});
            return;
          }
          if constexpr (std::is_same_v<U, GameObject>) {
            target->*member = Handle<GameObject>(node);
          } else if constexpr (std::is_same_v<U, Transform>) {
            target->*member = Handle<Transform>(&node->transform());
          } else {
            U* comp = node->GetComponent<U>();
            if (!comp) {
              problems->push_back({file, at, "node '" + nodePath + "' has no component of the expected type"});
              return;
            }
            target->*member = Handle<U>(comp);
          }
        });
      } else {
        std::string err;
        V value{};
        if (!ReadValue(j, value, err)) {
          ctx.Error(err);
          return;
        }
        t.*member = std::move(value);
      }
    };
    return *this;
  }

  // A property with its own reader (enums by name, nested records, side effects).
  ComponentType& Property(const std::string& name,
                          std::function<void(T&, const nlohmann::json&, PropertyContext&)> fn) {
    info_.properties[name] = [fn = std::move(fn)](Component& c, const nlohmann::json& j, PropertyContext& ctx) {
      fn(static_cast<T&>(c), j, ctx);
    };
    return *this;
  }

  // A property read as V and handed to a setter (members the component must know of).
  template <typename V>
  ComponentType& Setter(const std::string& name, void (T::*set)(V)) {
    return Property(name, [set](T& c, const nlohmann::json& j, PropertyContext& ctx) {
      std::remove_cvref_t<V> v{};
      std::string err;
      if (ReadValue(j, v, err)) (c.*set)(v);
      else ctx.Error(err);
    });
  }

 private:
  ComponentTypeInfo& info_;
};

class ComponentRegistry {
 public:
  // Registering a name again replaces it (every test may register its own types).
  template <typename T>
  static ComponentType<T> Register(const std::string& name) {
    ComponentTypeInfo& info = Slot(name);
    info.name = name;
    info.create = [] { return std::make_unique<T>(); };
    info.properties.clear();
    return ComponentType<T>(info);
  }
  static const ComponentTypeInfo* Find(const std::string& name);

 private:
  static ComponentTypeInfo& Slot(const std::string& name);
};

// One component node of a template or screen file: checks its shape and type, makes the
// component (or takes `existing`), and applies every property through the registry.
// Problems go to problems with their paths; returns the component or nullptr.
Component* BuildComponent(GameObject& g, const nlohmann::json& c, const std::string& file, const std::string& path,
                          GameObject& root, std::vector<ContentProblem>& problems,
                          std::vector<std::function<void()>>& links,
                          const std::function<Component*(const std::string& type)>& existing = nullptr);

class Templates {
 public:
  // Builds the template under parent (nullptr: the root of the active scene). On any
  // problem logs each one and returns nullptr, leaving nothing behind.
  static GameObject* Instantiate(const std::string& name, Transform* parent = nullptr);
  static GameObject* Instantiate(const std::string& name, Transform* parent, Vec3 worldPosition,
                                 float worldRotation);
  // A template made by code instead of a file.
  static void RegisterBuilder(const std::string& name, std::function<void(GameObject& root)> builder);
  static bool Exists(const std::string& name);
  static void ClearCache();

  // Builds one node tree (the root inactive until the caller activates it) and collects
  // problems. Used by scenes and the screen loader.
  static GameObject* BuildTree(const nlohmann::json& node, Transform* parent, const std::string& file,
                               const std::string& path, std::vector<ContentProblem>& problems);
  // Checks every template file by building it inactive and throwing it away.
  static void Validate(std::vector<ContentProblem>& problems);
};

bool SceneFileExists(const std::string& name);
bool BuildSceneFromData(Scene& scene, std::string& error);
void ValidateSceneFiles(std::vector<ContentProblem>& problems);
// Adds the template and scene validators to Content.
void RegisterEngineContent();

}  // namespace engine
