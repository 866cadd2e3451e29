/*
 * Turns JSON object nodes into live object trees, for templates and for scenes. TemplateFiles and
 * SceneFiles hold the parsed files; Builder walks a node, creates its object, applies the fields
 * and goes on to the children, adding faults to a problem list instead of stopping at the first.
 * The outermost object stays inactive through the build, and cross references wait in links until
 * the tree is complete; activation is the last step. Trees can also be built ahead under an
 * inactive holder and handed out by Instantiate. Content checks run the same build on trees that
 * are then thrown away.
 */
#include "engine/scene/templates.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/content/record_fields.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Counts levels of Nested, an instantiated template being level 1. A template that names itself as
// a child builds 16 levels and the 17th is refused, so a cycle ends with an error and not a stack
// overflow.
constexpr int kMaxNesting = 16;

std::map<std::string, ComponentTypeInfo>& Types() {
  static std::map<std::string, ComponentTypeInfo> types;
  return types;
}
std::map<std::string, std::function<void(GameObject&)>>& CodeTemplates() {
  static std::map<std::string, std::function<void(GameObject&)>> builders;
  return builders;
}
std::string TemplateFile(const std::string& name) { return TemplateFiles::FileOf(name); }

TemplateFiles* CurrentFiles() {
  Content* c = Content::Current();
  return c ? &c->Get<TemplateFiles>() : nullptr;
}

// The template's tree from the running engine's content; nullptr with the reason.
const nlohmann::json* LoadTemplateJson(const std::string& name, std::string& why) {
  TemplateFiles* files = CurrentFiles();
  if (!files) {
    why = "no engine is running";
    return nullptr;
  }
  // The tree belongs to TemplateFiles and is gone after its next Load, so the pointer is for
  // immediate use.
  if (const nlohmann::json* j = files->Find(name)) return j;
  const std::string* bad = files->Unreadable(name);
  why = bad ? "template '" + name + "' did not load: " + *bad : DanglingMessage(RefKind::Template, name);
  return nullptr;
}

// State for building one file. It keeps references to file and problems, so both must outlive it.
// A nested template file gets a Builder of its own, which shares problems, takes over root and
// depth, and starts with an empty localRoot, so node paths in that file begin at its own first
// object.
struct Builder {
  Builder(const std::string& f, std::vector<ContentProblem>& p) : file(f), problems(p) {}
  const std::string& file;
  std::vector<ContentProblem>& problems;
  // Run by the outermost caller once all nodes exist, so a property can refer to a node built
  // after it.
  std::vector<std::function<void()>> links;
  GameObject* root = nullptr;       // the outermost object: inactive until all is built
  GameObject* localRoot = nullptr;  // the first object of this file: node paths start here
  int depth = 0;

  void Made(GameObject* g) {
    if (!localRoot) localRoot = g;
    // Validate sets root to its holder beforehand, so nothing is switched off here and the holder
    // keeps the tree inactive.
    if (!root) {
      root = g;
      g->SetActive(false);  // no lifecycle until the whole tree exists
    }
  }

  void Error(const std::string& path, const std::string& msg) { problems.push_back({file, path, msg}); }

  // Creates the object for node under parent. The first object made is the root.
  GameObject* Node(const nlohmann::json& node, Transform* parent, const std::string& path) {
    if (!node.is_object()) {
      Error(path, "expected an object node, found " + JsonKind(node));
      return nullptr;
    }
    RecordReader reader(file, problems);
    RefuseUnknownKeys(reader, node, path,
                      {"name", "active", "layer", "position", "rotation", "scale", "components", "children", "template"});

    GameObject* g = nullptr;
    if (auto t = node.find("template"); t != node.end()) {
      if (!t->is_string()) {
        Error(JsonPath(path, "template"), "expected a template name, found " + JsonKind(*t));
        return nullptr;
      }
      // The template is built first and this node's fields are applied on top: a name, position or
      // layer here replaces the template's, while components and children are added to those it
      // already has.
      g = Nested(t->get<std::string>(), parent, JsonPath(path, "template"));
      if (!g) return nullptr;
    } else {
      std::string name = "GameObject";
      if (auto n = node.find("name"); n != node.end()) {
        if (n->is_string()) name = n->get<std::string>();
        else Error(JsonPath(path, "name"), "expected a text, found " + JsonKind(*n));
      }
      g = GameObject::Create(name, parent);
      Made(g);
    }
    if (auto n = node.find("name"); n != node.end() && n->is_string()) g->SetName(n->get<std::string>());
    ApplyTransform(node, *g, path);
    // The outermost object stays off whatever its node says; InstantiateImpl or BuildSceneFromData
    // applies that flag at the end. Switching it on here would start the lifecycle before its
    // components and children exist.
    if (auto a = node.find("active"); a != node.end()) {
      if (!a->is_boolean()) Error(JsonPath(path, "active"), "expected true or false, found " + JsonKind(*a));
      else if (g != root) g->SetActive(a->get<bool>());
    }
    if (auto l = node.find("layer"); l != node.end()) {
      int layer = l->is_string() ? Layers::NameToLayer(l->get<std::string>()) : -1;
      if (layer < 0) Error(JsonPath(path, "layer"), "unknown layer " + l->dump());
      else g->SetLayer(layer);
    }
    // Components come before children, so a node path to a child may find nothing yet and has to
    // wait in links.
    if (auto c = node.find("components"); c != node.end()) {
      if (!c->is_array()) Error(JsonPath(path, "components"), "expected an array");
      else
        for (size_t i = 0; i < c->size(); ++i) Component(*g, (*c)[i], JsonPath(JsonPath(path, "components"), i));
    }
    if (auto ch = node.find("children"); ch != node.end()) {
      if (!ch->is_array()) Error(JsonPath(path, "children"), "expected an array");
      else
        for (size_t i = 0; i < ch->size(); ++i) Node((*ch)[i], &g->transform(), JsonPath(JsonPath(path, "children"), i));
    }
    return g;
  }

  GameObject* Nested(const std::string& name, Transform* parent, const std::string& path) {
    if (++depth > kMaxNesting) {
      --depth;
      Error(path, "templates nest deeper than " + std::to_string(kMaxNesting) + " (a cycle?)");
      return nullptr;
    }
    GameObject* g = nullptr;
    // A code builder wins over a file of the same name. Made comes before the builder runs, so the
    // components it adds to an outermost object do not start yet.
    if (auto code = CodeTemplates().find(name); code != CodeTemplates().end()) {
      g = GameObject::Create(name, parent);
      Made(g);
      code->second(*g);
    } else {
      std::string why;
      const nlohmann::json* j = LoadTemplateJson(name, why);
      if (!j) {
        Error(path, why);
      } else {
        // Problems inside the nested file are reported against that file.
        std::string nestedFile = TemplateFile(name);
        Builder inner{nestedFile, problems};
        // Passing root on tells the inner builder that an outer object exists. When there is none,
        // the nested file's first object becomes the root and is taken back below.
        inner.root = root;
        inner.depth = depth;
        g = inner.Node(*j, parent, "");
        if (!root) root = inner.root;
        if (!localRoot) localRoot = g;
        // Links are handed up rather than run here, as the outer tree may still be unfinished.
        for (auto& l : inner.links) links.push_back(std::move(l));
      }
    }
    --depth;
    return g;
  }

  void ApplyTransform(const nlohmann::json& node, GameObject& g, const std::string& path) {
    Transform& t = g.transform();
    std::string err;
    if (auto p = node.find("position"); p != node.end()) {
      Vec3 v;
      if (ReadValue(*p, v, err)) t.SetLocalPosition(v);
      else Error(JsonPath(path, "position"), err);
    }
    if (auto r = node.find("rotation"); r != node.end()) {
      if (r->is_number()) t.SetLocalEulerAngles({0, 0, r->get<float>()});
      else {
        Vec3 v;
        if (ReadValue(*r, v, err)) t.SetLocalEulerAngles(v);
        else Error(JsonPath(path, "rotation"), err);
      }
    }
    if (auto s = node.find("scale"); s != node.end()) {
      // Two-dimensional scales keep z at 1: 2 gives (2, 2, 1) and [2, 3] gives (2, 3, 1). Read as
      // a Vec3, [2, 3] would get z 0 and flatten the object.
      if (s->is_number()) {
        float f = s->get<float>();
        t.SetLocalScale({f, f, 1});
      } else if (s->is_array() && s->size() == 2) {
        Vec2 v;
        if (ReadValue(*s, v, err)) t.SetLocalScale({v.x, v.y, 1});
        else Error(JsonPath(path, "scale"), err);
      } else {
        Vec3 v;
        if (ReadValue(*s, v, err)) t.SetLocalScale(v);
        else Error(JsonPath(path, "scale"), err);
      }
    }
  }

  void Component(GameObject& g, const nlohmann::json& c, const std::string& path) {
    BuildComponent(g, c, file, path, *localRoot, problems, links);
  }
};

}  // namespace

// A null result means no component was made. A bad property is reported and the component stays,
// with the others still applied, so the caller must look at problems as well as the result. If
// existing returns a component for the type, the properties go to that one and none is added.
engine::Component* BuildComponent(GameObject& g, const nlohmann::json& c, const std::string& file,
                                  const std::string& path, GameObject& root, std::vector<ContentProblem>& problems,
                                  std::vector<std::function<void()>>& links,
                                  const std::function<engine::Component*(const std::string&)>& existing) {
  auto error = [&](const std::string& at, const std::string& msg) { problems.push_back({file, at, msg}); };
  if (!c.is_object()) {
    error(path, "expected a component object, found " + JsonKind(c));
    return nullptr;
  }
  auto type = c.find("type");
  if (type == c.end() || !type->is_string()) {
    error(JsonPath(path, "type"), "a component needs a \"type\" text");
    return nullptr;
  }
  const std::string& typeName = type->get_ref<const std::string&>();
  const ComponentTypeInfo* info = ComponentRegistry::Find(typeName);
  if (!info) {
    error(JsonPath(path, "type"), "unknown component type '" + typeName + "'");
    return nullptr;
  }
  engine::Component* comp = existing ? existing(typeName) : nullptr;
  if (!comp) comp = g.AddComponent(info->create());
  // nlohmann::json keeps object keys sorted, so properties are set in alphabetical order, not in
  // file order. A setter must not count on the file's order.
  for (auto it = c.begin(); it != c.end(); ++it) {
    if (it.key() == "type") continue;
    auto prop = info->properties.find(it.key());
    std::string at = JsonPath(path, it.key());
    if (prop == info->properties.end()) {
      error(at, "unknown property '" + it.key() + "' of " + info->name);
      continue;
    }
    PropertyContext ctx{file, at, g, root, problems, links};
    prop->second(*comp, it.value(), ctx);
  }
  return comp;
}

std::string JsonKind(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return "a number";
    case nlohmann::json::value_t::string: return "a text";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    default: return "something else";
  }
}

bool PropertyContext::CheckName(RefKind kind, const std::string& name) {
  Content* c = Content::Current();
  if (c && c->Has(kind, name)) return true;
  Error(DanglingMessage(kind, name));
  return false;
}

// Returns a collector for a property that holds one name or an array of names. Empty names are
// passed over, and an item keeps its own index: ["a", "", "b"] reports items 0 and 2.
NameCollector NamesOf(RefKind kind) {
  return [kind](const nlohmann::json& j, const std::string& path, const ReferenceSink& sink) {
    if (j.is_string()) {
      if (!j.get_ref<const std::string&>().empty()) sink(kind, j.get<std::string>(), path);
    } else if (j.is_array()) {
      for (size_t i = 0; i < j.size(); ++i)
        if (j[i].is_string() && !j[i].get_ref<const std::string&>().empty())
          sink(kind, j[i].get<std::string>(), JsonPath(path, i));
    }
  };
}

// Lists the content names a node uses by reading its JSON, without creating objects. Malformed
// nodes and unknown component types are skipped in silence, as building the node reports them. A
// referenced template is recorded by name and not opened; SpritesOf follows such names later. With
// templatesAreFiles false, template names are left out.
void CollectNodeReferences(const nlohmann::json& node, const std::string& file, const std::string& path,
                           bool templatesAreFiles, std::vector<ContentReference>& out) {
  if (!node.is_object()) return;
  ReferenceSink sink = [&](RefKind kind, const std::string& name, const std::string& at) {
    out.push_back({kind, name, file, at, ""});
  };
  if (auto t = node.find("template"); templatesAreFiles && t != node.end() && t->is_string())
    sink(RefKind::Template, t->get<std::string>(), JsonPath(path, "template"));
  if (auto c = node.find("components"); c != node.end() && c->is_array())
    for (size_t i = 0; i < c->size(); ++i) {
      const nlohmann::json& comp = (*c)[i];
      if (!comp.is_object()) continue;
      auto type = comp.find("type");
      const ComponentTypeInfo* info =
          type != comp.end() && type->is_string() ? ComponentRegistry::Find(type->get<std::string>()) : nullptr;
      if (!info) continue;
      std::string at = JsonPath(JsonPath(path, "components"), i);
      for (auto& [prop, names] : info->references)
        if (auto v = comp.find(prop); v != comp.end()) names(*v, JsonPath(at, prop), sink);
    }
  if (auto ch = node.find("children"); ch != node.end() && ch->is_array())
    for (size_t i = 0; i < ch->size(); ++i)
      CollectNodeReferences((*ch)[i], file, JsonPath(JsonPath(path, "children"), i), templatesAreFiles, out);
}

bool JsonArraySize(const nlohmann::json& j, size_t& size) {
  if (!j.is_array()) return false;
  size = j.size();
  return true;
}

// No bounds check: index must be below the size JsonArraySize gave for the same value.
const nlohmann::json& JsonItem(const nlohmann::json& j, size_t index) { return j[index]; }

const std::string* JsonText(const nlohmann::json& j) {
  return j.is_string() ? &j.get_ref<const std::string&>() : nullptr;
}

std::string JsonDump(const nlohmann::json& j) { return j.dump(); }

GameObject* PropertyContext::FindNode(const std::string& nodePath) const {
  if (nodePath.empty()) return &root;
  Transform* t = root.transform().Find(nodePath);
  return t ? &t->gameObject() : nullptr;
}

// The readers below for numbers, texts and vectors share this contract: on failure err says why
// and out keeps its value, so a default set by the caller survives.
bool ReadValue(const nlohmann::json& j, bool& out, std::string& err) {
  if (!j.is_boolean()) {
    err = "expected true or false, found " + JsonKind(j);
    return false;
  }
  out = j.get<bool>();
  return true;
}

bool ReadValue(const nlohmann::json& j, int& out, std::string& err) {
  // 3.0 is stored as a float and is refused. A whole number goes through 64 bits, so 3000000000 is
  // reported as out of range instead of wrapping round.
  if (!j.is_number_integer()) {
    err = "expected a whole number, found " + JsonKind(j);
    return false;
  }
  int64_t v = j.get<int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) {
    err = "whole number out of range";
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

bool ReadValue(const nlohmann::json& j, float& out, std::string& err) {
  if (!j.is_number()) {
    err = "expected a number, found " + JsonKind(j);
    return false;
  }
  out = j.get<float>();
  return true;
}

bool ReadValue(const nlohmann::json& j, double& out, std::string& err) {
  if (!j.is_number()) {
    err = "expected a number, found " + JsonKind(j);
    return false;
  }
  out = j.get<double>();
  return true;
}

bool ReadValue(const nlohmann::json& j, std::string& out, std::string& err) {
  if (!j.is_string()) {
    err = "expected a text, found " + JsonKind(j);
    return false;
  }
  out = j.get<std::string>();
  return true;
}

// Out needs room for maxN floats. Slots past the end of a shorter array keep what the caller put
// there, which is how defaults work. A bad item leaves earlier ones written, so the callers pass a
// local array and copy it on success.
static bool ReadFloats(const nlohmann::json& j, float* out, size_t minN, size_t maxN, std::string& err) {
  if (!j.is_array() || j.size() < minN || j.size() > maxN) {
    err = "expected an array of " + std::to_string(minN) + (minN == maxN ? "" : " to " + std::to_string(maxN)) +
          " numbers, found " + JsonKind(j);
    return false;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) {
      err = "item " + std::to_string(i) + ": expected a number, found " + JsonKind(j[i]);
      return false;
    }
    out[i] = j[i].get<float>();
  }
  return true;
}

bool ReadValue(const nlohmann::json& j, Vec2& out, std::string& err) {
  float v[2] = {0, 0};
  if (!ReadFloats(j, v, 2, 2, err)) return false;
  out = {v[0], v[1]};
  return true;
}

bool ReadValue(const nlohmann::json& j, Vec3& out, std::string& err) {
  float v[3] = {0, 0, 0};
  // Two numbers are enough: [3, 4] reads as (3, 4, 0).
  if (!ReadFloats(j, v, 2, 3, err)) return false;
  out = {v[0], v[1], v[2]};
  return true;
}

bool ReadValue(const nlohmann::json& j, Color& out, std::string& err) {
  if (j.is_string()) {
    if (Color::FromHex(j.get<std::string>().c_str(), out)) return true;
    err = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found " + j.dump();
    return false;
  }
  float v[4] = {1, 1, 1, 1};
  if (!ReadFloats(j, v, 3, 4, err)) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

bool ReadValue(const nlohmann::json& j, AnimationCurve& out, std::string& err) {
  return AnimationCurve::FromJson(j, out, err);
}

ComponentTypeInfo& ComponentRegistry::Slot(const std::string& name) { return Types()[name]; }

const ComponentTypeInfo* ComponentRegistry::Find(const std::string& name) {
  auto it = Types().find(name);
  return it == Types().end() ? nullptr : &it->second;
}

void Templates::RegisterBuilder(const std::string& name, std::function<void(GameObject&)> builder) {
  CodeTemplates()[name] = std::move(builder);
}

bool Templates::Exists(const std::string& name) {
  TemplateFiles* files = CurrentFiles();
  return CodeTemplates().count(name) || (files && files->Find(name));
}

// Reads the file's top node without building anything. A missing file or a missing or malformed
// position gives the default Vec3.
Vec3 Templates::RootPosition(const std::string& name) {
  TemplateFiles* files = CurrentFiles();
  const nlohmann::json* root = files ? files->Find(name) : nullptr;
  Vec3 position;
  std::string err;
  if (root && root->is_object() && root->contains("position")) ReadValue((*root)["position"], position, err);
  return position;
}

// Gathers the sprites the templates use, directly or through nested templates, from the content's
// reference list. If A uses sprite s and template B, and B uses s and t, the result for A is s, t:
// each sprite once, in the order found.
std::vector<std::string> Templates::SpritesOf(const std::vector<std::string>& templates) {
  Content* content = Content::Current();
  if (!content) return {};
  std::map<std::string_view, std::vector<const ContentReference*>> byFile;
  for (const ContentReference& r : content->references())
    if (r.kind == RefKind::Sprite || r.kind == RefKind::Template) byFile[r.file].push_back(&r);
  std::vector<std::string> sprites;
  std::set<std::string_view> seenSprites;
  std::set<std::string> seenTemplates;
  std::vector<std::string> todo(templates.begin(), templates.end());
  while (!todo.empty()) {
    std::string name = std::move(todo.back());
    todo.pop_back();
    // Skipping a template already seen ends cycles, such as A in B in A.
    if (name.empty() || !seenTemplates.insert(name).second) continue;
    auto it = byFile.find(TemplateFiles::FileOf(name));
    if (it == byFile.end()) continue;
    for (const ContentReference* r : it->second) {
      if (r->kind == RefKind::Template) todo.push_back(r->name);
      else if (seenSprites.insert(r->name).second) sprites.push_back(r->name);
    }
  }
  return sprites;
}

struct TemplateFiles::Files {
  std::map<std::string, nlohmann::json, std::less<>> trees;
  std::map<std::string, std::string, std::less<>> unreadable;  // name -> why
};

TemplateFiles::TemplateFiles() : files_(std::make_unique<Files>()) {}
TemplateFiles::~TemplateFiles() = default;

void TemplateFiles::Load(const ContentFolder& folder, std::vector<ContentProblem>& problems) {
  files_->trees.clear();
  files_->unreadable.clear();
  for (const auto& file : folder.ListFiles("templates", ".json")) {
    // "templates/bat.json" has 18 characters: 18 - 10 - 5 leaves 3, "bat".
    std::string name = file.substr(10, file.size() - 10 - 5);  // "templates/" ... ".json"
    nlohmann::json j;
    ContentProblem p;
    if (!folder.ReadJson(file, j, p)) {
      problems.push_back(p);
      files_->unreadable[name] = p.message;
      continue;
    }
    files_->trees.emplace(name, std::move(j));
  }
}

void TemplateFiles::CollectReferences(std::vector<ContentReference>& out) const {
  for (auto& [name, j] : files_->trees) CollectNodeReferences(j, FileOf(name), "", true, out);
}

// An unreadable file still counts as present: Load has already reported it, and names that point
// at it are not missing ones. Templates::Exists is stricter and wants a parsed tree or a code
// builder.
bool TemplateFiles::Has(RefKind, std::string_view name) const {
  return files_->trees.count(name) || files_->unreadable.count(name) || CodeTemplates().count(std::string(name));
}

const nlohmann::json* TemplateFiles::Find(const std::string& name) const {
  auto it = files_->trees.find(name);
  return it == files_->trees.end() ? nullptr : &it->second;
}

const std::string* TemplateFiles::Unreadable(const std::string& name) const {
  auto it = files_->unreadable.find(name);
  return it == files_->unreadable.end() ? nullptr : &it->second;
}

std::vector<std::string> TemplateFiles::Names() const {
  std::vector<std::string> out;
  for (auto& [name, j] : files_->trees) out.push_back(name);
  return out;
}

void TemplateFiles::Check(std::vector<ContentProblem>& problems) { Templates::Validate(problems); }

static void DiscardTree(GameObject* g) {
  if (g) Engine::Current()->DestroyGameObjectNow(g);
}

// Builds one node and runs its links, even after problems. The tree comes back with its root
// inactive, and the caller switches it on or discards it. Null means nothing was created, but a
// tree that is returned can still be incomplete, so problems decides.
GameObject* Templates::BuildTree(const nlohmann::json& node, Transform* parent, const std::string& file,
                                 const std::string& path, std::vector<ContentProblem>& problems) {
  Builder b{file, problems};
  GameObject* g = b.Node(node, parent, path);
  for (auto& link : b.links) link();
  return g;
}

namespace {

// Trees built ahead, by template name, under one inactive holder in the scene they were
// built for; the scene's end takes the holder and what is left under it.
struct BuiltAhead {
  // Reads empty once the scene has taken the holder, which makes the lists below stale as a whole.
  Handle<GameObject> holder;
  std::map<std::string, std::vector<Handle<GameObject>>, std::less<>> trees;
};
BuiltAhead& Ahead() {
  static BuiltAhead ahead;
  return ahead;
}

// The template's whole tree under parent, its root inactive and every link made; nullptr
// (each problem logged, nothing left behind) when it cannot be built.
GameObject* BuildInactive(const std::string& name, Transform* parent) {
  std::vector<ContentProblem> problems;
  std::string file = TemplateFile(name);
  Builder b{file, problems};
  GameObject* g = b.Nested(name, parent, "");
  for (auto& link : b.links) link();
  if (!problems.empty()) {
    for (auto& p : problems) Log::Error("Template '" + name + "': " + p.ToString());
    DiscardTree(b.root ? b.root : g);
    return nullptr;
  }
  return g;
}

// A tree of the template built ahead, moved under parent with its local placement, or
// nullptr when none is waiting.
GameObject* TakeBuiltAhead(const std::string& name, Transform* parent) {
  BuiltAhead& ahead = Ahead();
  if (!parent || ahead.trees.empty()) return nullptr;
  GameObject* holder = ahead.holder.Get();
  auto it = ahead.trees.find(name);
  if (!holder || it == ahead.trees.end() || parent->gameObject().scene() != holder->scene()) return nullptr;
  // Each handle leaves the list as it is tried, oldest first. A tree that died or no longer sits
  // directly under the holder is passed over: from dead, moved, waiting, the third is returned and
  // the list ends empty.
  while (!it->second.empty()) {
    GameObject* g = it->second.front().Get();
    it->second.erase(it->second.begin());
    Transform* at = g ? g->transform().parent() : nullptr;
    if (at && &at->gameObject() == holder) {
      // BuildInactive left the root itself switched off, so moving it out from under the holder
      // starts nothing.
      g->transform().SetParent(parent, false);
      return g;
    }
  }
  return nullptr;
}

}  // namespace

// Tops the stock up to count, so 3 waiting and a count of 5 build 2. One holder is in use at a
// time: asking for another scene gives up the trees of the one before. Code templates are not
// stocked and are built on demand.
void Templates::BuildAhead(const std::string& name, Transform& near, int count) {
  if (CodeTemplates().count(name) || !Engine::Current()) return;
  BuiltAhead& ahead = Ahead();
  GameObject* holder = ahead.holder.Get();
  if (!holder || holder->scene() != near.gameObject().scene()) {
    if (holder) Destroy(holder);
    ahead.trees.clear();
    // A root of near's scene, so the trees go with that scene.
    holder = GameObject::Create("Templates built ahead", &near);
    holder->SetActive(false);
    // Created under near to get its scene, then detached. Created with no parent, it would go to
    // the scene being built or the active one.
    holder->transform().SetParent(nullptr, false);
    ahead.holder = holder;
  }
  std::vector<Handle<GameObject>>& trees = ahead.trees[name];
  std::erase_if(trees, [](const Handle<GameObject>& g) { return !g; });
  while (static_cast<int>(trees.size()) < count) {
    GameObject* g = BuildInactive(name, &holder->transform());
    // A failed build adds nothing to trees, so trying again could loop without ever reaching
    // count.
    if (!g) return;
    trees.emplace_back(g);
  }
}

int Templates::BuiltAheadCount(const std::string& name) {
  BuiltAhead& ahead = Ahead();
  auto it = ahead.trees.find(name);
  if (!ahead.holder || it == ahead.trees.end()) return 0;
  return static_cast<int>(std::count_if(it->second.begin(), it->second.end(),
                                        [](const Handle<GameObject>& g) { return static_cast<bool>(g); }));
}

static GameObject* InstantiateImpl(const std::string& name, Transform* parent, bool place, Vec3 pos, float rot) {
  GameObject* g = TakeBuiltAhead(name, parent);
  if (!g) g = BuildInactive(name, parent);
  if (!g) return nullptr;
  // Placement comes before activation, so components start at their final position. Without place,
  // the template's own local placement stands.
  if (place) {
    g->transform().SetPosition(pos);
    g->transform().SetRotation(rot);
  }
  // The root's own "active" decides whether the lifecycle starts now.
  bool active = true;
  // A code template's root is switched on even if its builder switched it off; a file's root stays
  // off with "active": false.
  if (!CodeTemplates().count(name)) {
    std::string why;
    if (const nlohmann::json* j = LoadTemplateJson(name, why))
      if (auto a = j->find("active"); a != j->end() && a->is_boolean()) active = a->get<bool>();
  }
  g->SetActive(active);
  return g;
}

GameObject* Templates::Instantiate(const std::string& name, Transform* parent) {
  return InstantiateImpl(name, parent, false, {}, 0);
}

GameObject* Templates::Instantiate(const std::string& name, Transform* parent, Vec3 worldPosition,
                                   float worldRotation) {
  return InstantiateImpl(name, parent, true, worldPosition, worldRotation);
}

void Templates::Validate(std::vector<ContentProblem>& problems) {
  TemplateFiles* files = CurrentFiles();
  if (!files) return;
  // Build under an inactive holder so no component's lifecycle runs, then throw away.
  GameObject* holder = GameObject::Create("validate-templates");
  holder->SetActive(false);
  for (const std::string& name : files->Names()) {
    std::string file = TemplateFile(name);
    Builder b{file, problems};
    // With root preset, Made leaves the template's first object alone and its "active" is applied
    // like any other node's.
    b.root = holder;
    b.Nested(name, &holder->transform(), "");
    for (auto& l : b.links) l();
  }
  DiscardTree(holder);
}

// ---- Scenes ----------------------------------------------------------------------------

namespace {
SceneFiles* CurrentScenes() {
  Content* c = Content::Current();
  return c ? &c->Get<SceneFiles>() : nullptr;
}

// A missing or malformed flag counts as active, and so does a node that is no object; false alone
// turns a node off.
bool NodeActive(const nlohmann::json& node) {
  if (!node.is_object()) return true;
  auto a = node.find("active");
  return a == node.end() || !a->is_boolean() || a->get<bool>();
}
}  // namespace

struct SceneFiles::Files {
  struct File {
    nlohmann::json objects;
    std::vector<ContentProblem> problems;  // of its root; the file does not load with any
  };
  std::map<std::string, File, std::less<>> byName;
};

SceneFiles::SceneFiles() : files_(std::make_unique<Files>()) {}
SceneFiles::~SceneFiles() = default;

bool SceneFiles::Has(RefKind, std::string_view name) const {
  return files_->byName.count(name) > 0 || SceneManager::HasBuilder(std::string(name));
}

void SceneFiles::Load(const ContentFolder& folder, std::vector<ContentProblem>& problems) {
  files_->byName.clear();
  for (const auto& file : folder.ListFiles("scenes", ".json")) {
    std::string name = file.substr(7, file.size() - 7 - 5);  // "scenes/" ... ".json"
    nlohmann::json j;
    ContentProblem p;
    // The entry is made before reading, so a broken file is known by name and Objects can say why
    // it does not load.
    Files::File& f = files_->byName[name];
    if (!folder.ReadJson(file, j, p)) {
      f.problems.push_back(p);
    } else {
      RecordReader r(file, f.problems);
      if (!j.is_object()) {
        r.Problem("", "a scene file is an object with an \"objects\" array");
      } else {
        RecordFields root(r, j, "");
        if (const nlohmann::json* objects = root.Need("objects")) {
          if (objects->is_array()) f.objects = *objects;
          else r.Problem("/objects", "expected an array of object nodes");
        }
      }
    }
    problems.insert(problems.end(), f.problems.begin(), f.problems.end());
  }
}

void SceneFiles::CollectReferences(std::vector<ContentReference>& out) const {
  for (auto& [name, f] : files_->byName)
    if (f.problems.empty())
      for (size_t i = 0; i < f.objects.size(); ++i)
        CollectNodeReferences(f.objects[i], FileOf(name), JsonPath("/objects", i), true, out);
}

// On null, why holds the reason: no such file, or the first problem found in it. The array stays
// owned by SceneFiles and goes at the next Load.
const nlohmann::json* SceneFiles::Objects(const std::string& name, std::string& why) const {
  auto it = files_->byName.find(name);
  if (it == files_->byName.end()) {
    why = "no scene file " + FileOf(name);
    return nullptr;
  }
  if (!it->second.problems.empty()) {
    why = it->second.problems.front().ToString();
    return nullptr;
  }
  return &it->second.objects;
}

void SceneFiles::Check(std::vector<ContentProblem>& problems) {
  GameObject* holder = GameObject::Create("validate-scenes");
  holder->SetActive(false);
  // Files with root problems were reported by Load. The others are built under one inactive
  // holder, so no component starts, and discarded together.
  for (auto& [name, f] : files_->byName) {
    if (!f.problems.empty()) continue;
    for (size_t i = 0; i < f.objects.size(); ++i)
      Templates::BuildTree(f.objects[i], &holder->transform(), FileOf(name), JsonPath("/objects", i), problems);
  }
  DiscardTree(holder);
}

// Also true for a broken file, so the load goes on to fail with that file's own message, and for a
// name with a code builder, which CompleteLoad has ruled out before asking.
bool SceneFileExists(const std::string& name) {
  SceneFiles* scenes = CurrentScenes();
  return scenes && scenes->Has(RefKind::Scene, name);
}

// Objects are created without a parent, so building_ must already point at scene for them to land
// in it. On failure the objects made so far stay, and CompleteLoad removes them by unloading the
// scene.
bool BuildSceneFromData(Scene& scene, std::string& error) {
  SceneFiles* scenes = CurrentScenes();
  const nlohmann::json* objects = scenes ? scenes->Objects(scene.name(), error) : nullptr;
  if (!objects) {
    if (!scenes) error = "no engine is running";
    return false;
  }
  std::string file = SceneFiles::FileOf(scene.name());
  std::vector<ContentProblem> problems;
  std::vector<GameObject*> made;
  for (size_t i = 0; i < objects->size(); ++i)
    if (GameObject* g = Templates::BuildTree((*objects)[i], nullptr, file, JsonPath("/objects", i), problems))
      made.push_back(g);
  if (!problems.empty()) {
    for (auto& pr : problems) Log::Error(pr.ToString());
    error = problems.front().ToString();
    return false;
  }
  // Activation waits until all roots exist, so the first Awake can find the rest. made[i] matches
  // objects[i] here, because a node that gave no object also left a problem and the function has
  // returned.
  for (size_t i = 0; i < made.size() && i < objects->size(); ++i) made[i]->SetActive(NodeActive((*objects)[i]));
  return true;
}

}  // namespace engine
