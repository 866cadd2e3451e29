/*
 * Reads sprite recipes from JSON and turns them into images on demand. Load goes through ReadFile,
 * SpriteRecipe::Read and ReadLayer to fill recipes_, adding what is wrong to the caller's problem
 * list. Get and PaintAhead paint a recipe into painted_ and leave the recipe where it is; a
 * painted entry is found first from then on. The static Sprites calls look up the current engine's
 * library each time, except Draw, which uses no library. The maps have no lock, so calls that
 * change a library must not overlap with other calls on it from another thread.
 */
#include "engine/render/sprites.h"

#include <cmath>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/content/record_fields.h"
#include "engine/core/log.h"
#include "engine/render/stripe_workers.h"

namespace engine {
namespace {

constexpr int kMaxTextureSide = 2048;

// A null j adds no problem here; the false result just keeps the caller from building a shape.
// Success is judged by comparing problem counts, so one bad number among the four gives false,
// although out has been written by then.
bool ReadRect(RecordReader& r, const nlohmann::json* j, const std::string& path, Rect& out) {
  if (!j) return false;
  if (!j->is_array() || j->size() != 4) {
    r.Problem(path, "expected [x, y, width, height]");
    return false;
  }
  size_t before = r.ProblemCount();
  float f[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < 4; ++i) r.Read((*j)[i], JsonPath(path, i), f[i]);
  out = {f[0], f[1], f[2], f[3]};
  return r.ProblemCount() == before;
}

// One shape of a recipe: its geometry by "shape", then its paint.
bool ReadLayer(RecordReader& r, const nlohmann::json& j, const std::string& path, SpriteRecipe::Layer& layer) {
  if (!j.is_object()) {
    r.Problem(path, "expected a shape object");
    return false;
  }
  // Reading goes on after most problems, so one load reports as many as it can. The count taken
  // here tells at the end whether this layer added any, whatever earlier layers did.
  size_t before = r.ProblemCount();
  {
    // The enclosing block ends f's life before the counts are compared, so a problem added while
    // it is destroyed would count too.
    RecordFields f(r, j, path);
    std::string kind;
    if (const nlohmann::json* k = f.Need("shape")) r.Read(*k, JsonPath(path, "shape"), kind);
    Rect rect;
    Vec2 a, b;
    float radius = 0;
    if (kind == "rect") {
      if (ReadRect(r, f.Need("rect"), JsonPath(path, "rect"), rect)) layer.shape = Shape::MakeRect(rect);
    } else if (kind == "roundedRect") {
      f.Required("cornerRadius", radius);
      if (ReadRect(r, f.Need("rect"), JsonPath(path, "rect"), rect)) layer.shape = Shape::MakeRoundedRect(rect, radius);
    } else if (kind == "circle") {
      f.Required("center", a).Required("radius", radius);
      layer.shape = Shape::MakeCircle(a, radius);
    } else if (kind == "ellipse") {
      f.Required("center", a).Required("radii", b);
      layer.shape = Shape::MakeEllipse(a, b);
    } else if (kind == "capsule") {
      f.Required("from", a).Required("to", b).Required("radius", radius);
      layer.shape = Shape::MakeCapsule(a, b, radius);
    } else if (kind == "polygon") {
      std::vector<Vec2> points;
      f.Required("points", points);
      if (points.size() < 3) r.Problem(JsonPath(path, "points"), "expected at least three points");
      layer.shape = Shape::MakePolygon(std::move(points));
    } else if (!kind.empty()) {
      r.Problem(JsonPath(path, "shape"),
                "unknown shape \"" + kind + "\" (rect, roundedRect, circle, ellipse, polygon, capsule)");
    }

    const nlohmann::json* fill = f.Take("fill");
    const nlohmann::json* gradient = f.Take("gradient");
    if (fill && gradient) r.Problem(JsonPath(path, "gradient"), "a shape has a fill or a gradient, not both");
    if (fill) {
      Color c;
      r.Read(*fill, JsonPath(path, "fill"), c);
      layer.paint = Paint::Solid(c);
    } else if (gradient) {
      std::string at = JsonPath(path, "gradient");
      if (!gradient->is_object()) {
        r.Problem(at, "expected an object");
      } else {
        RecordFields g(r, *gradient, at);
        std::string type = "linear";
        std::vector<Color> colors;
        g.Optional("type", type).Required("from", layer.paint.from).Required("to", layer.paint.to).Required("colors", colors);
        if (type != "linear" && type != "radial") r.Problem(JsonPath(at, "type"), "expected \"linear\" or \"radial\"");
        // An unknown type falls back to linear just to finish reading; the problem above already
        // makes the layer fail.
        layer.paint.kind = type == "radial" ? Paint::Kind::Radial : Paint::Kind::Linear;
        if (colors.size() != 2) r.Problem(JsonPath(at, "colors"), "expected two colours");
        else layer.paint.a = colors[0], layer.paint.b = colors[1];
      }
    } else {
      layer.fill = false;  // an outline alone
    }
    f.Optional("shade", layer.shade);
    // An out-of-range shade is no problem: 1.5 becomes 1 and the recipe is kept.
    layer.shade = Mathf::Clamp(layer.shade, -1.0f, 1.0f);
    if (const nlohmann::json* o = f.Take("outline")) {
      std::string at = JsonPath(path, "outline");
      if (!o->is_object()) {
        r.Problem(at, "expected { \"color\", \"width\" }");
      } else {
        RecordFields of(r, *o, at);
        Color c;
        of.Required("color", c).Optional("width", layer.outlineWidth);
        layer.outline = c;
      }
    }
  }
  return r.ProblemCount() == before;
}

// Every recipe of one file, each painted sprite's name once across files.
void ReadFile(const ContentFolder& folder, const std::string& file, std::map<std::string, SpriteRecipe, std::less<>>& out,
              std::vector<ContentProblem>& problems) {
  nlohmann::json j;
  ContentProblem p;
  if (!folder.ReadJson(file, j, p)) {
    problems.push_back(p);
    return;
  }
  RecordReader r(file, problems);
  if (!j.is_object()) {
    r.Problem("", "expected an object with a \"sprites\" array");
    return;
  }
  RecordFields root(r, j, "");
  const nlohmann::json* list = root.Need("sprites");
  if (!list) return;
  if (!list->is_array()) {
    r.Problem("/sprites", "expected an array of sprite recipes");
    return;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    std::string path = JsonPath("/sprites", i);
    SpriteRecipe recipe;
    // A recipe with problems is left out, and the rest of the file still loads.
    if (!SpriteRecipe::Read((*list)[i], file, path, recipe, problems)) continue;
    // All files fill the same map, so the first definition read is kept and a later one, in this
    // file or another, is reported and dropped.
    if (out.count(recipe.name)) {
      r.Problem(JsonPath(path, "name"), "sprite '" + recipe.name + "' is defined twice");
      continue;
    }
    // The key is copied from recipe.name before the recipe is moved into the value, as a pair
    // builds its first member first.
    out.emplace(recipe.name, std::move(recipe));
  }
}

}  // namespace

// Pixels divided by pixels per unit: a 32 pixel side at 64 per unit is 0.5 world units. The early
// return also keeps a scale of 0 from being divided by.
Vec2 Sprite::size() const {
  if (!texture || pixelsPerUnit <= 0) return {};
  return {texture->width() / pixelsPerUnit, texture->height() / pixelsPerUnit};
}

// When this returns false, out may be partly filled, so both callers here discard it.
bool SpriteRecipe::Read(const nlohmann::json& j, const std::string& file, const std::string& path, SpriteRecipe& out,
                        std::vector<ContentProblem>& problems) {
  RecordReader r(file, problems);
  size_t before = r.ProblemCount();
  if (!j.is_object()) {
    r.Problem(path, "expected a sprite recipe object");
    return false;
  }
  {
    RecordFields f(r, j, path);
    Vec2 size;
    f.Required("name", out.name).Required("size", size).Optional("pixelsPerUnit", out.pixelsPerUnit)
        .Optional("pivot", out.pivot);
    // The contains tests limit these checks to values that were given; an absent field is left to
    // Required.
    if (j.contains("name") && out.name.empty()) r.Problem(JsonPath(path, "name"), "expected a non-empty name");
    // Comparing with floor rejects fractions: 32.5 fails because its floor is 32. 2048 passes and
    // 2049 does not.
    if (j.contains("size") && (size.x < 1 || size.y < 1 || size.x > kMaxTextureSide || size.y > kMaxTextureSide ||
                               size.x != std::floor(size.x) || size.y != std::floor(size.y)))
      r.Problem(JsonPath(path, "size"), Str("expected whole pixel sizes from 1 to ", kMaxTextureSide));
    out.width = static_cast<int>(size.x);
    out.height = static_cast<int>(size.y);
    if (out.pixelsPerUnit <= 0) r.Problem(JsonPath(path, "pixelsPerUnit"), "expected a number above 0");
    if (const nlohmann::json* shapes = f.Need("shapes")) {
      std::string at = JsonPath(path, "shapes");
      if (!shapes->is_array()) {
        r.Problem(at, "expected an array");
      } else {
        // Sizing the vector first lets each layer be read in place. ReadLayer's result can be
        // ignored, because its problems raise the same count that is compared below.
        out.layers.resize(shapes->size());
        for (size_t i = 0; i < shapes->size(); ++i) ReadLayer(r, (*shapes)[i], JsonPath(at, i), out.layers[i]);
      }
    }
  }
  return r.ProblemCount() == before;
}

// Changes nothing but the image and sprite it creates, which lets PaintAhead run it for several
// recipes at once. Layers are painted in recipe order, so later shapes land on top of earlier
// ones.
std::shared_ptr<Sprite> SpriteRecipe::Paint() const {
  auto sprite = std::make_shared<Sprite>();
  sprite->name = name;
  sprite->pivot = pivot;
  sprite->pixelsPerUnit = pixelsPerUnit;
  auto image = std::make_shared<Image>(width, height);
  image->SetName(name);
  Painter painter(*image);
  for (const Layer& l : layers) {
    // A solid fill with alpha 0 is skipped as it would show nothing, while a gradient is filled
    // whatever its colours. The outline comes second so that the fill does not cover it.
    if (l.fill && (l.paint.kind != Paint::Kind::Solid || l.paint.a.a > 0)) painter.Fill(l.shape, l.paint, l.shade);
    if (l.outline) painter.Stroke(l.shape, *l.outline, l.outlineWidth);
  }
  sprite->texture = std::move(image);
  return sprite;
}

// Starts from nothing: sprites added by Register are dropped as well, and missing names can warn
// again. Sprites already handed out live on through their shared pointers.
void SpriteLibrary::Load(const ContentFolder& folder, std::vector<ContentProblem>& problems) {
  recipes_.clear();
  painted_.clear();
  warned_.clear();
  for (const std::string& file : folder.ListFiles("art", ".json")) ReadFile(folder, file, recipes_, problems);
}

// painted_ is searched first, so a recipe is painted once and later calls return the same object.
// A missing name is not remembered as missing: a sprite registered under it afterwards is found.
std::shared_ptr<const Sprite> SpriteLibrary::Get(const std::string& name) {
  if (auto it = painted_.find(name); it != painted_.end()) return it->second;
  if (auto it = recipes_.find(name); it != recipes_.end()) {
    std::shared_ptr<const Sprite> s = it->second.Paint();
    painted_[name] = s;
    return s;
  }
  if (warned_.insert(name).second) Log::Warning("art: no sprite named '" + name + "'");
  return nullptr;
}

bool SpriteLibrary::Exists(const std::string& name) const { return painted_.count(name) || recipes_.count(name); }

void SpriteLibrary::Register(Sprite sprite) {
  std::string name = sprite.name;
  // Without its recipe the name is passed over by PaintAll. Holders of a sprite previously painted
  // under this name keep the old one, since only the map entry is replaced.
  recipes_.erase(name);
  painted_[name] = std::make_shared<const Sprite>(std::move(sprite));
}

std::vector<std::string> SpriteLibrary::Names() const {
  // A painted recipe is in both maps; the set lists its name once and puts the result in order.
  std::set<std::string> names;
  for (auto& [n, r] : recipes_) names.insert(n);
  for (auto& [n, s] : painted_) names.insert(n);
  return {names.begin(), names.end()};
}

void SpriteLibrary::PaintAll() {
  std::vector<std::string> names;
  for (auto& [name, recipe] : recipes_) names.push_back(name);
  PaintAhead(names);
}

void SpriteLibrary::PaintAhead(const std::vector<std::string>& names) {
  std::vector<std::pair<const std::string*, const SpriteRecipe*>> todo;
  std::set<std::string_view> claimed;  // a name given twice is painted once
  for (const std::string& name : names)
    if (auto it = recipes_.find(name); it != recipes_.end() && !painted_.count(name) && claimed.insert(it->first).second)
      todo.push_back({&it->first, &it->second});
  // Each recipe paints its own new image, so they can be painted side by side.
  std::vector<std::shared_ptr<const Sprite>> sprites(todo.size());
  // Each call writes its own slot of sprites, so no lock is needed. painted_ is filled afterwards
  // by the calling thread, once Run has returned.
  StripeWorkers::Get().Run(static_cast<int>(todo.size()), [&](int i) { sprites[i] = todo[i].second->Paint(); });
  for (size_t i = 0; i < todo.size(); ++i) painted_[*todo[i].first] = std::move(sprites[i]);
}

namespace {
// Looked up on each call and not cached, so the result follows whichever content is current; null
// when there is none.
SpriteLibrary* Library() {
  Content* c = Content::Current();
  return c ? &c->Get<SpriteLibrary>() : nullptr;
}
}  // namespace

std::shared_ptr<const Sprite> Sprites::Get(const std::string& name) {
  SpriteLibrary* lib = Library();
  if (!lib) {
    Log::Error("art: no engine is running to give the sprite '" + name + "'");
    return nullptr;
  }
  return lib->Get(name);
}

bool Sprites::Exists(const std::string& name) {
  SpriteLibrary* lib = Library();
  return lib && lib->Exists(name);
}

void Sprites::Register(Sprite sprite) {
  // The sprite is moved from in this branch only, so its name is still intact for the error
  // message.
  if (SpriteLibrary* lib = Library()) lib->Register(std::move(sprite));
  else Log::Error("art: no engine is running to take the sprite '" + sprite.name + "'");
}

std::vector<std::string> Sprites::Names() {
  SpriteLibrary* lib = Library();
  return lib ? lib->Names() : std::vector<std::string>{};
}

void Sprites::PaintAhead(const std::vector<std::string>& names) {
  if (SpriteLibrary* lib = Library()) lib->PaintAhead(names);
}

// The result is not added to any library, so Get will not find it unless the caller registers it.
// This also works with no engine running.
std::shared_ptr<Sprite> Sprites::Draw(const nlohmann::json& recipe, const std::string& file, const std::string& path,
                                      std::vector<ContentProblem>& problems) {
  SpriteRecipe r;
  if (!SpriteRecipe::Read(recipe, file, path, r, problems)) return nullptr;
  return r.Paint();
}

}  // namespace engine
