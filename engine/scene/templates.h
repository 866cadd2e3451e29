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
//
// The files are held by the engine's content registry (TemplateFiles, SceneFiles);
// its link pass checks every template name and every name a component property gives
// other content (a property registered with a RefKind).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/content.h"
#include "engine/content/content_folder.h"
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
  // Whether a name of other content resolves in the running engine's content; a
  // problem when it does not.
  bool CheckName(RefKind kind, const std::string& name);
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
// The size of a JSON array (false when j is not one) and one of its items; they let the
// templates here read JSON without the whole JSON header.
bool JsonArraySize(const nlohmann::json& j, size_t& size);
const nlohmann::json& JsonItem(const nlohmann::json& j, size_t index);
// The text of a JSON text value, or nullptr; and any value written out.
const std::string* JsonText(const nlohmann::json& j);
std::string JsonDump(const nlohmann::json& j);

template <typename V>
bool ReadValue(const nlohmann::json& j, std::vector<V>& out, std::string& err) {
  size_t size = 0;
  if (!JsonArraySize(j, size)) {
    err = "expected an array";
    return false;
  }
  out.clear();
  for (size_t i = 0; i < size; ++i) {
    V v{};
    if (!ReadValue(JsonItem(j, i), v, err)) {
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
  const std::string* text = JsonText(j);
  auto it = text ? names.find(*text) : names.end();
  if (it == names.end()) {
    std::string list;
    for (auto& [n, v] : names) list += (list.empty() ? "" : ", ") + n;
    ctx.Error("expected one of " + list + ", found " + JsonDump(j));
    return false;
  }
  out = it->second;
  return true;
}

// Finds the names of other content in one property value (for the link pass).
using NameCollector = std::function<void(const nlohmann::json& value, const std::string& path, const ReferenceSink& sink)>;
// The collector of a value that is a name of `kind`, or a list of such names ("" is unset).
NameCollector NamesOf(RefKind kind);

struct ComponentTypeInfo {
  using Setter = std::function<void(Component&, const nlohmann::json&, PropertyContext&)>;
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::map<std::string, Setter> properties;
  std::map<std::string, NameCollector> references;  // properties that name other content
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
        const std::string* text = JsonText(j);
        if (!text) {
          ctx.Error("expected a node path, found " + JsonKind(j));
          return;
        }
        std::string nodePath = *text;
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

  // A property that names other content of `kind`: a text member (or a list of texts
  // for a vector member), "" for none. Each name must resolve.
  template <typename V>
  ComponentType& Field(const std::string& name, V T::*member, RefKind kind) {
    static_assert(std::is_same_v<V, std::string> || std::is_same_v<V, std::vector<std::string>>,
                  "a name property is a text or a list of texts");
    info_.properties[name] = [member, kind](Component& c, const nlohmann::json& j, PropertyContext& ctx) {
      std::string err;
      V value{};
      if (!ReadValue(j, value, err)) {
        ctx.Error(err);
        return;
      }
      bool ok = true;
      if constexpr (std::is_same_v<V, std::string>) {
        ok = value.empty() || ctx.CheckName(kind, value);
      } else {
        for (const std::string& n : value) ok = (n.empty() || ctx.CheckName(kind, n)) && ok;
      }
      if (ok) static_cast<T&>(c).*member = std::move(value);
    };
    info_.references[name] = NamesOf(kind);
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
  // The same for a value that is a name of other content (or a list of names) of `kind`.
  ComponentType& Property(const std::string& name, std::function<void(T&, const nlohmann::json&, PropertyContext&)> fn,
                          RefKind kind) {
    return Property(name, std::move(fn), NamesOf(kind));
  }
  // The same for a value holding names deeper inside; `names` finds them.
  ComponentType& Property(const std::string& name, std::function<void(T&, const nlohmann::json&, PropertyContext&)> fn,
                          NameCollector names) {
    Property(name, std::move(fn));
    info_.references[name] = std::move(names);
    return *this;
  }

  // The same type's properties seen as those of its base class B: the properties B
  // declares are then written once, for B, and serve every type built on it.
  template <typename B>
  ComponentType<B> As() {
    static_assert(std::is_base_of_v<B, T> && std::is_base_of_v<Component, B>, "B is a component base of T");
    return ComponentType<B>(info_);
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
    info.references.clear();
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

// The template files of one content registry (data/templates/<name>.json), as read;
// each is checked by building it (Check) and built on demand by Templates::Instantiate.
class TemplateFiles : public ContentKind {
 public:
  TemplateFiles();
  ~TemplateFiles() override;
  void Load(const ContentFolder& folder, std::vector<ContentProblem>& problems) override;
  void CollectReferences(std::vector<ContentReference>& out) const override;
  bool Provides(RefKind kind) const override { return kind == RefKind::Template; }
  bool Has(RefKind, std::string_view name) const override;
  void Check(std::vector<ContentProblem>& problems) override;

  // The file's tree, or nullptr when there is no such file (or it did not parse).
  const nlohmann::json* Find(const std::string& name) const;
  // Why a template's file did not parse, or nullptr.
  const std::string* Unreadable(const std::string& name) const;
  std::vector<std::string> Names() const;
  static std::string FileOf(const std::string& name) { return "templates/" + name + ".json"; }

 private:
  struct Files;
  std::unique_ptr<Files> files_;
};

// The scene files of one content registry (data/scenes/<name>.json):
//   { "objects": [ node, ... ] }
class SceneFiles : public ContentKind {
 public:
  SceneFiles();
  ~SceneFiles() override;
  void Load(const ContentFolder& folder, std::vector<ContentProblem>& problems) override;
  void CollectReferences(std::vector<ContentReference>& out) const override;
  bool Provides(RefKind kind) const override { return kind == RefKind::Scene; }
  bool Has(RefKind, std::string_view name) const override;
  void Check(std::vector<ContentProblem>& problems) override;

  // The scene's objects, or nullptr when there is no usable file (why: the problem).
  const nlohmann::json* Objects(const std::string& name, std::string& why) const;
  static std::string FileOf(const std::string& name) { return "scenes/" + name + ".json"; }

 private:
  struct Files;
  std::unique_ptr<Files> files_;
};

// Walks a node tree of a template, scene or screen file for the names it gives other
// content: "template" names (when templatesAreFiles) and the properties a component
// type registered with a RefKind.
void CollectNodeReferences(const nlohmann::json& node, const std::string& file, const std::string& path,
                           bool templatesAreFiles, std::vector<ContentReference>& out);

class Templates {
 public:
  // Builds the template under parent (nullptr: the root of the active scene). On any
  // problem logs each one and returns nullptr, leaving nothing behind.
  static GameObject* Instantiate(const std::string& name, Transform* parent = nullptr);
  static GameObject* Instantiate(const std::string& name, Transform* parent, Vec3 worldPosition,
                                 float worldRotation);
  // Builds count trees of the template now (an object made by code: none), inactive and
  // kept in near's scene; the next Instantiates of that name under a parent in that scene
  // take them in turn, placed and started as a tree built then would be. For what a
  // battle's waves and bosses will make, built under its loading screen. Trees still
  // waiting go with the scene (ahead of another scene's, they are dropped).
  static void BuildAhead(const std::string& name, Transform& near, int count = 1);
  // How many trees of the template wait, built ahead.
  static int BuiltAheadCount(const std::string& name);
  // A template made by code instead of a file.
  static void RegisterBuilder(const std::string& name, std::function<void(GameObject& root)> builder);
  static bool Exists(const std::string& name);
  // The position a template's root node gives itself ((0, 0, 0) when it gives none or
  // the template is unknown or made by code).
  static Vec3 RootPosition(const std::string& name);
  // Every sprite the named templates' trees name, with those of the templates they name
  // in turn, as the running engine's content links them (a template made by code names
  // none); each name once.
  static std::vector<std::string> SpritesOf(const std::vector<std::string>& templates);

  // Builds one node tree (the root inactive until the caller activates it) and collects
  // problems. Used by scenes and the screen loader.
  static GameObject* BuildTree(const nlohmann::json& node, Transform* parent, const std::string& file,
                               const std::string& path, std::vector<ContentProblem>& problems);
  // Checks every template file of the running engine's content by building it
  // inactive and throwing it away.
  static void Validate(std::vector<ContentProblem>& problems);
};

bool SceneFileExists(const std::string& name);
bool BuildSceneFromData(Scene& scene, std::string& error);

}  // namespace engine
