/*
 * Builds trees of game objects from the screen files and holds those files once read.
 * ScreenFiles::Load parses each file and keeps its document together with the problems found in
 * it. Build finds a document by name and hands it to a ScreenBuilder, which creates the nodes
 * under an inactive root, gathers problems and deferred links, and in Finish either sets the
 * tree's active state or destroys it. UiScreens wraps this for loading, template copies and
 * validation, and reaches the files through the current Content, so without one nothing is built.
 * NodeBinder then finds nodes of a built tree by path.
 */
#include "engine/ui/screen.h"

#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/content/record_fields.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/scene/templates.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

constexpr int kMaxNesting = 16;

std::string FileOf(const std::string& name) { return ScreenFiles::FileOf(name); }

// Gives nullptr when there is no current Content; the callers turn that into a problem, an empty
// list, false or an early return.
ScreenFiles* CurrentFiles() {
  Content* c = Content::Current();
  return c ? &c->Get<ScreenFiles>() : nullptr;
}

const nlohmann::json* LoadFile(const std::string& name, ContentProblem& problem) {
  ScreenFiles* files = CurrentFiles();
  if (!files) {
    problem = {FileOf(name), "", "no engine is running"};
    return nullptr;
  }
  return files->Find(name, problem);
}

// The state of one build. file, doc and problems are references and must outlive it. links holds
// the work that has to wait until the whole tree exists, root is the first object created, and
// depth counts open template expansions, not levels of the tree.
struct ScreenBuilder {
  const std::string& file;
  const nlohmann::json& doc;
  std::vector<ContentProblem>& problems;
  std::vector<std::function<void()>> links;
  GameObject* root = nullptr;
  int depth = 0;

  void Error(const std::string& path, const std::string& msg) { problems.push_back({file, path, msg}); }

  // An absent key is no problem and leaves out untouched, so callers pass in the value they want
  // kept.
  template <typename V>
  void ReadInto(const nlohmann::json& rect, const char* key, V& out, const std::string& path) {
    auto it = rect.find(key);
    if (it == rect.end()) return;
    std::string err;
    if (!ReadValue(*it, out, err)) Error(JsonPath(path, key), err);
  }

  void Rect(const nlohmann::json& r, GameObject& g, const std::string& path) {
    if (!r.is_object()) {
      Error(path, "expected an object");
      return;
    }
    RecordReader reader(file, problems);
    RefuseUnknownKeys(reader, r, path,
                      {"anchorMin", "anchorMax", "anchor", "pivot", "size", "position", "scale", "rotation", "stretch"});
    auto* rt = g.GetComponent<RectTransform>();
    Vec2 anchor;
    // The shorthands "anchor" and "stretch" run before the single keys, so the single keys have
    // the last word: "anchor" [0.5, 0.5] with "anchorMax" [1, 0.5] ends with anchorMax at [1,
    // 0.5].
    if (r.contains("anchor")) {
      ReadInto(r, "anchor", anchor, path);
      rt->SetAnchors(anchor);
    }
    if (auto s = r.find("stretch"); s != r.end()) {
      if (!s->is_boolean()) Error(JsonPath(path, "stretch"), "expected true or false, found " + JsonKind(*s));
      else if (s->get<bool>()) rt->Stretch();
    }
    // Reads the present value, lets the key replace it and writes it back. An absent key therefore
    // keeps what a template, a shorthand or the default has set.
    auto field = [&](const char* key, Vec2 (RectTransform::*get)() const, void (RectTransform::*set)(Vec2)) {
      Vec2 v = (rt->*get)();
      ReadInto(r, key, v, path);
      (rt->*set)(v);
    };
    field("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin);
    field("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax);
    field("pivot", &RectTransform::pivot, &RectTransform::SetPivot);
    field("size", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta);
    field("position", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition);
    if (auto s = r.find("scale"); s != r.end()) {
      // One number scales x and y alike, so 2 gives (2, 2, 1); a pair sets them separately. z is 1
      // either way.
      if (s->is_number()) {
        float f = s->get<float>();
        g.transform().SetLocalScale({f, f, 1});
      } else {
        Vec2 v;
        std::string err;
        if (ReadValue(*s, v, err)) g.transform().SetLocalScale({v.x, v.y, 1});
        else Error(JsonPath(path, "scale"), err);
      }
    }
    if (auto a = r.find("rotation"); a != r.end()) {
      if (!a->is_number()) Error(JsonPath(path, "rotation"), "expected degrees, found " + JsonKind(*a));
      else g.transform().SetLocalRotation(a->get<float>());
    }
  }

  void AddComponent(GameObject& g, const nlohmann::json& c, const std::string& path) {
    // Every element already has its rect transform: a "RectTransform" entry sets it up.
    BuildComponent(g, c, file, path, *root, problems, links, [&g](const std::string& type) -> Component* {
      return type == "RectTransform" ? g.GetComponent<RectTransform>() : nullptr;
    });
  }

  // Builds node (merged over a template when it names one) under parent.
  GameObject* Node(const nlohmann::json& node, Transform* parent, const std::string& path) {
    if (!node.is_object()) {
      Error(path, "expected an object node, found " + JsonKind(node));
      return nullptr;
    }
    RecordReader reader(file, problems);
    RefuseUnknownKeys(reader, node, path, {"name", "active", "rect", "components", "children", "template"});
    GameObject* g = nullptr;
    if (auto t = node.find("template"); t != node.end()) {
      const nlohmann::json* tpl = Template(*t, JsonPath(path, "template"));
      if (!tpl) return nullptr;
      // depth stays raised for the whole expansion, children included, so a template whose child
      // names the same template is caught too: the seventeenth open expansion is refused. Without
      // the limit such a cycle would recurse until the stack ran out.
      if (++depth > kMaxNesting) {
        Error(JsonPath(path, "template"), "templates nest deeper than 16 (a cycle?)");
        --depth;
        return nullptr;
      }
      // The template is built as a node in its own right and the keys below are then applied to
      // the result, so this node's name and rect override the template's, while its components and
      // children are handled after the template's. The path restarts at the template, so an error
      // inside it points to where the template is written.
      g = Node(*tpl, parent, "/templates/" + t->get<std::string>());
      --depth;
      if (!g) return nullptr;
    } else {
      std::string name = "Node";
      if (auto n = node.find("name"); n != node.end() && n->is_string()) name = n->get<std::string>();
      g = GameObject::Create(name, parent);
      // Also holds when the outer node names a template: the innermost template node creates the
      // object, and that object becomes root.
      if (!root) {
        root = g;
        g->SetActive(false);  // no lifecycle until the whole tree exists
      }
      g->AddComponent<RectTransform>();
    }
    if (auto n = node.find("name"); n != node.end()) {
      if (n->is_string()) g->SetName(n->get<std::string>());
      else Error(JsonPath(path, "name"), "expected a text, found " + JsonKind(*n));
    }
    if (auto r = node.find("rect"); r != node.end()) Rect(*r, *g, JsonPath(path, "rect"));
    // The root's flag waits for Finish, because switching it on here would start lifecycles on a
    // half-built tree.
    if (auto a = node.find("active"); a != node.end()) {
      if (!a->is_boolean()) Error(JsonPath(path, "active"), "expected true or false, found " + JsonKind(*a));
      else if (g != root) g->SetActive(a->get<bool>());
    }
    if (auto c = node.find("components"); c != node.end()) {
      if (!c->is_array()) Error(JsonPath(path, "components"), "expected an array");
      else
        for (size_t i = 0; i < c->size(); ++i) AddComponent(*g, (*c)[i], JsonPath(JsonPath(path, "components"), i));
    }
    // A child that fails returns nullptr, which is ignored: its problem is already in the list,
    // and going on lets one pass report later mistakes too.
    if (auto ch = node.find("children"); ch != node.end()) {
      if (!ch->is_array()) Error(JsonPath(path, "children"), "expected an array");
      else
        for (size_t i = 0; i < ch->size(); ++i) Node((*ch)[i], &g->transform(), JsonPath(JsonPath(path, "children"), i));
    }
    return g;
  }

  const nlohmann::json* Template(const nlohmann::json& name, const std::string& path) {
    if (!name.is_string()) {
      Error(path, "expected a template name, found " + JsonKind(name));
      return nullptr;
    }
    auto t = doc.find("templates");
    if (t == doc.end() || !t->is_object() || !t->contains(name.get<std::string>())) {
      Error(path, "no template '" + name.get<std::string>() + "' in this file");
      return nullptr;
    }
    // On a const document, operator[] with a missing key is undefined behaviour, hence the
    // contains test above. The pointer leads into doc and is good only as long as that document
    // is.
    return &(*t)[name.get<std::string>()];
  }

  // Runs the links, then either activates the tree (per its "active") or destroys it.
  GameObject* Finish(const nlohmann::json& node, size_t problemsBefore) {
    // Links run before the count is compared, so a problem added by a link fails the build as
    // well. The comparison uses the count from before this build because Validate passes one list
    // through many builds, and an earlier screen's problems must not reject this one.
    for (auto& l : links) l();
    if (!root) return nullptr;
    if (problems.size() != problemsBefore) {
      DestroyNow(root);
      return nullptr;
    }
    bool active = true;
    if (auto a = node.find("active"); a != node.end() && a->is_boolean()) active = a->get<bool>();
    root->SetActive(active);
    return root;
  }

  static void DestroyNow(GameObject* g) {
    if (Engine* e = Engine::Current()) e->DestroyGameObjectNow(g);
    else Destroy(g);
  }
};

GameObject* Build(const std::string& name, const std::string* templateName, Transform* parent,
                  std::vector<ContentProblem>& problems) {
  std::string file = FileOf(name);
  ContentProblem p;
  const nlohmann::json* doc = LoadFile(name, p);
  if (!doc) {
    problems.push_back(p);
    return nullptr;
  }
  size_t before = problems.size();
  ScreenBuilder b{file, *doc, problems, {}, nullptr, 0};
  const nlohmann::json* node = nullptr;
  std::string path;
  if (templateName) {
    // Goes through Template so that a missing name is reported in the same way as for a node's
    // "template" key.
    node = b.Template(nlohmann::json(*templateName), "/templates");
    path = "/templates/" + *templateName;
  } else {
    if (auto r = doc->find("root"); r != doc->end()) node = &*r;  // a file without one does not load
    path = "/root";
  }
  if (!node) return nullptr;
  b.Node(*node, parent, path);
  return b.Finish(*node, before);
}

// Hands g back so that callers can wrap Build in one expression. local is a reference that Build
// has filled by the time this body runs, whatever the order in which the arguments are evaluated.
GameObject* Report(GameObject* g, std::vector<ContentProblem>& local, std::vector<ContentProblem>* out) {
  for (auto& p : local) Log::Error("UI: " + p.ToString());
  if (out) out->insert(out->end(), local.begin(), local.end());
  return g;
}

}  // namespace

GameObject* UiScreens::Load(const std::string& name, Transform* parent, std::vector<ContentProblem>* problems) {
  std::vector<ContentProblem> local;
  GameObject* root = Report(Build(name, nullptr, parent, local), local, problems);
  if (root)
    if (ScreenFiles* files = CurrentFiles()) files->AddLoadedRoot(*root);
  return root;
}

std::vector<GameObject*> UiScreens::LoadedRoots() {
  ScreenFiles* files = CurrentFiles();
  return files ? files->LoadedRoots() : std::vector<GameObject*>{};
}

GameObject* UiScreens::Instantiate(const std::string& screen, const std::string& templateName, Transform* parent) {
  std::vector<ContentProblem> local;
  return Report(Build(screen, &templateName, parent, local), local, nullptr);
}

bool UiScreens::Exists(const std::string& name) {
  ScreenFiles* files = CurrentFiles();
  return files && files->Has(RefKind::Screen, name);
}

void UiScreens::Validate(std::vector<ContentProblem>& problems) {
  ScreenFiles* files = CurrentFiles();
  if (!files) return;
  // Built under an inactive holder, so no component's lifecycle runs.
  GameObject* holder = GameObject::Create("validate-ui");
  holder->SetActive(false);
  for (const std::string& name : files->Names()) {
    ContentProblem p;
    const nlohmann::json* doc = files->Find(name, p);
    if (!doc) continue;  // its problems were found when it was read
    // Calls Build rather than Load, so nothing is logged or recorded as a loaded root; the
    // problems go to the caller's list.
    Build(name, nullptr, &holder->transform(), problems);
    // Templates are also built on their own, since one that no node of the root uses would
    // otherwise go unchecked.
    if (auto t = doc->find("templates"); t != doc->end())
      for (auto it = t->begin(); it != t->end(); ++it) {
        std::string tn = it.key();
        Build(name, &tn, &holder->transform(), problems);
      }
  }
  ScreenBuilder::DestroyNow(holder);
}

// ---- ScreenFiles ----------------------------------------------------------------------

struct ScreenFiles::File {
  nlohmann::json doc;
  std::vector<ContentProblem> problems;  // of its root; the screen does not build with any
};

// Defaulted here and not in the header, where File is only declared and the map could not destroy
// its entries.
ScreenFiles::ScreenFiles() = default;
ScreenFiles::~ScreenFiles() = default;

void ScreenFiles::Load(const ContentFolder& folder, std::vector<ContentProblem>& problems) {
  files_.clear();
  for (const std::string& file : folder.ListFiles("ui", ".json")) {
    // "ui/garage.json" has 14 characters, so 14 - 3 - 5 = 6 are taken from position 3, which gives
    // "garage".
    std::string name = file.substr(3, file.size() - 3 - 5);  // "ui/" ... ".json"
    // The entry is made before the file is read, so a broken file still counts as existing: Has
    // answers true, and Find gives its first problem instead of calling the name dangling.
    File& f = files_[name];
    ContentProblem p;
    if (!folder.ReadJson(file, f.doc, p)) {
      f.problems.push_back(p);
    } else if (!f.doc.is_object()) {
      f.problems.push_back({file, "", "expected an object with \"root\" and \"templates\""});
    } else {
      RecordReader r(file, f.problems);
      RecordFields root(r, f.doc, "");
      const nlohmann::json* node = root.Take("root");
      if (!node) r.Problem("/root", "a screen needs a \"root\" node");
      if (const nlohmann::json* t = root.Take("templates"); t && !t->is_object())
        r.Problem("/templates", "expected an object of named nodes");
    }
    problems.insert(problems.end(), f.problems.begin(), f.problems.end());
  }
}

void ScreenFiles::CollectReferences(std::vector<ContentReference>& out) const {
  for (auto& [name, f] : files_) {
    if (!f.problems.empty()) continue;
    if (auto r = f.doc.find("root"); r != f.doc.end()) CollectNodeReferences(*r, FileOf(name), "/root", false, out);
    if (auto t = f.doc.find("templates"); t != f.doc.end())
      for (auto it = t->begin(); it != t->end(); ++it)
        CollectNodeReferences(*it, FileOf(name), JsonPath("/templates", it.key()), false, out);
  }
}

const nlohmann::json* ScreenFiles::Find(const std::string& name, ContentProblem& why) const {
  auto it = files_.find(name);
  if (it == files_.end()) {
    why = {FileOf(name), "", DanglingMessage(RefKind::Screen, name)};
    return nullptr;
  }
  if (!it->second.problems.empty()) {
    why = it->second.problems.front();
    return nullptr;
  }
  return &it->second.doc;
}

// The kind can be ignored because Provides accepts screens only.
bool ScreenFiles::Has(RefKind, std::string_view name) const { return files_.count(name) > 0; }

std::vector<std::string> ScreenFiles::Names() const {
  std::vector<std::string> out;
  for (auto& [name, f] : files_) out.push_back(name);
  return out;
}

void ScreenFiles::Check(std::vector<ContentProblem>& problems) { UiScreens::Validate(problems); }

// loadedRoots_ is mutable because asking for the list also drops handles whose object is gone. The
// result holds plain pointers, valid only until their object is destroyed, so fetch it again
// instead of storing it.
std::vector<GameObject*> ScreenFiles::LoadedRoots() const {
  std::erase_if(loadedRoots_, [](const Handle<GameObject>& h) { return !h; });
  std::vector<GameObject*> out;
  for (const auto& h : loadedRoots_) out.push_back(h.Get());
  return out;
}

// Dead handles are dropped here too, so repeated loading does not grow the list when LoadedRoots
// is not called.
void ScreenFiles::AddLoadedRoot(GameObject& root) {
  std::erase_if(loadedRoots_, [](const Handle<GameObject>& h) { return !h; });
  loadedRoots_.emplace_back(&root);
}

// A miss is recorded and not logged at once, so a caller can bind its whole set of nodes and have
// Finish report the misses together.
GameObject* NodeBinder::Node(const std::string& path) {
  if (path.empty()) return &root_;
  Transform* t = root_.transform().Find(path);
  if (!t) {
    problems_.push_back({file_, path, "no node at this path"});
    return nullptr;
  }
  return &t->gameObject();
}

bool NodeBinder::Finish() {
  for (auto& p : problems_) Log::Error("UI binding: " + p.ToString());
  return problems_.empty();
}

}  // namespace engine
