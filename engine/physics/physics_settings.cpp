/*
 * Holds the layer collision matrix behind Physics2D and reads the physics layout from JSON.
 * PhysicsFile::Load parses and checks the file into a PhysicsLayout and only stores it;
 * ApplyPhysicsLayout then copies its layer names and matrix into the global state. The gravity and
 * iteration counts stay in the layout's settings for other code to use. The matrix exists without
 * a world, and each change to it asks the running world, if there is one, to filter again. Every
 * writer sets both rows of a pair, because lookups read just one.
 */
#include <array>
#include <set>

#include "engine/content/record_fields.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/joint2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

namespace {
// Row i: the layers layer i collides with. Symmetric.
std::array<uint32_t, 32>& Matrix() {
  // Built on first use, with every layer colliding with every other until a layout is applied.
  static std::array<uint32_t, 32> m = [] {
    std::array<uint32_t, 32> all;
    all.fill(kAllLayers);
    return all;
  }();
  return m;
}

bool ValidLayer(int l) { return l >= 0 && l < 32; }

void Changed() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->RefilterAll();
}
}  // namespace

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
  // An invalid layer counts as ignored, which agrees with the empty mask that
  // GetLayerCollisionMask returns for it.
  if (!ValidLayer(a) || !ValidLayer(b)) return true;
  return ((Matrix()[static_cast<size_t>(a)] >> b) & 1u) == 0;
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!ValidLayer(a) || !ValidLayer(b)) {
    Log::Error(Str("Physics2D::IgnoreLayerCollision: layers ", a, " and ", b, " must be 0..31"));
    return;
  }
  auto& m = Matrix();
  if (ignore) {
    // Ignoring layers 3 and 5 clears bit 5 in row 3 and bit 3 in row 5. The unsigned 1u keeps the
    // shift valid for layer 31.
    m[static_cast<size_t>(a)] &= ~(1u << b);
    m[static_cast<size_t>(b)] &= ~(1u << a);
  } else {
    m[static_cast<size_t>(a)] |= 1u << b;
    m[static_cast<size_t>(b)] |= 1u << a;
  }
  Changed();
}

uint32_t Physics2D::GetLayerCollisionMask(int layer) {
  return ValidLayer(layer) ? Matrix()[static_cast<size_t>(layer)] : 0u;
}

void Physics2D::SetLayerCollisionMask(int layer, uint32_t mask) {
  if (!ValidLayer(layer)) {
    Log::Error(Str("Physics2D::SetLayerCollisionMask: layer ", layer, " must be 0..31"));
    return;
  }
  // Replaces the whole row of this layer, but in other rows touches only this layer's bit. For
  // layer 4 and a mask of 6, rows 1 and 2 gain bit 4 and the rest lose it. The world is told once,
  // after the loop.
  for (int other = 0; other < 32; ++other) {
    bool on = (mask >> other) & 1u;
    auto& m = Matrix();
    if (on) {
      m[static_cast<size_t>(layer)] |= 1u << other;
      m[static_cast<size_t>(other)] |= 1u << layer;
    } else {
      m[static_cast<size_t>(layer)] &= ~(1u << other);
      m[static_cast<size_t>(other)] &= ~(1u << layer);
    }
  }
  Changed();
}

Vec2 Physics2D::gravity() {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->gravity() : Vec2{0, -9.81f};
}

void Physics2D::SetGravity(Vec2 g) {
  // Without a world the value is not kept, and gravity() goes on returning its default.
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(g);
  else if (!g.IsFinite()) Log::Error("Physics2D::SetGravity: refused a gravity that is not finite");
}

// data/physics.json:
//   { "gravity": [x, y], "velocityIterations": 8, "positionIterations": 3,
//     "layers": ["Default", "PlayerTank", ...],        // index = layer number; "" = unnamed
//     "collisions": { "PlayerTank": ["Ground", ...] } } // symmetric; "*" = every layer
// A layer that no row names collides with nothing.
bool ReadPhysicsLayout(const nlohmann::json& j, const std::string& file, std::vector<ContentProblem>& problems,
                       PhysicsLayout& out) {
  // The list may already hold problems from other files, so success is judged by whether it grew
  // here.
  size_t before = problems.size();
  RecordReader r(file, problems);
  if (!j.is_object()) {
    r.Problem("", "expected an object");
    return false;
  }
  PhysicsLayout layout;
  PhysicsSettings& s = layout.settings;
  {
    RecordFields root(r, j, "");
    root.Optional("gravity", s.gravity);
    for (auto [key, field] : {std::pair{"velocityIterations", &s.velocityIterations},
                              std::pair{"positionIterations", &s.positionIterations}}) {
      // Works on a copy so that a value that is misread or out of range leaves the default in
      // place.
      int v = *field;
      size_t errors = r.ProblemCount();
      root.Optional(key, v);
      // A value already reported as unreadable skips the range check, which would otherwise run on
      // the old default.
      if (r.ProblemCount() != errors) continue;
      if (v < 1 || v > 100) r.Problem(std::string("/") + key, "expected a whole number from 1 to 100");
      else *field = v;
    }

    auto& names = layout.names;
    names[0] = "Default";
    const nlohmann::json* layers = root.Need("layers");
    if (layers && !layers->is_array()) {
      r.Problem("/layers", "expected an array of layer names");
    } else if (layers && layers->size() > 32) {
      r.Problem("/layers", "at most 32 layers");
    } else if (layers) {
      std::set<std::string> seen;
      for (size_t i = 0; i < layers->size(); ++i) {
        const auto& n = (*layers)[i];
        std::string at = JsonPath("/layers", i);
        if (!n.is_string()) {
          r.Problem(at, "expected a layer name");
          continue;
        }
        std::string name = n.get<std::string>();
        if (i == 0 && name != "Default") r.Problem(at, "layer 0 must be \"Default\"");
        // An empty name still uses up its index: in ["Default", "", "Ground"], Ground is layer 2.
        if (name.empty()) continue;
        if (!seen.insert(name).second) {
          r.Problem(at, "layer \"" + name + "\" is named twice");
          continue;
        }
        // Slot 0 stays "Default" even if the file says otherwise, which was reported above.
        if (i > 0) names[i] = name;
      }
    }
    auto indexOf = [&](const std::string& name) {
      for (int i = 0; i < 32; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
      return -1;
    };

    auto& matrix = layout.matrix;
    matrix.fill(0);
    // Rows refer to layers by name, so this has to come after the names are filled in.
    const nlohmann::json* rows = root.Need("collisions");
    if (rows && !rows->is_object()) {
      r.Problem("/collisions", "expected an object of layer name to the layers it collides with");
    } else if (rows) {
      for (auto it = rows->begin(); it != rows->end(); ++it) {
        std::string at = JsonPath("/collisions", it.key());
        int row = indexOf(it.key());
        if (row < 0) {
          r.Problem(at, "no layer named \"" + it.key() + "\"");
          continue;
        }
        if (!it->is_array()) {
          r.Problem(at, "expected an array of layer names");
          continue;
        }
        for (size_t k = 0; k < it->size(); ++k) {
          const auto& n = (*it)[k];
          std::string name = n.is_string() ? n.get<std::string>() : "";
          uint32_t bits = 0;
          if (name == "*") {
            bits = kAllLayers;
          } else if (int col = indexOf(name); col >= 0) {
            bits = 1u << col;
          } else {
            r.Problem(JsonPath(at, k), n.is_string() ? "no layer named \"" + name + "\"" : "expected a layer name");
            continue;
          }
          matrix[static_cast<size_t>(row)] |= bits;
          // Mirrors the row into the columns, so a pair needs listing on one side only. If layer 1
          // lists layer 2, row 1 gains bit 2 and row 2 gains bit 1. Bits are only ever added, so
          // no row can undo what another has set.
          for (int col = 0; col < 32; ++col)
            if ((bits >> col) & 1u) matrix[static_cast<size_t>(col)] |= 1u << row;
        }
      }
    }
  }
  // Written even when problems were found, holding whatever could be read. Callers must go by the
  // return value.
  out = layout;
  return problems.size() == before;
}

void ApplyPhysicsLayout(const PhysicsLayout& layout) {
  Layers::Reset();
  for (int i = 1; i < 32; ++i)
    if (!layout.names[static_cast<size_t>(i)].empty()) Layers::SetName(i, layout.names[static_cast<size_t>(i)]);
  // Replaces the matrix as a whole, dropping any pairs changed at run time through Physics2D.
  Matrix() = layout.matrix;
  Changed();
}

PhysicsLayout PhysicsLayout::DefaultOnly() {
  PhysicsLayout layout;
  layout.names[0] = "Default";
  layout.matrix.fill(kAllLayers);
  return layout;
}

void PhysicsFile::Load(const ContentFolder& folder, std::vector<ContentProblem>& problems) {
  // Set before reading, so that any failure below leaves a usable layout with loaded_ false. The
  // file's layout is taken only if it had no problems at all.
  layout_ = PhysicsLayout::DefaultOnly();
  loaded_ = false;
  nlohmann::json j;
  ContentProblem problem;
  if (!folder.ReadJson(kFile, j, problem)) {
    problems.push_back(problem);
    return;
  }
  PhysicsLayout layout;
  if (ReadPhysicsLayout(j, kFile, problems, layout)) {
    layout_ = layout;
    loaded_ = true;
  }
}

// Joint2D and LengthJoint2D are not registered because they leave Create abstract and cannot be
// instantiated.
void RegisterPhysics() {
  Rigidbody2D::Register();
  CircleCollider2D::Register();
  BoxCollider2D::Register();
  PolygonCollider2D::Register();
  ChainCollider2D::Register();
  WheelJoint2D::Register();
  HingeJoint2D::Register();
  SpringJoint2D::Register();
  DistanceJoint2D::Register();
  FixedJoint2D::Register();
}

}  // namespace engine
