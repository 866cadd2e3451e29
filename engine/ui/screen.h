// Screens: UI node trees in data/ui/<name>.json.
//
//   { "root": node,
//     "templates": { "row": node, ... } }     // repeated parts, made on demand
//   node: { "name": "PlayButton", "active": true,
//           "rect": { "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0.5],
//                     "size": [200, 80], "position": [0, 40], "scale": 1, "rotation": 0 },
//           "components": [ { "type": "Image", "color": "#ff8800" }, ... ],
//           "children": [ node, ... ],
//           "template": "row" }               // a copy of a template of this file,
//                                              // with this node's keys on top
// Every node gets a RectTransform. Component types and properties come from the
// ComponentRegistry; a missing type, property, node or template is a problem named by
// file and JSON path, every problem of a file is collected, and nothing is built.
//
// The files are held by the engine's content registry (ScreenFiles), which checks the
// names their properties give other content.
//
// A screen's class binds its named nodes once, when it loads:
//   NodeBinder b(*root, "ui/garage.json");
//   b.Bind(playButton, "Bottom/PlayButton").Bind(title, "Top/Title");
//   if (!b.Finish()) ...   // each missing node or component logged with its path
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/content.h"
#include "engine/scene/game_object.h"

namespace engine {

// The screen files of one content registry, as read (each checked by building it).
class ScreenFiles : public ContentKind {
 public:
  ScreenFiles();
  ~ScreenFiles() override;
  void Load(const ContentFolder& folder, std::vector<ContentProblem>& problems) override;
  void CollectReferences(std::vector<ContentReference>& out) const override;
  bool Provides(RefKind kind) const override { return kind == RefKind::Screen; }
  bool Has(RefKind, std::string_view name) const override;
  void Check(std::vector<ContentProblem>& problems) override;

  // The screen's document, or nullptr (why: the first problem of its file).
  const nlohmann::json* Find(const std::string& name, ContentProblem& why) const;
  std::vector<std::string> Names() const;
  static std::string FileOf(const std::string& name) { return "ui/" + name + ".json"; }

  // The roots of the screens built by UiScreens::Load that are still alive, oldest first.
  std::vector<GameObject*> LoadedRoots() const;
  void AddLoadedRoot(GameObject& root);

 private:
  struct File;
  std::map<std::string, File, std::less<>> files_;
  mutable std::vector<Handle<GameObject>> loadedRoots_;
};

class UiScreens {
 public:
  // Builds screen `name` under parent (nullptr: the active scene's root). Problems are
  // logged (and added to problems when given); nullptr when there were any.
  static GameObject* Load(const std::string& name, Transform* parent = nullptr,
                          std::vector<ContentProblem>* problems = nullptr);
  // A copy of one of the screen's templates under parent (rows of a list).
  static GameObject* Instantiate(const std::string& screen, const std::string& templateName, Transform* parent);
  static bool Exists(const std::string& name);
  // The live roots of the screens Load built (not template copies), oldest first.
  static std::vector<GameObject*> LoadedRoots();
  // Builds every screen of the running engine's content and each of its templates,
  // then throws them away.
  static void Validate(std::vector<ContentProblem>& problems);
};

class NodeBinder {
 public:
  NodeBinder(GameObject& root, std::string file) : root_(root), file_(std::move(file)) {}

  // The node at a path of names below the root ("" is the root), and its component T
  // (or the node itself for T = GameObject).
  template <typename T>
  NodeBinder& Bind(Handle<T>& out, const std::string& path) {
    out = Get<T>(path);
    return *this;
  }
  template <typename T>
  T* Get(const std::string& path) {
    GameObject* g = Node(path);
    if (!g) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      return g;
    } else {
      T* c = g->GetComponent<T>();
      if (!c) problems_.push_back({file_, path, "node has no component of the expected type"});
      return c;
    }
  }
  // Logs every problem; true when there were none.
  bool Finish();
  const std::vector<ContentProblem>& problems() const { return problems_; }

 private:
  GameObject* Node(const std::string& path);
  GameObject& root_;
  std::string file_;
  std::vector<ContentProblem> problems_;
};

}  // namespace engine
