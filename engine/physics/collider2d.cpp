/*
 * Turns collider settings into shape descriptions and keeps the physics world in step with them.
 * Setters for numbers and points refuse non-finite input, store the value, then either patch the
 * live fixture or call Refresh, which asks the world for a rebuild. BuildShape maps local points
 * into the body's frame and returns false when too little is left to collide. The touch and point
 * tests read the live fixture and answer false without one. Template properties go through the
 * same setters, so loaded values meet the same checks.
 */
#include "engine/physics/collider2d.h"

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
// Wider than b2_linearSlop because Box2D chains assert that neighbouring vertices lie farther
// apart than that.
constexpr float kWeld = 1.5f * b2_linearSlop;
constexpr float kMinArea = 1e-6f;

// Drops points too close to the one before (and, closed, the last to the first).
std::vector<Vec2> Weld(const std::vector<Vec2>& in, bool closed) {
  std::vector<Vec2> out;
  out.reserve(in.size());
  for (const Vec2& p : in) {
    // Finite settings can still overflow when mapped. One bad point empties the list, which the
    // callers then refuse by its size.
    if (!p.IsFinite()) return {};
    // Measured from the last kept point, so tiny steps cannot creep: at x = 0, 0.005 and 0.01 with
    // a weld distance of 0.0075, the second point goes and the third stays.
    if (!out.empty() && (p - out.back()).SqrMagnitude() <= kWeld * kWeld) continue;
    out.push_back(p);
  }
  // Removing the last point can bring another close one to the end, hence a loop; at least one
  // point is left.
  while (closed && out.size() > 1 && (out.front() - out.back()).SqrMagnitude() <= kWeld * kWeld)
    out.pop_back();
  return out;
}

// Shoelace sum: positive for counter-clockwise points, negative for clockwise. (0,0), (2,0),
// (2,1), (0,1) gives crosses 0, 2, 2, 0 and an area of 2.
float SignedArea(const std::vector<Vec2>& pts) {
  float a = 0;
  for (size_t i = 0, n = pts.size(); i < n; ++i) a += Vec2::Cross(pts[i], pts[(i + 1) % n]);
  return a * 0.5f;
}

bool IsConvex(const std::vector<Vec2>& pts) {
  if (pts.size() < 3 || pts.size() > static_cast<size_t>(b2_maxPolygonVertices)) return false;
  int sign = 0;
  for (size_t i = 0, n = pts.size(); i < n; ++i) {
    float c = Vec2::Cross(pts[(i + 1) % n] - pts[i], pts[(i + 2) % n] - pts[(i + 1) % n]);
    // A straight corner has no turning direction and is passed over; if no corner turns, sign
    // stays 0 and the points are refused.
    if (std::fabs(c) < 1e-9f) continue;
    int s = c > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return sign != 0;
}

// A convex polygon for Box2D, or false when it has no area.
bool ConvexShape(std::vector<Vec2> pts, Collider2D::Shape& out) {
  pts = Weld(pts, true);
  if (!IsConvex(pts) || std::fabs(SignedArea(pts)) < kMinArea) return false;
  out.kind = 2;
  out.points = std::move(pts);
  return true;
}

std::vector<Vec2> Mapped(const Affine2& m, const std::vector<Vec2>& pts, Vec2 offset) {
  std::vector<Vec2> out;
  out.reserve(pts.size());
  // The offset is added before the matrix, so it scales and turns with the object: at scale 2,
  // point 0.5 with offset 1 lands at 3.
  for (const Vec2& p : pts) out.push_back(m.Apply(p + offset));
  return out;
}

bool CheckPoints(const std::vector<Vec2>& pts, const Component& c, const char* what) {
  for (const Vec2& p : pts)
    if (!p.IsFinite()) {
      Log::Error(Str(what, " on '", c.gameObject().name(), "': refused points that are not finite"));
      return false;
    }
  return true;
}

bool CheckValue(float v, const Component& c, const char* what) {
  if (std::isfinite(v)) return true;
  Log::Error(Str(what, " on '", c.gameObject().name(), "': refused a value that is not finite"));
  return false;
}
}  // namespace

// ---- Collision2D ----------------------------------------------------------------------

GameObject* Collision2D::gameObject() const {
  Collider2D* c = collider.Get();
  return c ? &c->gameObject() : nullptr;
}
Rigidbody2D* Collision2D::rigidbody() const {
  Collider2D* c = collider.Get();
  return c ? c->attachedRigidbody() : nullptr;
}
Transform* Collision2D::transform() const {
  Collider2D* c = collider.Get();
  return c ? &c->transform() : nullptr;
}

// ---- Collider2D -----------------------------------------------------------------------

Collider2D::~Collider2D() {
  if (fixture_ || in_.ownBody)
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->DetachCollider(*this);
}

void Collider2D::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->AttachCollider(*this);
}
void Collider2D::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->DetachCollider(*this);
}
void Collider2D::OnDestroy() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->DetachCollider(*this);
}

void Collider2D::Refresh() {
  if (!isActiveAndEnabled()) return;
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->RebuildCollider(*this);
}

void Collider2D::SetTrigger(bool on) {
  // Setting the same value again must not detach, or live contacts would end for nothing.
  if (on == isTrigger_) return;
  isTrigger_ = on;
  // A new shape, as a trigger: its contacts end now and begin again as the other kind.
  if (!isActiveAndEnabled()) return;
  if (PhysicsWorld* w = PhysicsWorld::Current()) {
    w->DetachCollider(*this);
    w->AttachCollider(*this);
  }
}

void Collider2D::SetFriction(float f) {
  if (!CheckValue(f, *this, "Collider2D friction")) return;
  friction_ = std::max(0.0f, f);
  if (fixture_) fixture_->SetFriction(friction_);
}

void Collider2D::SetBounciness(float b) {
  if (!CheckValue(b, *this, "Collider2D bounciness")) return;
  bounciness_ = std::clamp(b, 0.0f, 1.0f);
  if (fixture_) fixture_->SetRestitution(bounciness_);
}

void Collider2D::SetDensity(float d) {
  if (!CheckValue(d, *this, "Collider2D density")) return;
  density_ = std::max(0.0f, d);
  if (fixture_) {
    fixture_->SetDensity(density_);
    // Box2D does not recompute a body's mass when a fixture's density changes, so the body is told
    // to.
    if (Rigidbody2D* rb = attachedRigidbody()) rb->ApplyMass();
  }
}

void Collider2D::SetOffset(Vec2 o) {
  if (!CheckPoints({o}, *this, "Collider2D offset")) return;
  offset_ = o;
  Refresh();
}

bool Collider2D::IsTouching(const Collider2D& other) const {
  if (!fixture_ || !other.fixture_) return false;
  // The list belongs to the body, which may carry several colliders, so both fixtures are
  // compared. Box2D decides which one is A, so either order counts.
  for (b2ContactEdge* e = fixture_->GetBody()->GetContactList(); e; e = e->next) {
    b2Contact* c = e->contact;
    if (!c->IsTouching()) continue;
    if ((c->GetFixtureA() == fixture_ && c->GetFixtureB() == other.fixture_) ||
        (c->GetFixtureB() == fixture_ && c->GetFixtureA() == other.fixture_))
      return true;
  }
  return false;
}

bool Collider2D::IsTouching(const ContactFilter2D& filter) const {
  if (!fixture_) return false;
  for (b2ContactEdge* e = fixture_->GetBody()->GetContactList(); e; e = e->next) {
    b2Contact* c = e->contact;
    if (!c->IsTouching()) continue;
    b2Fixture* other = nullptr;
    if (c->GetFixtureA() == fixture_) other = c->GetFixtureB();
    else if (c->GetFixtureB() == fixture_) other = c->GetFixtureA();
    Collider2D* oc = ColliderOf(other);
    if (!oc) continue;
    if (!filter.useTriggers && other->IsSensor()) continue;
    if (LayerIn(filter.layerMask, oc->gameObject().layer())) return true;
  }
  return false;
}

bool Collider2D::IsTouchingLayers(uint32_t layerMask) const {
  return IsTouching(ContactFilter2D{layerMask, true});
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
  if (!fixture_ || !worldPoint.IsFinite()) return false;
  // A Box2D chain has no inside and its TestPoint is always false, so a solid loop needs its own
  // test.
  if (IsSolidLoop()) return InsideLoop(const_cast<Collider2D&>(*this), *fixture_, worldPoint);
  return fixture_->TestPoint(ToB2(worldPoint));
}

// ---- Shapes ---------------------------------------------------------------------------

void CircleCollider2D::SetRadius(float r) {
  if (!CheckValue(r, *this, "CircleCollider2D radius")) return;
  radius_ = std::max(0.0f, r);
  Refresh();
}

bool CircleCollider2D::BuildShape(const Affine2& m, Shape& out) const {
  // The lengths of the matrix columns are the axis scales, free of rotation and mirroring. The
  // larger wins, so the circle stays round: radius 0.5 at scale (2, 3) becomes 1.5.
  float sx = std::sqrt(m.m00 * m.m00 + m.m10 * m.m10);
  float sy = std::sqrt(m.m01 * m.m01 + m.m11 * m.m11);
  float r = radius_ * std::max(sx, sy);
  // Written as a negated test so that NaN fails too; infinity needs the second check.
  if (!(r > 1e-4f) || !std::isfinite(r)) return false;
  out.kind = 1;
  out.center = m.Apply(offset());
  out.radius = r;
  return out.center.IsFinite();
}

void BoxCollider2D::SetSize(Vec2 s) {
  if (!CheckPoints({s}, *this, "BoxCollider2D size")) return;
  size_ = {std::fabs(s.x), std::fabs(s.y)};
  Refresh();
}

bool BoxCollider2D::BuildShape(const Affine2& m, Shape& out) const {
  float hx = size_.x / 2, hy = size_.y / 2;
  // A mirroring matrix turns this counter-clockwise order around, which ConvexShape accepts
  // because it asks merely that the turns agree. A zero side leaves no area and no shape.
  return ConvexShape(Mapped(m, {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}}, offset()), out);
}

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
  if (!CheckPoints(points, *this, "PolygonCollider2D")) return;
  points_ = std::move(points);
  Refresh();
}

void PolygonCollider2D::SetPath(int index, const std::vector<Vec2>& points) {
  if (index != 0) {
    Log::Error(Str("PolygonCollider2D on '", gameObject().name(), "': only path 0 exists, not ", index));
    return;
  }
  SetPoints(points);
}

bool PolygonCollider2D::BuildShape(const Affine2& m, Shape& out) const {
  std::vector<Vec2> pts = Mapped(m, points_, offset());
  // Cleared first, because OverlapPoint reads it and an earlier loop must not outlive its shape.
  solidLoop_ = false;
  // The count is taken before welding, so nine points go to the loop branch even when two of them
  // would merge. A concave path, such as an L, fails ConvexShape and goes there too.
  if (pts.size() <= static_cast<size_t>(b2_maxPolygonVertices) && ConvexShape(pts, out)) return true;
  pts = Weld(pts, true);
  if (pts.size() < 3 || std::fabs(SignedArea(pts)) < kMinArea) return false;
  if (SignedArea(pts) < 0) std::reverse(pts.begin(), pts.end());  // Box2D loops wind counter-clockwise
  out.kind = 4;
  out.points = std::move(pts);
  solidLoop_ = true;
  return true;
}

void ChainCollider2D::SetPoints(std::vector<Vec2> points, bool loop) {
  if (!CheckPoints(points, *this, "ChainCollider2D")) return;
  points_ = std::move(points);
  loop_ = loop;
  Refresh();
}

bool ChainCollider2D::BuildShape(const Affine2& m, Shape& out) const {
  std::vector<Vec2> pts = Weld(Mapped(m, points_, offset()), loop_);
  if (loop_) {
    if (pts.size() < 3 || std::fabs(SignedArea(pts)) < kMinArea) return false;
    // Clockwise points, whether given so or mirrored into it, would make the chain collide on its
    // inside.
    if (SignedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
    out.kind = 4;
  } else {
    if (pts.size() < 2) return false;
    // Box2D collides on the right of the order; ours is the left, as the transform has it.
    if (m.Determinant() > 0) std::reverse(pts.begin(), pts.end());
    out.kind = 3;
  }
  out.points = std::move(pts);
  return true;
}

// ---- Templates ------------------------------------------------------------------------

namespace {
template <typename T>
void CommonFields(ComponentType<T>& type) {
  type.Property("enabled", [](T& c, const nlohmann::json& j, PropertyContext& ctx) {
        bool v;
        std::string err;
        if (ReadValue(j, v, err)) c.SetEnabled(v);
        else ctx.Error(err);
      })
      .Property("isTrigger", [](T& c, const nlohmann::json& j, PropertyContext& ctx) {
        bool v;
        std::string err;
        if (ReadValue(j, v, err)) c.SetTrigger(v);
        else ctx.Error(err);
      });
  // type is captured by reference because number runs right here; the stored lambda outlives this
  // call and so copies the member pointer alone.
  auto number = [&type](const char* name, void (Collider2D::*set)(float)) {
    type.Property(name, [set](T& c, const nlohmann::json& j, PropertyContext& ctx) {
      float v;
      std::string err;
      if (ReadValue(j, v, err)) (c.*set)(v);
      else ctx.Error(err);
    });
  };
  number("friction", &Collider2D::SetFriction);
  number("bounciness", &Collider2D::SetBounciness);
  number("density", &Collider2D::SetDensity);
  type.Property("offset", [](T& c, const nlohmann::json& j, PropertyContext& ctx) {
    Vec2 v;
    std::string err;
    if (ReadValue(j, v, err)) c.SetOffset(v);
    else ctx.Error(err);
  });
}

}  // namespace

void CircleCollider2D::Register() {
  auto t = ComponentRegistry::Register<CircleCollider2D>("CircleCollider2D");
  CommonFields(t);
  PropertySetter<CircleCollider2D, float>(t, "radius", [](CircleCollider2D& c, float v) { c.SetRadius(v); });
}

void BoxCollider2D::Register() {
  auto t = ComponentRegistry::Register<BoxCollider2D>("BoxCollider2D");
  CommonFields(t);
  PropertySetter<BoxCollider2D, Vec2>(t, "size", [](BoxCollider2D& c, Vec2 v) { c.SetSize(v); });
}

void PolygonCollider2D::Register() {
  auto t = ComponentRegistry::Register<PolygonCollider2D>("PolygonCollider2D");
  CommonFields(t);
  PropertySetter<PolygonCollider2D, std::vector<Vec2>>(t, "points", [](PolygonCollider2D& c, std::vector<Vec2> v) {
    c.SetPoints(std::move(v));
  });
}

void ChainCollider2D::Register() {
  auto t = ComponentRegistry::Register<ChainCollider2D>("ChainCollider2D");
  CommonFields(t);
  PropertySetter<ChainCollider2D, std::vector<Vec2>>(t, "points", [](ChainCollider2D& c, std::vector<Vec2> v) {
    // The current loop flag is passed on, since SetPoints defaults it to false and would undo a
    // loop property applied earlier.
    c.SetPoints(std::move(v), c.loop());
  });
  PropertySetter<ChainCollider2D, bool>(t, "loop", [](ChainCollider2D& c, bool v) { c.SetPoints(c.points(), v); });
}

}  // namespace engine
