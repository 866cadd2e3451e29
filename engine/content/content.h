// The content registry: every kind of content the engine and the game read from the
// content folder (templates, scenes, screens, sprite recipes, clip recipes, the mixer,
// animations, term tables, physics settings, and the kinds the game adds: its
// settings, sound table and catalogue), owned by the engine instance and loaded
// explicitly from the folder it is given:
//
//   engine.content().Add<GameSettings>();          // the game's kinds, before loading
//   engine.content().Load(ContentFolder::Find(argv0));
//   const SpriteLibrary& art = engine.content().Get<SpriteLibrary>();
//
// Each kind reads its files with one schema, the same one --validate-content runs, so
// loading and validating cannot disagree. After every kind has read its files the link
// pass resolves, once, each name one content file gives another (a template, sprite,
// sound, clip, animation, screen, scene or term); a name that resolves to nothing is a
// problem at the file and JSON path that wrote it. A name that an allowance list
// covers (content its authors have yet to add) is kept apart, reported but not failed.
//
// Nothing is shared between engines: a test engine loads its own registry.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/content/content_folder.h"
#include "engine/content/content_problem.h"

namespace engine {

// What a name in one content file stands for.
enum class RefKind { Template, Sprite, Sound, Clip, Animation, Screen, Scene, Term };
// "template", "sprite", "sound", "clip", "animation", "screen", "scene", "term".
std::string_view RefKindName(RefKind kind);
// The one wording of a name that resolves to nothing: "no sprite named 'x'".
std::string DanglingMessage(RefKind kind, std::string_view name);

// One name that content gives other content, and where it is written.
struct ContentReference {
  RefKind kind = RefKind::Template;
  std::string name;
  std::string file;
  std::string path;
  // The allowance list that lets this name stay unresolved without failing
  // validation ("" for none).
  std::string allowance;
};

// Receives each name found while a kind walks its files: its kind, the name, and the
// JSON path that wrote it.
using ReferenceSink = std::function<void(RefKind kind, const std::string& name, const std::string& path)>;

class Content;

// One kind of content: reads its files, names the references it holds, answers for
// the names it provides, and checks what reading alone cannot (building every tree).
class ContentKind {
 public:
  virtual ~ContentKind() = default;
  // Reads this kind's files, forgetting what it held; every problem with its path.
  virtual void Load(const ContentFolder& folder, std::vector<ContentProblem>& problems) = 0;
  // Every name of other content that this kind's files use.
  virtual void CollectReferences(std::vector<ContentReference>& /*out*/) const {}
  // Whether names of this kind are this content's to answer.
  virtual bool Provides(RefKind /*kind*/) const { return false; }
  virtual bool Has(RefKind /*kind*/, std::string_view /*name*/) const { return false; }
  // The checks --validate-content adds to reading (they may need a running engine).
  virtual void Check(std::vector<ContentProblem>& /*problems*/) {}
};

class Content {
 public:
  Content();
  ~Content();
  Content(const Content&) = delete;
  Content& operator=(const Content&) = delete;

  // The registry of the current engine; nullptr when no engine runs.
  static Content* Current();

  // Adds a kind (replacing one of the same type) and returns it. A kind added after
  // Load reads its files at once.
  template <typename K, typename... Args>
  K& Add(Args&&... args) {
    auto kind = std::make_unique<K>(std::forward<Args>(args)...);
    K& k = *kind;
    AddKind(typeid(K), std::move(kind));
    return k;
  }
  template <typename K>
  K* Find() const {
    return static_cast<K*>(FindKind(typeid(K)));
  }
  // The kind, added (empty, or read from the folder once loaded) when missing.
  template <typename K>
  K& Get() {
    if (K* k = Find<K>()) return *k;
    return Add<K>();
  }

  // Reads every kind from the folder, then links. Each problem is kept, and logged as
  // an error unless logProblems is false (a caller that reports them itself); true
  // when there was none.
  bool Load(const ContentFolder& folder, bool logProblems = true);
  bool loaded() const { return loaded_; }
  const ContentFolder& folder() const { return folder_; }
  // The problems of reading and linking.
  const std::vector<ContentProblem>& problems() const { return problems_; }
  // Every reference found by the last link pass.
  const std::vector<ContentReference>& references() const { return references_; }
  // The references that resolve to nothing but are covered by an allowance list.
  const std::vector<ContentReference>& awaiting() const { return awaiting_; }

  // Whether a name of that kind resolves (false when no kind provides such names).
  bool Has(RefKind kind, std::string_view name) const;

  // What --validate-content reports: the problems of reading and linking, then each
  // kind's own checks, each problem once.
  std::vector<ContentProblem> Validate();

 private:
  void AddKind(std::type_index type, std::unique_ptr<ContentKind> kind);
  ContentKind* FindKind(std::type_index type) const;
  void Link();

  std::vector<std::pair<std::type_index, std::unique_ptr<ContentKind>>> kinds_;
  ContentFolder folder_;
  bool loaded_ = false;
  std::vector<ContentProblem> readProblems_;
  std::vector<ContentProblem> problems_;  // reading, then linking
  std::vector<ContentReference> references_;
  std::vector<ContentReference> awaiting_;
};

}  // namespace engine
