/*
 * Puts a rigid body's settings, pose and forces in front of a Box2D body. Enabling hands the
 * component to the current PhysicsWorld and disabling takes it back, so body_ may be null at any
 * call. Setters for settings store the value in a field first and pass it on only when a body
 * exists, while velocities and forces live in the body alone. Float input passes Check before it
 * is stored or forwarded. Whatever makes Box2D recompute mass data must be followed by ApplyMass,
 * or the configured mass is lost.
 */
#include "engine/physics/rigidbody2d.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/joint2d.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"

namespace engine {

using namespace physics_detail;

// Covers a component that dies with its body still in the world. The world itself may already be
// gone, hence the second test.
Rigidbody2D::~Rigidbody2D() {
  if (body_)
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveBody(*this);
}

void Rigidbody2D::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddBody(*this);
}
void Rigidbody2D::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveBody(*this);
}
void Rigidbody2D::OnDestroy() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveBody(*this);
}

// Catches NaN and both infinities. The text in what completes the message, as in "refused a mass
// that is not finite"; callers return on false and leave their state as it was.
bool Rigidbody2D::Check(const char* what, float v) const {
  if (std::isfinite(v)) return true;
  Log::Error(Str("Rigidbody2D '", gameObject().name(), "': refused ", what, " that is not finite"));
  return false;
}
// The && stops at the first bad component, so a vector with two of them logs one error.
bool Rigidbody2D::Check(const char* what, Vec2 v) const { return Check(what, v.x) && Check(what, v.y); }

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  type_ = type;
  if (!body_) return;
  body_->SetType(type == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                 : type == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                       : b2_staticBody);
  // Box2D's SetType recomputes the mass from the fixtures' densities, which would drop the mass
  // set here.
  ApplyMass();
}

// Box2D reports 0 for static and kinematic bodies, so those answer with the configured mass, as
// does a component without a body.
float Rigidbody2D::mass() const {
  if (body_ && body_->GetType() == b2_dynamicBody) return body_->GetMass();
  return mass_;
}

// With automatic mass on, the value is kept but changes nothing until SetUseAutoMass(false). NaN
// has to be refused first, because the test kg <= 0 is false for it.
void Rigidbody2D::SetMass(float kg) {
  if (!Check("a mass", kg)) return;
  if (kg <= 0) {
    Log::Error(Str("Rigidbody2D '", gameObject().name(), "': refused a mass of ", kg, " (must be above 0)"));
    return;
  }
  mass_ = kg;
  ApplyMass();
}

void Rigidbody2D::SetUseAutoMass(bool on) {
  autoMass_ = on;
  ApplyMass();
}

// Starts from the mass data Box2D derives from the fixtures, then scales it to mass_ so that the
// centre and the distribution of the shapes stay. Starting afresh each time keeps repeated calls
// from compounding.
void Rigidbody2D::ApplyMass() {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  body_->ResetMassData();
  if (autoMass_) return;
  b2MassData md;
  body_->GetMassData(&md);
  float c2 = b2Dot(md.center, md.center);
  if (md.mass > 0 && !colliders_.empty()) {
    float centred = md.I - md.mass * c2;
    md.I = centred * (mass_ / md.mass) + mass_ * c2;
  } else {
    // There is no shape mass to scale here, and dividing by md.mass could divide by zero. The
    // inertia is that of a solid disc of radius 1 around the origin.
    md.center = b2Vec2_zero;
    md.I = mass_ * 0.5f;  // a body without shapes still turns
  }
  md.mass = mass_;
  body_->SetMassData(&md);
}

void Rigidbody2D::SetGravityScale(float scale) {
  if (!Check("a gravity scale", scale)) return;
  gravityScale_ = scale;
  if (body_) body_->SetGravityScale(scale);
}

void Rigidbody2D::SetDrag(float d) {
  if (!Check("a drag", d)) return;
  // Negative damping would speed the body up, so it becomes 0.
  drag_ = std::max(0.0f, d);
  if (body_) body_->SetLinearDamping(drag_);
}

void Rigidbody2D::SetAngularDrag(float d) {
  if (!Check("an angular drag", d)) return;
  angularDrag_ = std::max(0.0f, d);
  if (body_) body_->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::SetFreezeRotation(bool on) {
  freezeRotation_ = on;
  if (body_) {
    body_->SetFixedRotation(on);
    // SetFixedRotation also makes Box2D recompute the mass data from the densities.
    ApplyMass();
  }
}

void Rigidbody2D::SetBullet(bool on) {
  bullet_ = on;
  if (body_) body_->SetBullet(on);
}

void Rigidbody2D::SetSimulated(bool on) {
  simulated_ = on;
  if (body_ && body_->IsEnabled() != on) body_->SetEnabled(on);  // contacts end at once
}

Vec2 Rigidbody2D::velocity() const { return body_ ? FromB2(body_->GetLinearVelocity()) : Vec2{}; }

// Without a body the velocity is dropped, as no field keeps it: a value set while disabled is not
// there after enabling.
void Rigidbody2D::SetVelocity(Vec2 v) {
  if (!Check("a velocity", v)) return;
  if (body_) body_->SetLinearVelocity(ToB2(v));
}

float Rigidbody2D::angularVelocity() const {
  // Box2D counts in radians, this interface in degrees.
  return body_ ? body_->GetAngularVelocity() * Mathf::Rad2Deg : 0.0f;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (!Check("an angular velocity", degreesPerSecond)) return;
  if (body_) body_->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

// While a body exists its pose wins, so a move made directly on the transform shows here only
// after the world has carried it over to the body.
Vec2 Rigidbody2D::position() const {
  if (body_) return FromB2(body_->GetPosition());
  return transform().position();
}

float Rigidbody2D::rotation() const {
  if (body_) return body_->GetAngle() * Mathf::Rad2Deg;
  return transform().rotation();
}

// Moves transform and body together, keeping the object's z and the body's angle. The velocity is
// left alone.
void Rigidbody2D::SetPosition(Vec2 p) {
  if (!Check("a position", p)) return;
  Transform& t = transform();
  t.SetPosition({p.x, p.y, t.position().z});
  if (!body_) return;
  body_->SetTransform(ToB2(p), body_->GetAngle());
  // SetTransform does not wake a sleeping body, which would otherwise hang where it was put.
  body_->SetAwake(true);
  // Records the pose as already synced, so the world does not take this change for a move by the
  // game.
  syncedPosition_ = p;
}

void Rigidbody2D::SetRotation(float degrees) {
  if (!Check("a rotation", degrees)) return;
  transform().SetRotation(degrees);
  if (!body_) return;
  body_->SetTransform(body_->GetPosition(), degrees * Mathf::Deg2Rad);
  body_->SetAwake(true);
  syncedRotation_ = degrees;
}

// Only notes the target for the world's next step; a second call before that step replaces the
// first.
void Rigidbody2D::MovePosition(Vec2 target) {
  if (!Check("a move target", target)) return;
  movePosition_ = target;
}

void Rigidbody2D::MoveRotation(float degrees) {
  if (!Check("a move rotation", degrees)) return;
  moveRotation_ = degrees;
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  if (!Check("a force", force) || !body_) return;
  if (mode == ForceMode2D::Impulse) body_->ApplyLinearImpulseToCenter(ToB2(force), true);
  else body_->ApplyForceToCenter(ToB2(force), true);
}

// A push whose line misses the centre of mass also turns the body.
void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
  if (!Check("a force", force) || !Check("a force position", worldPoint) || !body_) return;
  if (mode == ForceMode2D::Impulse) body_->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
  else body_->ApplyForce(ToB2(force), ToB2(worldPoint), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!Check("a torque", torque) || !body_) return;
  if (mode == ForceMode2D::Impulse) body_->ApplyAngularImpulse(torque, true);
  else body_->ApplyTorque(torque, true);
}

Vec2 Rigidbody2D::worldCenterOfMass() const {
  return body_ ? FromB2(body_->GetWorldCenter()) : position();
}

bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }
void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}

bool Rigidbody2D::IsTouchingLayers(uint32_t layerMask) const {
  for (Collider2D* c : colliders_)
    if (c->IsTouchingLayers(layerMask)) return true;
  return false;
}

void Rigidbody2D::Register() {
  auto t = ComponentRegistry::Register<Rigidbody2D>("Rigidbody2D");
  // Properties go through the public setters, so values from JSON meet the same checks as values
  // from code. The inner lambda copies set because it outlives this helper's call.
  auto number = [&t](const char* name, void (Rigidbody2D::*set)(float)) {
    t.Property(name, [set](Rigidbody2D& rb, const nlohmann::json& j, PropertyContext& ctx) {
      float v;
      std::string err;
      // A value of the wrong kind is reported and the setter is not called, so the earlier setting
      // stays.
      if (ReadValue(j, v, err)) (rb.*set)(v);
      else ctx.Error(err);
    });
  };
  auto flag = [&t](const char* name, void (Rigidbody2D::*set)(bool)) {
    t.Property(name, [set](Rigidbody2D& rb, const nlohmann::json& j, PropertyContext& ctx) {
      bool v;
      std::string err;
      if (ReadValue(j, v, err)) (rb.*set)(v);
      else ctx.Error(err);
    });
  };
  number("mass", &Rigidbody2D::SetMass);
  number("gravityScale", &Rigidbody2D::SetGravityScale);
  number("drag", &Rigidbody2D::SetDrag);
  number("angularDrag", &Rigidbody2D::SetAngularDrag);
  flag("useAutoMass", &Rigidbody2D::SetUseAutoMass);
  flag("freezeRotation", &Rigidbody2D::SetFreezeRotation);
  flag("simulated", &Rigidbody2D::SetSimulated);
  flag("isBullet", &Rigidbody2D::SetBullet);
  t.Property("bodyType", [](Rigidbody2D& rb, const nlohmann::json& j, PropertyContext& ctx) {
    // get<std::string>() throws on other JSON kinds, so those are turned into a name that matches
    // no type and end in the error below. The names are case-sensitive.
    std::string name = j.is_string() ? j.get<std::string>() : "";
    if (name == "Dynamic") rb.SetBodyType(RigidbodyType2D::Dynamic);
    else if (name == "Kinematic") rb.SetBodyType(RigidbodyType2D::Kinematic);
    else if (name == "Static") rb.SetBodyType(RigidbodyType2D::Static);
    else ctx.Error("expected \"Dynamic\", \"Kinematic\" or \"Static\", found " + JsonKind(j));
  });
}

}  // namespace engine
