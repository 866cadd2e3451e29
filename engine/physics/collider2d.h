// Colliders: circle, box, polygon and chain shapes on a game object. A collider joins
// the nearest enabled Rigidbody2D on its object or above it; without one it is a static
// collider of its own. Its shape follows the object's transform relative to that body,
// scale included, and a negative x scale (or a 180-degree y turn) mirrors it.
//
// Settings may change at run time through the setters; the layer of the object is read
// before every step, so SetLayer and SetLayerRecursively take effect at the next step.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics2d.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace engine {

class Rigidbody2D;
class PhysicsWorld;

// One contact point of a collision.
struct ContactPoint2D {
  Vec2 point;
  float separation = 0;
};

// What a collision handler receives. Seen from the receiving side: `collider` is the
// other collider, `otherCollider` the receiver's own.
struct Collision2D {
  Handle<Collider2D> collider;
  Handle<Collider2D> otherCollider;
  Vec2 normal;            // from the receiver toward the other collider
  Vec2 relativeVelocity;  // of the other body relative to the receiver's body
  ContactPoint2D contacts[2];
  int contactCount = 0;

  GameObject* gameObject() const;   // the other object
  Rigidbody2D* rigidbody() const;   // the other body, or nullptr
  Transform* transform() const;
};

class Collider2D : public Component {
 public:
  ~Collider2D() override;

  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool on);
  float friction() const { return friction_; }
  void SetFriction(float f);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float b);
  float density() const { return density_; }  // used when the body's mass is automatic
  void SetDensity(float d);
  Vec2 offset() const { return offset_; }     // in the object's local space
  void SetOffset(Vec2 o);

  // The body this collider moves with (nullptr for a static collider of its own).
  Rigidbody2D* attachedRigidbody() const { return attached_.Get(); }
  // Has the collider a shape in the world now (enabled, active, with a size)?
  bool HasShape() const { return fixture_ != nullptr; }
  b2Fixture* box2dFixture() const { return fixture_; }

  // Touching tests read the contacts of the last physics step.
  bool IsTouching(const Collider2D& other) const;
  bool IsTouching(const ContactFilter2D& filter) const;
  bool IsTouchingLayers(uint32_t layerMask = kAllLayers) const;
  bool OverlapPoint(Vec2 worldPoint) const;

  // Rebuilds the shape from the current settings and transform.
  void Refresh();

  // A shape in the body's frame, as the subclasses build it.
  struct Shape {
    int kind = 0;  // 1 circle, 2 polygon, 3 chain, 4 loop
    Vec2 center;
    float radius = 0;
    std::vector<Vec2> points;
  };

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Builds the Box2D shape in the body's frame; `toBody` maps the object's local space
  // into it. Returns false when the shape has no size (a zero scale) or bad points.
  virtual bool BuildShape(const Affine2& toBody, Shape& out) const = 0;
  // A polygon whose inside counts for point and circle tests.
  virtual bool IsSolidLoop() const { return false; }

 private:
  friend class PhysicsWorld;
  friend class Rigidbody2D;
  friend struct ColliderAccess;

  bool isTrigger_ = false;
  float friction_ = 0.4f;
  float bounciness_ = 0;
  float density_ = 1;
  Vec2 offset_{};

 public:
  // Internal state owned by the physics world.
  struct Internal {
    b2Body* ownBody = nullptr;   // static body of a collider without a Rigidbody2D
    Affine2 toBody;              // last matrix the shape was built with
    std::vector<Vec2> loopLocal; // solid loop points in the body frame
    Vec2 loopMin{}, loopMax{};   // their bounds in the body frame
    void SetLoop(const std::vector<Vec2>& points) {
      loopLocal = points;
      loopMin = loopMax = points.empty() ? Vec2{} : points[0];
      for (const Vec2& p : points) {
        loopMin = {std::min(loopMin.x, p.x), std::min(loopMin.y, p.y)};
        loopMax = {std::max(loopMax.x, p.x), std::max(loopMax.y, p.y)};
      }
    }
    uint32_t serial = 0;
    int layer = 0;
    int worldIndex = -1;         // in the world's list of static colliders
    uint32_t queryStamp = 0;
    bool appliedTrigger = false;
  };
  Internal& internal() { return in_; }

 private:
  b2Fixture* fixture_ = nullptr;
  Handle<Rigidbody2D> attached_;
  Internal in_;
};

class CircleCollider2D final : public Collider2D {
 public:
  float radius() const { return radius_; }
  void SetRadius(float r);
  static void Register();

 protected:
  bool BuildShape(const Affine2& toBody, Shape& out) const override;

 private:
  float radius_ = 0.5f;
};

class BoxCollider2D final : public Collider2D {
 public:
  Vec2 size() const { return size_; }
  void SetSize(Vec2 s);
  static void Register();

 protected:
  bool BuildShape(const Affine2& toBody, Shape& out) const override;

 private:
  Vec2 size_{1, 1};
};

// A closed polygon. A convex path of up to 8 points is one solid polygon; any other path
// becomes a closed chain whose inside still counts for point and circle tests (the
// ground band is such a path). The path can be replaced at run time.
class PolygonCollider2D final : public Collider2D {
 public:
  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> points);
  // The path with this index; one path is supported (index 0).
  void SetPath(int index, const std::vector<Vec2>& points);
  int pathCount() const { return 1; }
  static void Register();

 protected:
  bool BuildShape(const Affine2& toBody, Shape& out) const override;
  bool IsSolidLoop() const override { return solidLoop_; }

 private:
  std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  mutable bool solidLoop_ = false;
};

// A line of points, open or closed, that collides on one side: the left of the point
// order (above, for points running left to right), mirrored with the transform. A closed
// chain collides on its outside. Points can be replaced at run time.
class ChainCollider2D final : public Collider2D {
 public:
  const std::vector<Vec2>& points() const { return points_; }
  bool loop() const { return loop_; }
  void SetPoints(std::vector<Vec2> points, bool loop = false);
  static void Register();

 protected:
  bool BuildShape(const Affine2& toBody, Shape& out) const override;

 private:
  std::vector<Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
  bool loop_ = false;
};

}  // namespace engine
