// Joints between the Rigidbody2D on the joint's own object (body A) and a connected body
// (body B; none: the world). Anchors are in each body's frame: position and rotation of
// its object, without scale or mirroring (the tank body negates anchor x itself when it
// mirrors). A joint is rebuilt whenever one of its settings changes, and comes back when
// a body it joins is created again. Destroy the component to break the joint.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"

class b2Joint;
class b2World;
class b2Body;

namespace engine {

template <typename T> class ComponentType;
class Rigidbody2D;
class PhysicsWorld;

// Motor speed in degrees per second (positive turns body B counter-clockwise relative
// to body A); maximum torque in newton metres.
struct JointMotor2D {
  float motorSpeed = 0;
  float maxMotorTorque = 10000;
};

// Spring of a wheel's suspension: frequency in hertz, damping ratio (1 = critical), and
// the angle in degrees, in body A's frame, of the line along which the wheel moves.
struct JointSuspension2D {
  float frequency = 2;
  float dampingRatio = 0.7f;
  float angle = 90;
};

// Angle limits in degrees of body B relative to body A, measured from their angle when
// the joint was made. Either order is accepted.
struct JointAngleLimits2D {
  float min = 0;
  float max = 0;
};

class Joint2D : public Component {
 public:
  ~Joint2D() override;

  Rigidbody2D* attachedRigidbody() const;
  Rigidbody2D* connectedBody() const { return connected_.Get(); }
  void SetConnectedBody(Rigidbody2D* body);
  Vec2 anchor() const { return anchor_; }
  void SetAnchor(Vec2 a);
  Vec2 connectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(Vec2 a);
  // When on, the connected anchor is placed under the anchor when the joint is made.
  bool autoConfigureConnectedAnchor() const { return autoConnected_; }
  void SetAutoConfigureConnectedAnchor(bool on);
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool on);

  // True while the Box2D joint exists (both bodies live and simulated).
  bool IsBuilt() const { return joint_ != nullptr; }
  b2Joint* box2dJoint() const { return joint_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Makes the Box2D joint between the two bodies (b may be the world's ground body).
  virtual b2Joint* Create(b2World& world, b2Body* a, b2Body* b,
                          Vec2 localA, Vec2 localB) = 0;
  void Rebuild();
  // Stores a finite value, at least 0, and remakes the joint.
  void SetAndRebuild(float& field, float value);

  Handle<Rigidbody2D> connected_;
  Vec2 anchor_{};
  Vec2 connectedAnchor_{};
  bool autoConnected_ = true;
  bool enableCollision_ = false;
  // Angle of body B minus that of body A when first joined (hinge and fixed joints).
  float referenceAngle_ = 0;
  bool referenceSet_ = false;
  // Rest length measured for the present pair of bodies (spring and distance joints).
  bool distanceMeasured_ = false;

 private:
  friend class PhysicsWorld;
  friend struct JointFields;
  void Build();
  void Unbuild();

  b2Joint* joint_ = nullptr;
  bool anchorsConfigured_ = false;
  int worldIndex_ = -1;
};

class WheelJoint2D final : public Joint2D {
 public:
  JointSuspension2D suspension() const { return suspension_; }
  // Cheap when nothing changed (vehicles set it every frame).
  void SetSuspension(JointSuspension2D s);
  JointMotor2D motor() const { return motor_; }
  void SetMotor(JointMotor2D m);
  bool useMotor() const { return useMotor_; }
  void SetUseMotor(bool on);
  // Speed of body B relative to body A about the joint, degrees per second.
  float jointSpeed() const;
  static void Register();

 protected:
  b2Joint* Create(b2World& world, b2Body* a, b2Body* b, Vec2 localA, Vec2 localB) override;

 private:
  void ApplySpring();
  JointSuspension2D suspension_;
  JointMotor2D motor_;
  bool useMotor_ = true;
};

class HingeJoint2D final : public Joint2D {
 public:
  bool useLimits() const { return useLimits_; }
  void SetUseLimits(bool on);
  JointAngleLimits2D limits() const { return limits_; }
  void SetLimits(JointAngleLimits2D l);
  bool useMotor() const { return useMotor_; }
  void SetUseMotor(bool on);
  JointMotor2D motor() const { return motor_; }
  void SetMotor(JointMotor2D m);
  float jointAngle() const;  // degrees, body B relative to body A since the joint was made
  static void Register();

 protected:
  b2Joint* Create(b2World& world, b2Body* a, b2Body* b, Vec2 localA, Vec2 localB) override;

 private:
  bool useLimits_ = false;
  JointAngleLimits2D limits_;
  bool useMotor_ = false;
  JointMotor2D motor_;
};

// A joint that keeps a length between the anchors: `distance`, measured when the joint
// is first made while autoConfigureDistance is on.
class LengthJoint2D : public Joint2D {
 public:
  LengthJoint2D() { autoConnected_ = false; }  // joins the two anchors as given
  float distance() const { return distance_; }
  void SetDistance(float d);
  bool autoConfigureDistance() const { return autoDistance_; }
  void SetAutoConfigureDistance(bool on);

 protected:
  // The length to keep, measured once for each pair of bodies when automatic.
  float RestLength(b2Body* a, b2Body* b, Vec2 localA, Vec2 localB);
  template <typename T> static ComponentType<T> RegisterLength(const char* name);

  float distance_ = 1;
  bool autoDistance_ = true;
};

// A spring with rest length `distance`, frequency in hertz and damping ratio; frequency 0
// makes it rigid.
class SpringJoint2D final : public LengthJoint2D {
 public:
  float frequency() const { return frequency_; }
  void SetFrequency(float hz);
  float dampingRatio() const { return dampingRatio_; }
  void SetDampingRatio(float r);
  static void Register();

 protected:
  b2Joint* Create(b2World& world, b2Body* a, b2Body* b, Vec2 localA, Vec2 localB) override;

 private:
  float frequency_ = 1;
  float dampingRatio_ = 0;
};

// A rod (fixed distance) or, with maxDistanceOnly, a rope.
class DistanceJoint2D final : public LengthJoint2D {
 public:
  bool maxDistanceOnly() const { return maxOnly_; }
  void SetMaxDistanceOnly(bool on);
  static void Register();

 protected:
  b2Joint* Create(b2World& world, b2Body* a, b2Body* b, Vec2 localA, Vec2 localB) override;

 private:
  bool maxOnly_ = false;
};

// Holds body B fixed relative to body A; a frequency above 0 makes the hold springy.
class FixedJoint2D final : public Joint2D {
 public:
  float frequency() const { return frequency_; }
  void SetFrequency(float hz);
  float dampingRatio() const { return dampingRatio_; }
  void SetDampingRatio(float r);
  static void Register();

 protected:
  b2Joint* Create(b2World& world, b2Body* a, b2Body* b, Vec2 localA, Vec2 localB) override;

 private:
  float frequency_ = 0;
  float dampingRatio_ = 0;
};

}  // namespace engine
