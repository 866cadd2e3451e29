/*
 * Keeps a Box2D joint in step with its component's settings. Build makes nothing until the bodies
 * exist, then settles the automatic anchor and reference angle once and calls the subclass's
 * Create. Settings fixed at creation go through Rebuild, which destroys the joint and makes it
 * anew, while motor, limit and wheel spring setters patch the live one. Measured values survive a
 * rebuild unless the connected body changes, so a joint does not drift to the bodies' present
 * pose. Apart from enabled, template properties write the fields directly and count from the next
 * Build.
 */
#include "engine/physics/joint2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_templates.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"

namespace engine {

using namespace physics_detail;

namespace {
bool Finite(const Component& c, std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v)) {
      Log::Error(Str("Joint on '", c.gameObject().name(), "': refused a value that is not finite"));
      return false;
    }
  return true;
}
}  // namespace

Joint2D::~Joint2D() {
  if (PhysicsWorld* w = PhysicsWorld::Current())
    if (worldIndex_ >= 0 || joint_) w->RemoveJoint(*this);
}

Rigidbody2D* Joint2D::attachedRigidbody() const { return GetComponent<Rigidbody2D>(); }

void Joint2D::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) {
    // Added before Build, which may return without a joint when a body is missing.
    w->AddJoint(*this);
    Build();
  }
}
void Joint2D::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveJoint(*this);
}
void Joint2D::OnDestroy() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveJoint(*this);
}

void Joint2D::SetConnectedBody(Rigidbody2D* body) {
  connected_ = body;
  // Anchor, angle and length were measured against the old body, so their marks are cleared. A
  // connected anchor set by hand loses its mark too and is measured again if automatic anchors are
  // on.
  anchorsConfigured_ = false;
  referenceSet_ = false;
  distanceMeasured_ = false;
  Rebuild();
}
void Joint2D::SetAnchor(Vec2 a) {
  if (!Finite(*this, {a.x, a.y})) return;
  anchor_ = a;
  Rebuild();
}
void Joint2D::SetConnectedAnchor(Vec2 a) {
  if (!Finite(*this, {a.x, a.y})) return;
  connectedAnchor_ = a;
  anchorsConfigured_ = true;  // set by hand: kept
  Rebuild();
}
void Joint2D::SetAutoConfigureConnectedAnchor(bool on) {
  autoConnected_ = on;
  Rebuild();
}
void Joint2D::SetEnableCollision(bool on) {
  enableCollision_ = on;
  Rebuild();
}

void Joint2D::SetAndRebuild(float& field, float value) {
  if (!Finite(*this, {value})) return;
  // field is a member of the joint itself. A negative value becomes 0: SetFrequency(-2) on a
  // spring stores 0, which Create takes as rigid.
  field = std::max(0.0f, value);
  Rebuild();
}

void Joint2D::Unbuild() {
  PhysicsWorld* w = PhysicsWorld::Current();
  // The joint can be destroyed only through a living Box2D world; the pointer is dropped either
  // way so that nothing follows it afterwards.
  if (joint_ && w && w->box2d()) w->box2d()->DestroyJoint(joint_);
  joint_ = nullptr;
}

void Joint2D::Rebuild() {
  if (!joint_) {
    Build();
    return;
  }
  Unbuild();
  Build();
}

void Joint2D::Build() {
  PhysicsWorld* w = PhysicsWorld::Current();
  if (joint_ || !w || !w->box2d() || !isActiveAndEnabled()) return;
  Rigidbody2D* own = attachedRigidbody();
  if (!own || !own->body_) return;
  b2Body* a = own->body_;
  b2Body* b = w->groundBody();
  if (connected_.id().index != 0) {  // a connected body was named: wait until it exists
    // A named body that no longer resolves leaves the joint unbuilt instead of pinning it to the
    // ground.
    Rigidbody2D* other = connected_.Get();
    if (!other || !other->body_) return;
    b = other->body_;
  }
  if (a == b) {
    Log::Error(Str("Joint on '", gameObject().name(), "': cannot join a body to itself"));
    return;
  }
  if (autoConnected_ && !anchorsConfigured_) {
    // The same world point seen from b: with a at (2,0), anchor (1,0) and b at (5,0), none
    // rotated, the point is (3,0) and the result (-2,0).
    connectedAnchor_ = FromB2(b->GetLocalPoint(a->GetWorldPoint(ToB2(anchor_))));
    anchorsConfigured_ = true;
  }
  if (!referenceSet_) {
    // Taken once so that a rebuild keeps the old zero. With a at 10 and b at 30 degrees it is 20;
    // if b later turns to 50, a rebuilt hinge reads 20 rather than 0. The stored value is in
    // radians.
    referenceAngle_ = b->GetAngle() - a->GetAngle();
    referenceSet_ = true;
  }
  joint_ = Create(*w->box2d(), a, b, anchor_, connectedAnchor_);
  // Leads from the Box2D joint back to this component, so the joint must not outlive it; the
  // destructor asks the world to remove it.
  if (joint_) joint_->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
}

// ---- Wheel ----------------------------------------------------------------------------

void WheelJoint2D::SetSuspension(JointSuspension2D s) {
  if (!Finite(*this, {s.frequency, s.dampingRatio, s.angle})) return;
  bool angleChanged = s.angle != suspension_.angle;
  if (s.frequency == suspension_.frequency && s.dampingRatio == suspension_.dampingRatio && !angleChanged) return;
  suspension_ = s;
  // The angle sets the sliding axis, which b2WheelJoint takes at creation alone; frequency and
  // damping can change on the live joint without resetting it.
  if (angleChanged) Rebuild();
  else ApplySpring();
}

void WheelJoint2D::ApplySpring() {
  auto* j = static_cast<b2WheelJoint*>(box2dJoint());
  if (!j) return;
  float stiffness = 0, damping = 0;
  // Stiffness depends on the bodies' masses at this moment, so a later mass change needs another
  // call. Masses 3 and 1 act as 3*1/(3+1) = 0.75; at 1 Hz and ratio 0.5 that gives a stiffness of
  // about 29.6 and a damping of about 4.7. A frequency of 0 leaves both at 0, which means no
  // spring.
  if (suspension_.frequency > 0)
    b2LinearStiffness(stiffness, damping, suspension_.frequency, std::max(0.0f, suspension_.dampingRatio),
                      j->GetBodyA(), j->GetBodyB());
  j->SetStiffness(stiffness);
  j->SetDamping(damping);
}

void WheelJoint2D::SetMotor(JointMotor2D m) {
  if (!Finite(*this, {m.motorSpeed, m.maxMotorTorque})) return;
  motor_ = {m.motorSpeed, std::max(0.0f, m.maxMotorTorque)};
  if (auto* j = static_cast<b2WheelJoint*>(box2dJoint())) {
    // Speeds are kept in degrees per second and Box2D wants radians: 180 becomes about 3.14.
    j->SetMotorSpeed(motor_.motorSpeed * Mathf::Deg2Rad);
    j->SetMaxMotorTorque(motor_.maxMotorTorque);
    j->GetBodyB()->SetAwake(true);
  }
}

void WheelJoint2D::SetUseMotor(bool on) {
  useMotor_ = on;
  if (auto* j = static_cast<b2WheelJoint*>(box2dJoint())) j->EnableMotor(on);
}

float WheelJoint2D::jointSpeed() const {
  auto* j = static_cast<b2WheelJoint*>(box2dJoint());
  return j ? j->GetJointAngularSpeed() * Mathf::Rad2Deg : 0.0f;
}

b2Joint* WheelJoint2D::Create(b2World& world, b2Body* a, b2Body* b, Vec2 localA, Vec2 localB) {
  b2WheelJointDef d;
  d.bodyA = a;
  d.bodyB = b;
  d.localAnchorA = ToB2(localA);
  d.localAnchorB = ToB2(localB);
  float rad = suspension_.angle * Mathf::Deg2Rad;
  // The axis lies in body A's frame and turns with it: 0 degrees is its local x, 90 its local y.
  d.localAxisA = b2Vec2(std::cos(rad), std::sin(rad));
  d.enableMotor = useMotor_;
  d.motorSpeed = motor_.motorSpeed * Mathf::Deg2Rad;
  d.maxMotorTorque = motor_.maxMotorTorque;
  d.collideConnected = enableCollision_;
  // A negative damping ratio can be stored, by SetSuspension or a template, and is cut to 0 here
  // as in ApplySpring.
  if (suspension_.frequency > 0)
    b2LinearStiffness(d.stiffness, d.damping, suspension_.frequency, std::max(0.0f, suspension_.dampingRatio), a, b);
  return world.CreateJoint(&d);
}

// ---- Hinge ----------------------------------------------------------------------------

void HingeJoint2D::SetUseLimits(bool on) {
  useLimits_ = on;
  if (auto* j = static_cast<b2RevoluteJoint*>(box2dJoint())) j->EnableLimit(on);
}

void HingeJoint2D::SetLimits(JointAngleLimits2D l) {
  if (!Finite(*this, {l.min, l.max})) return;
  // Stored as given and sorted on use, so 30 and -10 allow -10..30.
  limits_ = l;
  if (auto* j = static_cast<b2RevoluteJoint*>(box2dJoint()))
    j->SetLimits(std::min(l.min, l.max) * Mathf::Deg2Rad, std::max(l.min, l.max) * Mathf::Deg2Rad);
}

void HingeJoint2D::SetUseMotor(bool on) {
  useMotor_ = on;
  if (auto* j = static_cast<b2RevoluteJoint*>(box2dJoint())) j->EnableMotor(on);
}

void HingeJoint2D::SetMotor(JointMotor2D m) {
  if (!Finite(*this, {m.motorSpeed, m.maxMotorTorque})) return;
  motor_ = {m.motorSpeed, std::max(0.0f, m.maxMotorTorque)};
  if (auto* j = static_cast<b2RevoluteJoint*>(box2dJoint())) {
    j->SetMotorSpeed(motor_.motorSpeed * Mathf::Deg2Rad);
    j->SetMaxMotorTorque(motor_.maxMotorTorque);
  }
}

float HingeJoint2D::jointAngle() const {
  auto* j = static_cast<b2RevoluteJoint*>(box2dJoint());
  // Measured from referenceAngle_, so it is 0 in the pose where that angle was taken, and also
  // without a joint.
  return j ? j->GetJointAngle() * Mathf::Rad2Deg : 0.0f;
}

b2Joint* HingeJoint2D::Create(b2World& world, b2Body* a, b2Body* b, Vec2 localA, Vec2 localB) {
  b2RevoluteJointDef d;
  d.bodyA = a;
  d.bodyB = b;
  d.localAnchorA = ToB2(localA);
  d.localAnchorB = ToB2(localB);
  d.referenceAngle = referenceAngle_;
  d.enableLimit = useLimits_;
  // A mirrored body negates its limits; Box2D needs lower <= upper.
  d.lowerAngle = std::min(limits_.min, limits_.max) * Mathf::Deg2Rad;
  d.upperAngle = std::max(limits_.min, limits_.max) * Mathf::Deg2Rad;
  d.enableMotor = useMotor_;
  d.motorSpeed = motor_.motorSpeed * Mathf::Deg2Rad;
  d.maxMotorTorque = motor_.maxMotorTorque;
  d.collideConnected = enableCollision_;
  return world.CreateJoint(&d);
}

// ---- Spring, distance, fixed ----------------------------------------------------------

void LengthJoint2D::SetDistance(float d) {
  if (!Finite(*this, {d})) return;
  distance_ = std::max(0.0f, d);
  // A length set by hand must not be replaced by a measurement at the next build.
  autoDistance_ = false;
  Rebuild();
}

void LengthJoint2D::SetAutoConfigureDistance(bool on) {
  autoDistance_ = on;
  distanceMeasured_ = false;
  Rebuild();
}

float LengthJoint2D::RestLength(b2Body* a, b2Body* b, Vec2 localA, Vec2 localB) {
  // Measured once, so a rebuild of a stretched spring keeps its rest length. Anchors at (0,0) and
  // (3,4) give 5.
  if (autoDistance_ && !distanceMeasured_) {
    distance_ = b2Distance(a->GetWorldPoint(ToB2(localA)), b->GetWorldPoint(ToB2(localB)));
    distanceMeasured_ = true;
  }
  // Box2D wants a positive length, so 0 is raised to the slop; distance_ itself keeps the 0.
  return std::max(distance_, b2_linearSlop);
}

void SpringJoint2D::SetFrequency(float hz) { SetAndRebuild(frequency_, hz); }
void SpringJoint2D::SetDampingRatio(float r) { SetAndRebuild(dampingRatio_, r); }

b2Joint* SpringJoint2D::Create(b2World& world, b2Body* a, b2Body* b, Vec2 localA, Vec2 localB) {
  b2DistanceJointDef d;
  d.Initialize(a, b, a->GetWorldPoint(ToB2(localA)), b->GetWorldPoint(ToB2(localB)));
  // Must follow Initialize, which sets the length to the present distance between the anchors.
  d.length = RestLength(a, b, localA, localB);
  d.collideConnected = enableCollision_;
  if (frequency_ > 0) {
    // The limits are opened wide so the spring alone decides the length; without a frequency,
    // equal limits make a rigid rod.
    d.minLength = 0;
    d.maxLength = 1e5f;
    b2LinearStiffness(d.stiffness, d.damping, frequency_, dampingRatio_, a, b);
  } else {
    d.minLength = d.maxLength = d.length;
  }
  return world.CreateJoint(&d);
}

void DistanceJoint2D::SetMaxDistanceOnly(bool on) {
  maxOnly_ = on;
  Rebuild();
}

b2Joint* DistanceJoint2D::Create(b2World& world, b2Body* a, b2Body* b, Vec2 localA, Vec2 localB) {
  b2DistanceJointDef d;
  d.Initialize(a, b, a->GetWorldPoint(ToB2(localA)), b->GetWorldPoint(ToB2(localB)));
  d.length = d.maxLength = RestLength(a, b, localA, localB);
  // With a distance of 5, maxOnly_ allows 0..5, like a rope; otherwise the range is 5..5, a rod.
  d.minLength = maxOnly_ ? 0 : d.length;
  d.collideConnected = enableCollision_;
  return world.CreateJoint(&d);
}

void FixedJoint2D::SetFrequency(float hz) { SetAndRebuild(frequency_, hz); }
void FixedJoint2D::SetDampingRatio(float r) { SetAndRebuild(dampingRatio_, r); }

b2Joint* FixedJoint2D::Create(b2World& world, b2Body* a, b2Body* b, Vec2 localA, Vec2 localB) {
  b2WeldJointDef d;
  d.bodyA = a;
  d.bodyB = b;
  d.localAnchorA = ToB2(localA);
  d.localAnchorB = ToB2(localB);
  d.referenceAngle = referenceAngle_;
  d.collideConnected = enableCollision_;
  // Frequency softens the rotation alone; the anchors stay held together. At 0 the stiffness stays
  // 0, which b2WeldJoint takes as rigid.
  if (frequency_ > 0) b2AngularStiffness(d.stiffness, d.damping, frequency_, dampingRatio_, a, b);
  return world.CreateJoint(&d);
}

// ---- Templates ------------------------------------------------------------------------

struct JointFields {
  template <typename T>
  static ComponentType<T> Common(const char* name) {
    auto t = ComponentRegistry::Register<T>(name);
    t.template Field<Handle<Rigidbody2D>>("connectedBody", &T::connected_)
        .template Field<Vec2>("anchor", &T::anchor_)
        .template Field<bool>("autoConfigureConnectedAnchor", &T::autoConnected_)
        .template Field<bool>("enableCollision", &T::enableCollision_)
        .Property("connectedAnchor", [](T& j, const nlohmann::json& v, PropertyContext& ctx) {
          std::string err;
          // Marked as configured after a good read, so that Build does not overwrite the loaded
          // anchor even with automatic anchors on.
          if (!ReadValue(v, j.connectedAnchor_, err)) ctx.Error(err);
          else j.anchorsConfigured_ = true;
        })
        .Property("enabled", [](T& j, const nlohmann::json& v, PropertyContext& ctx) {
          bool on;
          std::string err;
          if (ReadValue(v, on, err)) j.SetEnabled(on);
          else ctx.Error(err);
        });
    return t;
  }
};


void WheelJoint2D::Register() {
  auto t = JointFields::Common<WheelJoint2D>("WheelJoint2D");
  PropertySetter<WheelJoint2D, float>(t, "frequency", [](WheelJoint2D& j, float v) { j.suspension_.frequency = v; });
  PropertySetter<WheelJoint2D, float>(t, "dampingRatio", [](WheelJoint2D& j, float v) { j.suspension_.dampingRatio = v; });
  PropertySetter<WheelJoint2D, float>(t, "suspensionAngle", [](WheelJoint2D& j, float v) { j.suspension_.angle = v; });
  PropertySetter<WheelJoint2D, float>(t, "motorSpeed", [](WheelJoint2D& j, float v) { j.motor_.motorSpeed = v; });
  PropertySetter<WheelJoint2D, float>(t, "maxMotorTorque", [](WheelJoint2D& j, float v) { j.motor_.maxMotorTorque = v; });
  PropertySetter<WheelJoint2D, bool>(t, "useMotor", [](WheelJoint2D& j, bool v) { j.useMotor_ = v; });
}

void HingeJoint2D::Register() {
  auto t = JointFields::Common<HingeJoint2D>("HingeJoint2D");
  PropertySetter<HingeJoint2D, bool>(t, "useLimits", [](HingeJoint2D& j, bool v) { j.useLimits_ = v; });
  // Lower and upper may arrive in either order, or crossed, since Create sorts them.
  PropertySetter<HingeJoint2D, float>(t, "lowerAngle", [](HingeJoint2D& j, float v) { j.limits_.min = v; });
  PropertySetter<HingeJoint2D, float>(t, "upperAngle", [](HingeJoint2D& j, float v) { j.limits_.max = v; });
  PropertySetter<HingeJoint2D, bool>(t, "useMotor", [](HingeJoint2D& j, bool v) { j.useMotor_ = v; });
  PropertySetter<HingeJoint2D, float>(t, "motorSpeed", [](HingeJoint2D& j, float v) { j.motor_.motorSpeed = v; });
  PropertySetter<HingeJoint2D, float>(t, "maxMotorTorque", [](HingeJoint2D& j, float v) { j.motor_.maxMotorTorque = v; });
}

template <typename T>
ComponentType<T> LengthJoint2D::RegisterLength(const char* name) {
  auto t = JointFields::Common<T>(name);
  PropertySetter<T, float>(t, "distance", [](T& j, float v) {
    j.distance_ = std::max(0.0f, v);
    // As in SetDistance, a given length switches measuring off; an autoConfigureDistance property
    // applied later has the last word.
    j.autoDistance_ = false;
  });
  PropertySetter<T, bool>(t, "autoConfigureDistance", [](T& j, bool v) { j.autoDistance_ = v; });
  return t;
}

void SpringJoint2D::Register() {
  auto t = RegisterLength<SpringJoint2D>("SpringJoint2D");
  // Held to 0 or more as SetAndRebuild does, but without a rebuild.
  PropertySetter<SpringJoint2D, float>(t, "frequency", [](SpringJoint2D& j, float v) { j.frequency_ = std::max(0.0f, v); });
  PropertySetter<SpringJoint2D, float>(t, "dampingRatio", [](SpringJoint2D& j, float v) { j.dampingRatio_ = std::max(0.0f, v); });
}

void DistanceJoint2D::Register() {
  auto t = RegisterLength<DistanceJoint2D>("DistanceJoint2D");
  PropertySetter<DistanceJoint2D, bool>(t, "maxDistanceOnly", [](DistanceJoint2D& j, bool v) { j.maxOnly_ = v; });
}

void FixedJoint2D::Register() {
  auto t = JointFields::Common<FixedJoint2D>("FixedJoint2D");
  PropertySetter<FixedJoint2D, float>(t, "frequency", [](FixedJoint2D& j, float v) { j.frequency_ = std::max(0.0f, v); });
  PropertySetter<FixedJoint2D, float>(t, "dampingRatio", [](FixedJoint2D& j, float v) { j.dampingRatio_ = std::max(0.0f, v); });
}

}  // namespace engine
