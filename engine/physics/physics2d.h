// 2D physics over Box2D: the static facade of the running world (gravity, the layer
// collision matrix, queries) and the small value types the queries return.
//
// Units: metres, kilograms and seconds as Box2D takes them; angles in degrees and angular
// speeds in degrees per second, like the rest of the engine. Queries see trigger
// colliders too and test layer masks against each collider object's current layer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/object.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class GameObject;
class Transform;

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

// One hit of a ray or circle cast. Reads as false when nothing was hit or the collider
// is gone.
struct RaycastHit2D {
  Handle<Collider2D> collider;
  Vec2 point;        // where the cast touched the collider (world)
  Vec2 normal;       // surface normal at the point, pointing out of the collider
  float distance = 0;  // along the cast; 0 for a shape that overlapped at the start
  float fraction = 0;  // distance / cast length (0 for zero-length casts)

  explicit operator bool() const;
  Rigidbody2D* rigidbody() const;
  GameObject* gameObject() const;
  Transform* transform() const;
};

// What a touching or overlap test counts.
struct ContactFilter2D {
  uint32_t layerMask = kAllLayers;
  bool useTriggers = true;
};

class Physics2D {
 public:
  static Vec2 gravity();
  static void SetGravity(Vec2 g);  // non-finite values are refused

  // Collision matrix between layers (symmetric). Loaded from data/physics.json.
  static bool GetIgnoreLayerCollision(int a, int b);
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  // The layers that `layer` collides with, as a mask.
  static uint32_t GetLayerCollisionMask(int layer);
  static void SetLayerCollisionMask(int layer, uint32_t mask);

  // Closest hit of a ray (distance may be infinite: the ray is then 100000 units long).
  // A ray that starts inside a collider does not report that collider. A zero-length
  // ray reports the colliders at the origin.
  static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = Mathf::Infinity,
                              uint32_t layerMask = kAllLayers);
  // Every collider the ray meets, one hit each, nearest first.
  static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction,
                                              float distance = Mathf::Infinity,
                                              uint32_t layerMask = kAllLayers);
  static RaycastHit2D Linecast(Vec2 start, Vec2 end, uint32_t layerMask = kAllLayers);

  // Sweeps a circle. Colliders that already overlap the circle at the origin are hit
  // at distance 0. Hits are one per collider, nearest first (overlaps in the order found).
  static RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction, float distance,
                                 uint32_t layerMask = kAllLayers);
  static std::vector<RaycastHit2D> CircleCastAll(Vec2 origin, float radius, Vec2 direction,
                                                 float distance, uint32_t layerMask = kAllLayers);

  // Colliders overlapping a point or a circle (solid polygons count their inside).
  static Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = kAllLayers);
  static std::vector<Collider2D*> OverlapPointAll(Vec2 point, uint32_t layerMask = kAllLayers);
  static Collider2D* OverlapCircle(Vec2 center, float radius, uint32_t layerMask = kAllLayers);
  static std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius,
                                                   uint32_t layerMask = kAllLayers);
  // Colliders overlapping `collider`, leaving out those on its own body. Writes at most
  // results.size() of them and returns how many it wrote.
  static int OverlapCollider(const Collider2D& collider, const ContactFilter2D& filter,
                             std::span<Collider2D*> results);
};

}  // namespace engine
