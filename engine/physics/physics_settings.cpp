#include <array>
#include <set>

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
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(g);
  else if (!g.IsFinite()) Log::Error("Physics2D::SetGravity: refused a gravity that is not finite");
}

// data/physics.json:
//   { "gravity": [x, y], "velocityIterations": 8, "positionIterations": 3,
//     "layers": ["Default", "PlayerTank", ...],        // index = layer number; "" = unnamed
//     "collisions": { "PlayerTank": ["Ground", ...] } } // symmetric; "*" = every layer
// A layer that no row names collides with nothing.
bool ApplyPhysicsSettings(const nlohmann::json& j, const std::string& file,
                          std::vector<ContentProblem>& problems, PhysicsSettings& out, bool apply) {
  size_t before = problems.size();
  auto problem = [&](const std::string& path, const std::string& message) {
    problems.push_back({file, path, message});
  };
  if (!j.is_object()) {
    problem("", "expected an object");
    return false;
  }
  PhysicsSettings s;
  if (auto g = j.find("gravity"); g != j.end()) {
    if (g->is_array() && g->size() == 2 && (*g)[0].is_number() && (*g)[1].is_number())
      s.gravity = {(*g)[0].get<float>(), (*g)[1].get<float>()};
    else
      problem("/gravity", "expected [x, y]");
  }
  for (const char* key : {"velocityIterations", "positionIterations"}) {
    auto it = j.find(key);
    if (it == j.end()) continue;
    if (!it->is_number_integer() || it->get<int>() < 1 || it->get<int>() > 100) {
      problem(std::string("/") + key, "expected a whole number from 1 to 100");
      continue;
    }
    (std::string(key) == "velocityIterations" ? s.velocityIterations : s.positionIterations) = it->get<int>();
  }

  std::array<std::string, 32> names{};
  names[0] = "Default";
  auto layers = j.find("layers");
  if (layers == j.end() || !layers->is_array()) {
    problem("/layers", "expected an array of layer names");
  } else if (layers->size() > 32) {
    problem("/layers", "at most 32 layers");
  } else {
    std::set<std::string> seen;
    for (size_t i = 0; i < layers->size(); ++i) {
      const auto& n = (*layers)[i];
      std::string at = JsonPath("/layers", i);
      if (!n.is_string()) {
        problem(at, "expected a layer name");
        continue;
      }
      std::string name = n.get<std::string>();
      if (i == 0 && name != "Default") problem(at, "layer 0 must be \"Default\"");
      if (name.empty()) continue;
      if (!seen.insert(name).second) {
        problem(at, "layer \"" + name + "\" is named twice");
        continue;
      }
      if (i > 0) names[i] = name;
    }
  }
  auto indexOf = [&](const std::string& name) {
    for (int i = 0; i < 32; ++i)
      if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
  };

  std::array<uint32_t, 32> matrix{};
  auto rows = j.find("collisions");
  if (rows == j.end() || !rows->is_object()) {
    problem("/collisions", "expected an object of layer name to the layers it collides with");
  } else {
    for (auto it = rows->begin(); it != rows->end(); ++it) {
      std::string at = JsonPath("/collisions", it.key());
      int row = indexOf(it.key());
      if (row < 0) {
        problem(at, "no layer named \"" + it.key() + "\"");
        continue;
      }
      if (!it->is_array()) {
        problem(at, "expected an array of layer names");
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
          problem(JsonPath(at, k), n.is_string() ? "no layer named \"" + name + "\"" : "expected a layer name");
          continue;
        }
        matrix[static_cast<size_t>(row)] |= bits;
        for (int col = 0; col < 32; ++col)
          if ((bits >> col) & 1u) matrix[static_cast<size_t>(col)] |= 1u << row;
      }
    }
  }
  out = s;
  if (apply) {
    Layers::Reset();
    for (int i = 1; i < 32; ++i)
      if (!names[static_cast<size_t>(i)].empty()) Layers::SetName(i, names[static_cast<size_t>(i)]);
    Matrix() = matrix;
    Changed();
  }
  return problems.size() == before;
}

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
  static bool validatorAdded = false;
  if (validatorAdded) return;
  validatorAdded = true;
  Content::AddValidator("physics", [](std::vector<ContentProblem>& problems) {
    nlohmann::json j;
    ContentProblem problem;
    if (!Content::ReadJson("physics.json", j, problem)) {
      problems.push_back(problem);
      return;
    }
    PhysicsSettings unused;
    ApplyPhysicsSettings(j, "physics.json", problems, unused, false);
  });
}

}  // namespace engine
