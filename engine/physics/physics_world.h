// The physics module: one Box2D world stepped inside the engine loop at Time's physics
// step. Each step:
//   1. onBeforeStep handlers run (per-step callbacks; gravity may change here)
//   2. bodies that the game moved follow their transforms; collider shapes follow
//      scale and layer changes; kinematic moves set their velocities
//   3. the Box2D step; contacts are only recorded while it runs
//   4. body poses are written to the transforms (parents before children)
//   5. collision enter and exit, then trigger enter, stay (every step) and exit, are
//      delivered to the components of each collider's object and, when the collider
//      sits below its body, of the body's object. Handlers may destroy objects,
//      disable colliders and make bodies: nothing of the world is locked any more.
#pragma once

#include <cstdint>
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/content.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/engine.h"
#include "engine/physics/physics2d.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Contact;

namespace engine {

class Collider2D;
class Rigidbody2D;
class Joint2D;

struct PhysicsSettings {
  Vec2 gravity{0, -9.81f};
  int velocityIterations = 8;
  int positionIterations = 3;
};

// What data/physics.json says: the world settings, the layer names and the symmetric
// collision matrix (row i: the layers layer i collides with).
struct PhysicsLayout {
  PhysicsSettings settings;
  std::array<std::string, 32> names{};
  std::array<uint32_t, 32> matrix{};
  // Only "Default", every layer colliding with every other.
  static PhysicsLayout DefaultOnly();
};

// Reads a physics file; every problem is added with its path, and false when any was.
bool ReadPhysicsLayout(const nlohmann::json& j, const std::string& file, std::vector<ContentProblem>& problems,
                       PhysicsLayout& out);
// Sets the layer names (Layers) and the collision matrix (Physics2D).
void ApplyPhysicsLayout(const PhysicsLayout& layout);

// The physics file of one content registry; without a sound one, DefaultOnly.
class PhysicsFile : public ContentKind {
 public:
  static constexpr const char* kFile = "physics.json";
  void Load(const ContentFolder& folder, std::vector<ContentProblem>& problems) override;
  const PhysicsLayout& layout() const { return layout_; }
  bool loaded() const { return loaded_; }

 private:
  PhysicsLayout layout_ = PhysicsLayout::DefaultOnly();
  bool loaded_ = false;
};

// Component types of the physics module.
void RegisterPhysics();

class PhysicsWorld final : public EngineModule {
 public:
  // Applies the running engine's physics file (without a sound one: "Default" only and
  // every layer colliding).
  PhysicsWorld();
  explicit PhysicsWorld(const PhysicsSettings& settings);
  ~PhysicsWorld() override;

  // The world of the current engine, or nullptr.
  static PhysicsWorld* Current();

  void OnPhysicsStep(float dt) override;
  void OnShutdown() override;

  // Runs before every step, after the components' FixedUpdate.
  Event<void(float)> onBeforeStep;

  b2World* box2d() const { return world_.get(); }
  Vec2 gravity() const;
  void SetGravity(Vec2 g);
  uint64_t stepCount() const { return stepCount_; }
  int bodyCount() const;

  // Called by the components.
  void AddBody(Rigidbody2D& rb);
  void RemoveBody(Rigidbody2D& rb);
  void AttachCollider(Collider2D& c);
  void DetachCollider(Collider2D& c);
  void RebuildCollider(Collider2D& c);
  void AddJoint(Joint2D& j);
  void RemoveJoint(Joint2D& j);
  void RefilterAll();
  b2Body* groundBody() const { return ground_; }
  // Colliders whose inside counts (polygons stored as closed chains).
  const std::vector<Collider2D*>& solidLoops() const { return solidLoops_; }
  uint32_t NextQueryStamp() { return ++queryStamp_; }

 private:
  class Listener;
  class Filter;
  class Goodbye;
  struct Pair;
  struct Pending;

  void Init(const PhysicsSettings& settings);
  void SyncBeforeStep(float dt);
  void SyncAfterStep();
  void CollectPairs();
  void Deliver();
  void SyncLayer(Collider2D& c);
  void SyncCollider(Collider2D& c, b2Body* body, const Affine2& bodyWorld, const Affine2* own);
  void BuildFixture(Collider2D& c, b2Body* body, const Affine2& toBody);
  void DestroyFixture(Collider2D& c);
  void ContactBegan(b2Contact* contact);
  void ContactEnded(b2Contact* contact);

  std::unique_ptr<b2World> world_;
  std::unique_ptr<Listener> listener_;
  std::unique_ptr<Filter> filter_;
  std::unique_ptr<Goodbye> goodbye_;
  b2Body* ground_ = nullptr;
  PhysicsSettings settings_;
  PhysicsWorld* previous_ = nullptr;
  bool shutDown_ = false;
  bool stepping_ = false;
  uint64_t stepCount_ = 0;
  uint32_t serial_ = 0;
  uint32_t queryStamp_ = 0;

  std::vector<Rigidbody2D*> bodies_;
  bool bodiesUnsorted_ = false;
  std::vector<Collider2D*> statics_;   // colliders with a static body of their own
  std::vector<Collider2D*> solidLoops_;
  std::vector<Joint2D*> joints_;

  std::unordered_map<uint64_t, std::unique_ptr<Pair>> pairs_;
  std::vector<uint64_t> dirtyPairs_;
  std::vector<Pending> events_;
  int triggerPairs_ = 0;
};

}  // namespace engine
