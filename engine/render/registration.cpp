// Template schemas of the render components. Each property reads one JSON value;
// names that must exist (sprites, sorting layers) are checked here, so a template that
// names a missing one fails to load with its path.
#include "engine/render/registration.h"

#include "engine/render/sprite_property.h"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "engine/core/layers.h"
#include "engine/render/camera.h"
#include "engine/render/lines.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/render/sprites.h"
#include "engine/scene/templates.h"

namespace engine {
namespace {

// The returned reader holds its own copy of the name table, so it doesn't depend on the map it was
// built from. The setters below build one and call it at once with the JSON value, the field to
// fill and the context, so each table stays beside the property that uses it.
template <typename E>
std::function<bool(const nlohmann::json&, E&, PropertyContext&)> EnumReader(std::map<std::string, E> names) {
  return [names](const nlohmann::json& j, E& out, PropertyContext& ctx) { return ReadEnum(j, names, out, ctx); };
}


// Writes out only when it returns true. The setters pass a local string and apply it on success,
// so a misspelt layer becomes a template error here instead of reaching SetSortingLayerName, which
// would only log a warning and fall back to Default. The string test comes first because
// get<std::string>() throws on any other JSON kind.
bool SortingLayerName(const nlohmann::json& j, PropertyContext& ctx, std::string& out) {
  if (!j.is_string() || SortingLayers::IndexOf(j.get<std::string>()) < 0) {
    std::string list;
    for (auto& n : SortingLayers::Names()) list += (list.empty() ? "" : ", ") + n;
    ctx.Error("expected a sorting layer (" + list + "), found " + j.dump());
    return false;
  }
  out = j.get<std::string>();
  return true;
}

// Joins ReadValue, which hands back its error as text, to the context, which records it for the
// template. Setters that write straight into a field ignore the result; those that must call a
// method or check further read into a local and go on only when this is true.
template <typename V>
bool Read(const nlohmann::json& j, V& out, PropertyContext& ctx) {
  std::string err;
  if (!ReadValue(j, out, err)) {
    ctx.Error(err);
    return false;
  }
  return true;
}

// The properties every renderer has.
template <typename T>
ComponentType<T>& RendererFields(ComponentType<T>& t) {
  // The setters are typed on the concrete component T, so this is instantiated once for each
  // renderer type and needs only the members it touches. Adding a property here adds it to
  // sprites, meshes, lines, trails, bolts and particles alike.
  t.Property("color", [](T& r, const nlohmann::json& j, PropertyContext& ctx) { Read(j, r.color, ctx); });
  t.Property("enabled", [](T& r, const nlohmann::json& j, PropertyContext& ctx) {
    // Goes through a local because the state must change by way of SetEnabled rather than by
    // writing a flag.
    bool on = true;
    if (Read(j, on, ctx)) r.SetEnabled(on);
  });
  t.Property("sortingOrder", [](T& r, const nlohmann::json& j, PropertyContext& ctx) { Read(j, r.sortingOrder, ctx); });
  t.Property("sortingLayer", [](T& r, const nlohmann::json& j, PropertyContext& ctx) {
    std::string name;
    if (SortingLayerName(j, ctx, name)) r.SetSortingLayerName(name);
  });
  t.Property("material", [](T& r, const nlohmann::json& j, PropertyContext& ctx) {
    if (!j.is_object()) {
      ctx.Error("expected { color, texture, repeat, textureOffset, textureScale, floats }");
      return;
    }
    // material() clones a material that is shared before handing it out, so a template's values
    // don't leak into other renderers holding the same one.
    Material& m = r.material();
    // Keys are applied one by one: a bad or unknown key is reported and the loop goes on, so one
    // load can list several mistakes and the good keys still take effect.
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      if (k == "color") Read(*it, m.color, ctx);
      else if (k == "repeat") Read(*it, m.repeat, ctx);
      else if (k == "textureOffset") Read(*it, m.mainTextureOffset, ctx);
      else if (k == "textureScale") Read(*it, m.mainTextureScale, ctx);
      else if (k == "texture") {
        // A copy of the context with the path extended by "texture", so that a missing sprite is
        // reported at the inner key rather than at the whole material.
        PropertyContext at{ctx.file, JsonPath(ctx.path, "texture"), ctx.self, ctx.root, ctx.problems, ctx.links};
        if (auto s = SpriteByName(*it, at)) m.mainTexture = s->texture;
      } else if (k == "floats") {
        // An entry that isn't a number is reported by its key and the other entries are still set.
        // The last else belongs to the is_number test inside the loop, not to the is_object test.
        if (!it->is_object()) ctx.Error("floats: expected an object of numbers");
        else
          for (auto f = it->begin(); f != it->end(); ++f)
            if (f->is_number()) m.SetFloat(f.key(), f->get<float>());
            else ctx.Error("floats/" + f.key() + ": expected a number");
      } else {
        ctx.Error("unknown material key '" + k + "'");
      }
    }
  }, [](const nlohmann::json& j, const std::string& path, const ReferenceSink& sink) {
    // Passes the texture name to the sink without needing a renderer. It must build the same path
    // as the setter above and follow any change to where sprite names may stand in a material, or
    // the two will disagree about what the template refers to.
    if (j.is_object())
      if (auto t = j.find("texture"); t != j.end()) NamesOf(RefKind::Sprite)(*t, JsonPath(path, "texture"), sink);
  });
  return t;
}

void RegisterCamera() {
  auto t = ComponentRegistry::Register<Camera>("Camera");
  t.Field("orthographicSize", &Camera::orthographicSize)
      .Field("depth", &Camera::depth)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("ui", &Camera::ui);
  t.Property("clearFlags", [](Camera& c, const nlohmann::json& j, PropertyContext& ctx) {
    EnumReader<Camera::ClearFlags>({{"SolidColor", Camera::ClearFlags::SolidColor},
                                    {"Nothing", Camera::ClearFlags::Nothing}})(j, c.clearFlags, ctx);
  });
  t.Property("rect", [](Camera& c, const nlohmann::json& j, PropertyContext& ctx) {
    // Nothing is stored unless exactly four numbers were read, so a wrong list leaves the camera's
    // rect as it was. The values are not clamped to 0..1 here.
    std::vector<float> v;
    if (!Read(j, v, ctx)) return;
    if (v.size() != 4) ctx.Error("expected [x, y, width, height] as viewport fractions");
    else c.rect = {v[0], v[1], v[2], v[3]};
  });
  t.Property("cullingMask", [](Camera& c, const nlohmann::json& j, PropertyContext& ctx) {
    std::vector<std::string> names;
    if (!Read(j, names, ctx)) return;
    // Starts from zero, so the list replaces the camera's mask instead of adding to it. Layers
    // with indices 0 and 5 give 1 | 32 = 33; an empty list gives 0, and the camera then draws no
    // renderers. Unknown names are reported and left out, while the rest still count.
    uint32_t mask = 0;
    for (auto& n : names) {
      int layer = Layers::NameToLayer(n);
      if (layer < 0) ctx.Error("unknown layer '" + n + "'");
      else mask |= 1u << layer;
    }
    c.cullingMask = mask;
  });
}

void RegisterSprites() {
  auto t = ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
  RendererFields(t);
  t.Field("flipX", &SpriteRenderer::flipX).Field("flipY", &SpriteRenderer::flipY).Field("size", &SpriteRenderer::size);
  t.Property("sprite", [](SpriteRenderer& r, const nlohmann::json& j, PropertyContext& ctx) {
    // A null result means the name was refused, and the renderer keeps the sprite it had. The
    // RefKind argument marks the whole value as a sprite name; the material property needs its own
    // callback because its name sits inside an object.
    if (auto s = SpriteByName(j, ctx)) r.SetSprite(s);
  }, RefKind::Sprite);
  t.Property("drawMode", [](SpriteRenderer& r, const nlohmann::json& j, PropertyContext& ctx) {
    EnumReader<SpriteRenderer::DrawMode>(
        {{"Simple", SpriteRenderer::DrawMode::Simple}, {"Tiled", SpriteRenderer::DrawMode::Tiled}})(j, r.drawMode, ctx);
  });

  auto g = ComponentRegistry::Register<SortingGroup>("SortingGroup");
  g.Field("sortingOrder", &SortingGroup::sortingOrder);
  g.Property("sortingLayer", [](SortingGroup& s, const nlohmann::json& j, PropertyContext& ctx) {
    std::string name;
    if (SortingLayerName(j, ctx, name)) s.SetSortingLayerName(name);
  });

  // MeshFilter gets no properties here, and MeshRenderer only the common ones: a template can
  // place the pair, but the geometry is not part of this schema.
  ComponentRegistry::Register<MeshFilter>("MeshFilter");
  auto m = ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
  RendererFields(m);
}

void RegisterLines() {
  auto l = ComponentRegistry::Register<LineRenderer>("LineRenderer");
  RendererFields(l);
  l.Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("loop", &LineRenderer::loop)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor);
  l.Property("positions", [](LineRenderer& r, const nlohmann::json& j, PropertyContext& ctx) {
    // The whole array is read before SetPositions is called, so a malformed point leaves the
    // line's earlier positions in place.
    std::vector<Vec3> v;
    if (Read(j, v, ctx)) r.SetPositions(std::move(v));
  });

  auto t = ComponentRegistry::Register<TrailRenderer>("TrailRenderer");
  RendererFields(t);
  t.Field("time", &TrailRenderer::time)
      .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .Field("startWidth", &TrailRenderer::startWidth)
      .Field("endWidth", &TrailRenderer::endWidth)
      .Field("emitting", &TrailRenderer::emitting);
  t.Property("colorOverTrail", [](TrailRenderer& r, const nlohmann::json& j, PropertyContext& ctx) {
    std::string err;
    if (!Gradient::FromJson(j, r.colorOverTrail, err)) ctx.Error(err);
  });

  auto b = ComponentRegistry::Register<LightningBolt>("LightningBolt");
  RendererFields(b);
  b.Field("glowColor", &LightningBolt::glowColor)
      .Field("width", &LightningBolt::width)
      .Field("glowWidth", &LightningBolt::glowWidth)
      .Field("segmentLength", &LightningBolt::segmentLength)
      .Field("jitter", &LightningBolt::jitter)
      .Field("refreshInterval", &LightningBolt::refreshInterval);
}

// Accepts 5 as a range built from that one number, or [2, 5] as min 2 and max 5. On anything else,
// such as a list of three, it reports the value found and leaves out untouched. The size test must
// precede j[0] and j[1], which may not be read past the end.
bool ReadRange(const nlohmann::json& j, FloatRange& out, PropertyContext& ctx) {
  if (j.is_number()) {
    out = FloatRange(j.get<float>());
    return true;
  }
  if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
  }
  ctx.Error("expected a number or [min, max], found " + j.dump());
  return false;
}

void RegisterParticles() {
  using PS = ParticleSystem;
  auto t = ComponentRegistry::Register<PS>("ParticleSystem");
  RendererFields(t);
  t.Field("duration", &PS::duration)
      .Field("loop", &PS::loop)
      .Field("playOnAwake", &PS::playOnAwake)
      .Field("useUnscaledTime", &PS::useUnscaledTime)
      .Field("startColor", &PS::startColor)
      .Field("startColorAlt", &PS::startColorAlt)
      .Field("gravityModifier", &PS::gravityModifier)
      .Field("rateOverTime", &PS::rateOverTime)
      .Field("radius", &PS::radius)
      .Field("angle", &PS::angle)
      .Field("boxSize", &PS::boxSize)
      .Field("emitFromEdge", &PS::emitFromEdge)
      .Field("sizeOverLifetime", &PS::sizeOverLifetime)
      .Field("velocityOverLifetimeX", &PS::velocityOverLifetimeX);
  // Pairs each property name with a pointer to the member it fills, so the range properties share
  // one setter. The lambda captures member by value because the loop variable is gone by the time
  // a template is read.
  for (auto [name, member] : std::initializer_list<std::pair<const char*, FloatRange PS::*>>{
           {"startLifetime", &PS::startLifetime},
           {"startSpeed", &PS::startSpeed},
           {"startSize", &PS::startSize},
           {"startRotation", &PS::startRotation},
           {"angularVelocity", &PS::angularVelocity}}) {
    t.Property(name, [member](PS& p, const nlohmann::json& j, PropertyContext& ctx) { ReadRange(j, p.*member, ctx); });
  }
  t.Property("maxParticles", [](PS& p, const nlohmann::json& j, PropertyContext& ctx) {
    // Read into a local since the limit has to go through SetMaxParticles.
    int n = 0;
    if (Read(j, n, ctx)) p.SetMaxParticles(n);
  });
  t.Property("sprite", [](PS& p, const nlohmann::json& j, PropertyContext& ctx) {
    if (auto s = SpriteByName(j, ctx)) p.SetSprite(s);
  }, RefKind::Sprite);
  t.Property("shape", [](PS& p, const nlohmann::json& j, PropertyContext& ctx) {
    EnumReader<PS::ShapeKind>({{"Point", PS::ShapeKind::Point},
                               {"Circle", PS::ShapeKind::Circle},
                               {"Cone", PS::ShapeKind::Cone},
                               {"Box", PS::ShapeKind::Box}})(j, p.shape, ctx);
  });
  t.Property("simulationSpace", [](PS& p, const nlohmann::json& j, PropertyContext& ctx) {
    EnumReader<PS::Space>({{"Local", PS::Space::Local}, {"World", PS::Space::World}})(j, p.simulationSpace, ctx);
  });
  t.Property("colorOverLifetime", [](PS& p, const nlohmann::json& j, PropertyContext& ctx) {
    std::string err;
    if (!Gradient::FromJson(j, p.colorOverLifetime, err)) ctx.Error(err);
  });
  t.Property("bursts", [](PS& p, const nlohmann::json& j, PropertyContext& ctx) {
    if (!j.is_array()) {
      ctx.Error("expected an array of { time, count or [min, max], cycles, interval }");
      return;
    }
    // Cleared only after the array test, so a value of the wrong kind keeps the old bursts, while
    // an array, even an empty one, replaces them. An error that returns from the loop below keeps
    // the bursts read before it.
    p.bursts.clear();
    for (const auto& b : j) {
      PS::Burst burst;
      if (!b.is_object()) {
        ctx.Error("a burst must be an object");
        return;
      }
      for (auto it = b.begin(); it != b.end(); ++it) {
        const std::string& k = it.key();
        // "count" is let through here and read after the loop, because it may be a number or a
        // pair.
        if (k == "time") Read(*it, burst.time, ctx);
        else if (k == "cycles") Read(*it, burst.cycles, ctx);
        else if (k == "interval") Read(*it, burst.interval, ctx);
        else if (k != "count") ctx.Error("unknown burst key '" + k + "'");
      }
      // A burst without a count uses 10. The casts below drop fractions: [2.9, 5.5] becomes 2 to 5
      // particles.
      FloatRange count(10);
      if (auto c = b.find("count"); c != b.end() && !ReadRange(*c, count, ctx)) return;
      burst.minCount = static_cast<int>(count.min);
      burst.maxCount = static_cast<int>(count.max);
      p.bursts.push_back(burst);
    }
  });
}

}  // namespace

// Shared by the "sprite" properties and the material's texture. Null tells the caller to leave its
// field alone. The kind test guards get<std::string>(), and CheckName runs before the lookup so
// that a name it refuses never reaches Sprites::Get.
std::shared_ptr<const Sprite> SpriteByName(const nlohmann::json& j, PropertyContext& ctx) {
  if (!j.is_string()) {
    ctx.Error("expected a sprite name, found " + JsonKind(j));
    return nullptr;
  }
  if (!ctx.CheckName(RefKind::Sprite, j.get<std::string>())) return nullptr;
  return Sprites::Get(j.get<std::string>());
}

// The registrars it calls are local to this file, so a new render component must be registered
// from one of them or from a new one called here.
void RegisterRenderContent() {
  RegisterCamera();
  RegisterSprites();
  RegisterLines();
  RegisterParticles();
}

}  // namespace engine
