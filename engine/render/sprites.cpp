#include "engine/render/sprites.h"

#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/render/painter.h"

namespace engine {
namespace {

constexpr int kMaxTextureSide = 2048;

struct Registry {
  bool loaded = false;
  std::map<std::string, std::shared_ptr<const Sprite>> sprites;
  std::set<std::string> warned;
};

Registry& Reg() {
  static Registry r;
  return r;
}

// Reads recipe values, recording each problem against its JSON path.
class RecipeReader {
 public:
  RecipeReader(const std::string& file, std::vector<ContentProblem>& problems) : file_(file), problems_(problems) {}

  void Error(const std::string& path, const std::string& message) { problems_.push_back({file_, path, message}); }
  bool ok() const { return errors_ == problems_.size(); }
  void Mark() { errors_ = problems_.size(); }

  bool Number(const nlohmann::json& j, const std::string& path, float& out) {
    if (!j.is_number()) {
      Error(path, "expected a number, found " + j.dump());
      return false;
    }
    out = j.get<float>();
    if (!std::isfinite(out)) {
      Error(path, "expected a finite number");
      return false;
    }
    return true;
  }
  bool Point(const nlohmann::json& j, const std::string& path, Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
      Error(path, "expected [x, y], found " + j.dump());
      return false;
    }
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
  }
  bool ColorOf(const nlohmann::json& j, const std::string& path, Color& out) {
    if (!j.is_string() || !Color::FromHex(j.get<std::string>().c_str(), out)) {
      Error(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found " + j.dump());
      return false;
    }
    return true;
  }
  const nlohmann::json* Need(const nlohmann::json& obj, const char* key, const std::string& path) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      Error(path, std::string("missing \"") + key + "\"");
      return nullptr;
    }
    return &*it;
  }

 private:
  const std::string& file_;
  std::vector<ContentProblem>& problems_;
  size_t errors_ = 0;
};

bool ReadShape(RecipeReader& r, const nlohmann::json& j, const std::string& path, Shape& shape) {
  static const std::set<std::string> keys = {"shape", "rect", "cornerRadius", "center", "radius", "radii", "points",
                                             "from", "to", "fill", "gradient", "shade", "outline"};
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!keys.count(it.key())) r.Error(JsonPath(path, it.key()), "unknown key '" + it.key() + "'");
  const nlohmann::json* kind = r.Need(j, "shape", path);
  if (!kind) return false;
  std::string k = kind->is_string() ? kind->get<std::string>() : "";
  auto rectOf = [&](Rect& out) {
    const nlohmann::json* v = r.Need(j, "rect", path);
    if (!v) return false;
    if (!v->is_array() || v->size() != 4) {
      r.Error(JsonPath(path, "rect"), "expected [x, y, width, height]");
      return false;
    }
    float f[4];
    for (size_t i = 0; i < 4; ++i)
      if (!r.Number((*v)[i], JsonPath(JsonPath(path, "rect"), i), f[i])) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
  };
  auto number = [&](const char* key, float& out) {
    const nlohmann::json* v = r.Need(j, key, path);
    return v && r.Number(*v, JsonPath(path, key), out);
  };
  auto point = [&](const char* key, Vec2& out) {
    const nlohmann::json* v = r.Need(j, key, path);
    return v && r.Point(*v, JsonPath(path, key), out);
  };
  if (k == "rect") {
    Rect rc;
    if (!rectOf(rc)) return false;
    shape = Shape::MakeRect(rc);
  } else if (k == "roundedRect") {
    Rect rc;
    float radius = 0;
    if (!rectOf(rc) || !number("cornerRadius", radius)) return false;
    shape = Shape::MakeRoundedRect(rc, radius);
  } else if (k == "circle") {
    Vec2 c;
    float radius = 0;
    if (!point("center", c) || !number("radius", radius)) return false;
    shape = Shape::MakeCircle(c, radius);
  } else if (k == "ellipse") {
    Vec2 c, radii;
    if (!point("center", c) || !point("radii", radii)) return false;
    shape = Shape::MakeEllipse(c, radii);
  } else if (k == "capsule") {
    Vec2 a, b;
    float radius = 0;
    if (!point("from", a) || !point("to", b) || !number("radius", radius)) return false;
    shape = Shape::MakeCapsule(a, b, radius);
  } else if (k == "polygon") {
    const nlohmann::json* pts = r.Need(j, "points", path);
    if (!pts) return false;
    std::string at = JsonPath(path, "points");
    if (!pts->is_array() || pts->size() < 3) {
      r.Error(at, "expected at least three points");
      return false;
    }
    std::vector<Vec2> points(pts->size());
    for (size_t i = 0; i < pts->size(); ++i)
      if (!r.Point((*pts)[i], JsonPath(at, i), points[i])) return false;
    shape = Shape::MakePolygon(std::move(points));
  } else {
    r.Error(JsonPath(path, "shape"),
            "unknown shape " + kind->dump() + " (rect, roundedRect, circle, ellipse, polygon, capsule)");
    return false;
  }
  return true;
}

bool ReadPaint(RecipeReader& r, const nlohmann::json& j, const std::string& path, Paint& paint) {
  if (auto f = j.find("fill"); f != j.end()) {
    Color c;
    if (!r.ColorOf(*f, JsonPath(path, "fill"), c)) return false;
    paint = Paint::Solid(c);
    return true;
  }
  auto g = j.find("gradient");
  if (g == j.end()) {
    paint = Paint::Solid(Color::Clear());  // an outline alone
    return true;
  }
  std::string at = JsonPath(path, "gradient");
  if (!g->is_object()) {
    r.Error(at, "expected an object");
    return false;
  }
  std::string type = g->value("type", std::string("linear"));
  if (type != "linear" && type != "radial") {
    r.Error(JsonPath(at, "type"), "expected \"linear\" or \"radial\"");
    return false;
  }
  paint.kind = type == "linear" ? Paint::Kind::Linear : Paint::Kind::Radial;
  const nlohmann::json* from = r.Need(*g, "from", at);
  const nlohmann::json* to = r.Need(*g, "to", at);
  const nlohmann::json* colors = r.Need(*g, "colors", at);
  if (!from || !to || !colors) return false;
  if (!r.Point(*from, JsonPath(at, "from"), paint.from) || !r.Point(*to, JsonPath(at, "to"), paint.to)) return false;
  if (!colors->is_array() || colors->size() != 2) {
    r.Error(JsonPath(at, "colors"), "expected two colours");
    return false;
  }
  return r.ColorOf((*colors)[0], JsonPath(JsonPath(at, "colors"), 0), paint.a) &&
         r.ColorOf((*colors)[1], JsonPath(JsonPath(at, "colors"), 1), paint.b);
}

void ReadFile(const std::string& file, std::vector<std::shared_ptr<Sprite>>* out,
              std::vector<ContentProblem>& problems, std::set<std::string>& names) {
  nlohmann::json j;
  ContentProblem p;
  if (!Content::ReadJson(file, j, p)) {
    problems.push_back(p);
    return;
  }
  auto list = j.is_object() ? j.find("sprites") : j.end();
  if (list == j.end() || !list->is_array()) {
    problems.push_back({file, "", "expected an object with a \"sprites\" array"});
    return;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    std::string path = JsonPath("/sprites", i);
    auto sprite = Sprites::Draw((*list)[i], file, path, problems);
    if (!sprite) continue;
    if (!names.insert(sprite->name).second) {
      problems.push_back({file, JsonPath(path, "name"), "sprite '" + sprite->name + "' is defined twice"});
      continue;
    }
    if (out) out->push_back(std::move(sprite));
  }
}

}  // namespace

Vec2 Sprite::size() const {
  if (!texture || pixelsPerUnit <= 0) return {};
  return {texture->width() / pixelsPerUnit, texture->height() / pixelsPerUnit};
}

std::shared_ptr<Sprite> Sprites::Draw(const nlohmann::json& recipe, const std::string& file, const std::string& path,
                                      std::vector<ContentProblem>& problems) {
  RecipeReader r(file, problems);
  r.Mark();
  if (!recipe.is_object()) {
    r.Error(path, "expected a sprite recipe object");
    return nullptr;
  }
  static const std::set<std::string> keys = {"name", "size", "pixelsPerUnit", "pivot", "shapes"};
  for (auto it = recipe.begin(); it != recipe.end(); ++it)
    if (!keys.count(it.key())) r.Error(JsonPath(path, it.key()), "unknown key '" + it.key() + "'");
  auto sprite = std::make_shared<Sprite>();
  const nlohmann::json* name = r.Need(recipe, "name", path);
  if (name && (!name->is_string() || name->get<std::string>().empty()))
    r.Error(JsonPath(path, "name"), "expected a non-empty name");
  else if (name)
    sprite->name = name->get<std::string>();
  Vec2 size;
  if (const nlohmann::json* s = r.Need(recipe, "size", path); s && r.Point(*s, JsonPath(path, "size"), size)) {
    if (size.x < 1 || size.y < 1 || size.x > kMaxTextureSide || size.y > kMaxTextureSide ||
        size.x != std::floor(size.x) || size.y != std::floor(size.y))
      r.Error(JsonPath(path, "size"), Str("expected whole pixel sizes from 1 to ", kMaxTextureSide));
  }
  if (auto ppu = recipe.find("pixelsPerUnit"); ppu != recipe.end()) {
    if (r.Number(*ppu, JsonPath(path, "pixelsPerUnit"), sprite->pixelsPerUnit) && sprite->pixelsPerUnit <= 0)
      r.Error(JsonPath(path, "pixelsPerUnit"), "expected a number above 0");
  }
  if (auto pv = recipe.find("pivot"); pv != recipe.end()) r.Point(*pv, JsonPath(path, "pivot"), sprite->pivot);
  const nlohmann::json* shapes = r.Need(recipe, "shapes", path);
  if (shapes && !shapes->is_array()) r.Error(JsonPath(path, "shapes"), "expected an array");
  if (!r.ok()) return nullptr;

  auto image = std::make_shared<Image>(static_cast<int>(size.x), static_cast<int>(size.y));
  image->SetName(sprite->name);
  Painter painter(*image);
  for (size_t i = 0; i < shapes->size(); ++i) {
    std::string at = JsonPath(JsonPath(path, "shapes"), i);
    const nlohmann::json& sj = (*shapes)[i];
    if (!sj.is_object()) {
      r.Error(at, "expected a shape object");
      continue;
    }
    Shape shape;
    Paint paint;
    if (!ReadShape(r, sj, at, shape) || !ReadPaint(r, sj, at, paint)) continue;
    float shade = 0;
    if (auto sh = sj.find("shade"); sh != sj.end()) r.Number(*sh, JsonPath(at, "shade"), shade);
    if (paint.kind != Paint::Kind::Solid || paint.a.a > 0) painter.Fill(shape, paint, Mathf::Clamp(shade, -1.0f, 1.0f));
    if (auto o = sj.find("outline"); o != sj.end()) {
      std::string oat = JsonPath(at, "outline");
      Color c;
      float w = 1;
      const nlohmann::json* oc = o->is_object() ? r.Need(*o, "color", oat) : nullptr;
      if (!o->is_object()) r.Error(oat, "expected { \"color\", \"width\" }");
      else if (oc && r.ColorOf(*oc, JsonPath(oat, "color"), c)) {
        if (auto ow = o->find("width"); ow != o->end()) r.Number(*ow, JsonPath(oat, "width"), w);
        painter.Stroke(shape, c, w);
      }
    }
  }
  if (!r.ok()) return nullptr;
  sprite->texture = std::move(image);
  return sprite;
}

void Sprites::LoadAll() {
  Registry& reg = Reg();
  if (reg.loaded) return;
  reg.loaded = true;
  std::vector<ContentProblem> problems;
  std::vector<std::shared_ptr<Sprite>> drawn;
  std::set<std::string> names;
  for (const std::string& file : Content::ListFiles("art", ".json")) ReadFile(file, &drawn, problems, names);
  for (auto& p : problems) Log::Error("art: " + p.ToString());
  for (auto& s : drawn) reg.sprites[s->name] = std::move(s);
}

std::shared_ptr<const Sprite> Sprites::Get(const std::string& name) {
  LoadAll();
  Registry& reg = Reg();
  auto it = reg.sprites.find(name);
  if (it != reg.sprites.end()) return it->second;
  if (reg.warned.insert(name).second) Log::Warning("art: no sprite named '" + name + "'");
  return nullptr;
}

bool Sprites::Exists(const std::string& name) {
  LoadAll();
  return Reg().sprites.count(name) > 0;
}

void Sprites::Register(Sprite sprite) {
  LoadAll();
  std::string name = sprite.name;
  Reg().sprites[name] = std::make_shared<const Sprite>(std::move(sprite));
}

std::vector<std::string> Sprites::Names() {
  LoadAll();
  std::vector<std::string> out;
  for (auto& [name, s] : Reg().sprites) out.push_back(name);
  return out;
}

void Sprites::Clear() {
  Registry& reg = Reg();
  reg.sprites.clear();
  reg.warned.clear();
  reg.loaded = false;
}

void Sprites::Validate(std::vector<ContentProblem>& problems) {
  std::set<std::string> names;
  for (const std::string& file : Content::ListFiles("art", ".json")) ReadFile(file, nullptr, problems, names);
}

}  // namespace engine
