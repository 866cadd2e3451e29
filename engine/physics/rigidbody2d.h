// A rigid body on a game object. Its colliders are those on its object and below that
// have no nearer body. The body follows its transform when the game moves the object
// (a teleport) and writes its pose back to the transform after every physics step.
//
// Every value handed in is checked: a value that is not finite is refused with a logged
// error and never reaches the world.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics2d.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"

class b2Body;

namespace engine {

class Collider2D;
class Joint2D;
class PhysicsWorld;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

class Rigidbody2D final : public Component {
 public:
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return type_; }
  void SetBodyType(RigidbodyType2D type);
  bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }

  // Mass in kilograms. With automatic mass the colliders' densities decide it.
  float mass() const;
  void SetMass(float kg);
  bool useAutoMass() const { return autoMass_; }
  void SetUseAutoMass(bool on);
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool on);
  // Continuous collision against other moving bodies (fast projectiles).
  bool isBullet() const { return bullet_; }
  void SetBullet(bool on);

  // A body that is not simulated keeps its place and takes part in no contact or query.
  bool simulated() const { return simulated_; }
  void SetSimulated(bool on);

  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  float angularVelocity() const;  // degrees per second, counter-clockwise positive
  void SetAngularVelocity(float degreesPerSecond);

  // The body's pose; setting it moves the body at once (and its transform).
  Vec2 position() const;
  void SetPosition(Vec2 p);
  float rotation() const;  // degrees
  void SetRotation(float degrees);
  // Moves the body to the target over the next physics step (through velocity, so it
  // pushes what it meets); meant for kinematic bodies.
  void MovePosition(Vec2 target);
  void MoveRotation(float degrees);

  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  Vec2 worldCenterOfMass() const;
  bool IsAwake() const;
  void WakeUp();
  bool IsTouchingLayers(uint32_t layerMask = kAllLayers) const;

  // Colliders attached now.
  const std::vector<Collider2D*>& attachedColliders() const { return colliders_; }
  b2Body* box2dBody() const { return body_; }

  static void Register();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend class Collider2D;
  friend class Joint2D;

  void ApplyMass();
  bool Check(const char* what, float v) const;
  bool Check(const char* what, Vec2 v) const;

  RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
  float mass_ = 1;
  bool autoMass_ = false;
  float gravityScale_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool freezeRotation_ = false;
  bool bullet_ = false;
  bool simulated_ = true;

  b2Body* body_ = nullptr;
  std::vector<Collider2D*> colliders_;
  int worldIndex_ = -1;
  int depth_ = 0;
  // The pose last written to (or read from) the transform, to see when the game moved it.
  Vec2 syncedPosition_;
  float syncedRotation_ = 0;
  // What the world last saw of the transform, so an untouched one costs no matrix work.
  struct Seen {
    Affine2 world;          // world matrix of the object
    float shape[4] = {1, 0, 0, 1};  // world linear part with the rotation taken out
    float angle = 0;        // world angle, degrees
    Vec3 localPosition, localEuler, localScale;
    Affine2 parentWorld;    // of a parent without a body
    Transform* parent = nullptr;
    Handle<Rigidbody2D> parentBody;
    bool valid = false;
    bool unchanged = false;  // this step, before the Box2D step
    bool exact = false;      // rotation and mirror only: the fast write is exact
    float senseX = 1e9f, senseY = 1e9f, sense = 1;
    uint64_t seenStep = 0;   // the step whose pre-step pass filled this
    uint64_t writtenStep = 0;
    float writtenTurn = 0;   // degrees the object turned in that write
  } seen_;
  std::optional<Vec2> movePosition_;
  std::optional<float> moveRotation_;
  bool moving_ = false;
  Vec2 velocityBeforeMove_;
  float angularBeforeMove_ = 0;
};

}  // namespace engine
