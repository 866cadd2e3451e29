// Ray, circle, point and collider queries over the Box2D world, with layer masks tested
// against each collider object's current layer.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"

namespace engine {

using namespace physics_detail;

namespace {
// Stands in for an infinite cast so that the end point stays a finite coordinate. Fractions are of
// the shortened length: an endless ray that hits at 50 units reports a fraction of 0.0005.
constexpr float kLongest = 100000.0f;

bool Wanted(Collider2D* c, uint32_t mask) { return c && LayerIn(mask, c->gameObject().layer()); }

// Coordinates must be finite; a cast length may also be +infinity.
bool FiniteQuery(const char* name, std::initializer_list<float> values, float length = 0) {
  // NaN must be caught here because the callers shorten the length with std::min, which does not
  // reliably remove it. Plus infinity passes, since that same step brings it down to kLongest.
  bool ok = !std::isnan(length) && length != -Mathf::Infinity;
  for (float v : values) ok = ok && std::isfinite(v);
  if (!ok) {
    Log::Error(Str("Physics2D::", name, ": refused a query with a value that is not finite"));
    return false;
  }
  return true;
}

// A box around a solid loop where its body stands now: the loop's bounds in the body
// frame, widened by the edges' skin, turned and moved with the body. It holds the loop's
// inside and every edge, so a query that misses it misses the loop.
b2AABB LoopBox(const Collider2D::Internal& loop, const b2Fixture& f) {
  const b2Transform& xf = f.GetBody()->GetTransform();
  // Box2D keeps edges this far from one another as a skin, so a loop's reach is slightly larger
  // than its vertices.
  const float skin = f.GetShape()->m_radius;
  const b2Vec2 lo{loop.loopMin.x - skin, loop.loopMin.y - skin}, hi{loop.loopMax.x + skin, loop.loopMax.y + skin};
  b2AABB box;
  box.lowerBound = box.upperBound = b2Mul(xf, lo);
  // All four corners are needed because the body may be turned. A box from -1 to 1 turned by 45
  // degrees reaches about 1.41 on each axis, which two opposite corners alone would not show.
  for (const b2Vec2& corner : {b2Vec2{hi.x, lo.y}, hi, b2Vec2{lo.x, hi.y}}) {
    b2Vec2 w = b2Mul(xf, corner);
    box.lowerBound = b2Min(box.lowerBound, w);
    box.upperBound = b2Max(box.upperBound, w);
  }
  return box;
}

// Every fixture whose AABB meets the box, each once.
template <typename Fn>
void ForFixtures(PhysicsWorld& w, const b2AABB& box, Fn&& fn) {
  struct Cb final : b2QueryCallback {
    PhysicsWorld& world;
    uint32_t stamp;
    // Fixtures are gathered first and handed to fn after the tree walk has ended. By then the
    // stamps are no longer read, so fn does not disturb the search.
    std::vector<b2Fixture*> found;
    Cb(PhysicsWorld& w, uint32_t s) : world(w), stamp(s) {}
    bool ReportFixture(b2Fixture* f) override {
      Collider2D* c = ColliderOf(f);
      // A chain has one broad-phase entry per edge, so Box2D can report the same fixture many
      // times. The stamp on the collider marks it as seen for this query without a separate set.
      // Returning true keeps the walk going.
      if (!c || c->internal().queryStamp == stamp) return true;
      c->internal().queryStamp = stamp;
      found.push_back(f);
      return true;
    }
  } cb(w, w.NextQueryStamp());
  w.box2d()->QueryAABB(&cb, box);
  // Solid loops count their inside, which their edges' boxes do not cover.
  for (Collider2D* c : w.solidLoops()) {
    if (c->internal().queryStamp == cb.stamp) continue;
    b2Fixture* f = c->box2dFixture();
    if (!f) continue;
    // Catches a small query deep inside a loop: a box 0.1 wide in the middle of a 10 by 10 loop
    // meets no edge. This is still only a coarse test, and fn has to do the exact one.
    if (!b2TestOverlap(LoopBox(c->internal(), *f), box)) continue;
    c->internal().queryStamp = cb.stamp;
    cb.found.push_back(f);
  }
  for (b2Fixture* f : cb.found) fn(f, ColliderOf(f));
}

b2AABB Box(Vec2 lo, Vec2 hi) {
  b2AABB b;
  b.lowerBound = ToB2(lo);
  b.upperBound = ToB2(hi);
  return b;
}

RaycastHit2D Hit(Collider2D* c, Vec2 point, Vec2 normal, float distance, float fraction) {
  RaycastHit2D h;
  h.collider = c;
  h.point = point;
  h.normal = normal;
  h.distance = distance;
  h.fraction = fraction;
  return h;
}

// One hit per collider, the nearest; then nearest first (ties keep the order found).
void KeepNearestPerCollider(std::vector<RaycastHit2D>& hits) {
  std::vector<RaycastHit2D> out;
  for (auto& h : hits) {
    auto same = std::find_if(out.begin(), out.end(), [&](const RaycastHit2D& o) { return o.collider == h.collider; });
    // The first hit on a collider fixes its place in the list, and a nearer one replaces it there.
    // Hits A at 5, B at 3 and A at 2 become A at 2, B at 3. The search is linear per hit, which
    // suits short lists.
    if (same == out.end()) out.push_back(h);
    else if (h.distance < same->distance) *same = h;
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.distance < b.distance; });
  hits.swap(out);
}

// Turns a cast without length into a point test. The caller supplies the normal because there is
// no surface crossing to take one from.
std::vector<RaycastHit2D> PointHits(Vec2 p, uint32_t mask, Vec2 normal) {
  std::vector<RaycastHit2D> hits;
  for (Collider2D* c : Physics2D::OverlapPointAll(p, mask)) hits.push_back(Hit(c, p, normal, 0, 0));
  return hits;
}

std::vector<RaycastHit2D> Rays(Vec2 origin, Vec2 direction, float distance, uint32_t mask, bool all) {
  PhysicsWorld* w = PhysicsWorld::Current();
  if (!w || !FiniteQuery("Raycast", {origin.x, origin.y, direction.x, direction.y}, distance)) return {};
  float length = std::min(distance, kLongest);
  Vec2 dir = direction.Normalized();
  // Written as a negated comparison so that zero and negative lengths both end up here. With a
  // zero direction the reported normal is zero as well.
  if (!(length > 0) || dir == Vec2{}) return PointHits(origin, mask, -dir);

  struct Cb final : b2RayCastCallback {
    uint32_t mask;
    bool all;
    float length;
    std::vector<RaycastHit2D> hits;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
      Collider2D* c = ColliderOf(f);
      // In Box2D, -1 means ignore this fixture and carry on with the ray at its present length, so
      // unwanted layers do not block what lies behind them.
      if (!Wanted(c, mask)) return -1;
      RaycastHit2D h = Hit(c, FromB2(point), FromB2(normal), fraction * length, fraction);
      if (all) {
        hits.push_back(h);
        // Returning 1 leaves the ray at full length, so colliders behind this one are still
        // reported.
        return 1;
      }
      hits.assign(1, h);
      // Returning the fraction cuts the ray at this hit, so later reports cannot lie farther away.
      // That is why each hit may simply replace the one before it, although Box2D reports them in
      // no set order.
      return fraction;
    }
  } cb;
  cb.mask = mask;
  cb.all = all;
  cb.length = length;
  w->box2d()->RayCast(&cb, ToB2(origin), ToB2(origin + dir * length));
  // With all set, a ray can cross several edges of one chain. This reduces them to the nearest and
  // puts the colliders in order.
  KeepNearestPerCollider(cb.hits);
  return cb.hits;
}

std::vector<RaycastHit2D> Circles(Vec2 origin, float radius, Vec2 direction, float distance, uint32_t mask) {
  PhysicsWorld* w = PhysicsWorld::Current();
  if (!w || !FiniteQuery("CircleCast", {origin.x, origin.y, radius, direction.x, direction.y}, distance)) return {};
  if (radius < 0) {
    Log::Error(Str("Physics2D::CircleCast: refused a radius of ", radius));
    return {};
  }
  Vec2 dir = direction.Normalized();
  // A zero direction or a negative distance becomes length 0, which leaves only the overlap test
  // at the origin.
  float length = dir == Vec2{} ? 0.0f : std::max(0.0f, std::min(distance, kLongest));
  Vec2 travel = dir * length;
  Vec2 end = origin + travel;
  // The box must cover the whole sweep, including the skin of polygons. A circle of radius 1
  // moving from x = 0 to x = 10 needs -1 to 11, plus the skin on both sides.
  float pad = radius + b2_polygonRadius;
  b2AABB box = Box({std::min(origin.x, end.x) - pad, std::min(origin.y, end.y) - pad},
                   {std::max(origin.x, end.x) + pad, std::max(origin.y, end.y) + pad});

  b2CircleShape circle;
  circle.m_radius = radius;
  b2DistanceProxy proxyB;
  proxyB.Set(&circle, 0);
  b2Transform atOrigin;
  atOrigin.Set(ToB2(origin), 0);

  std::vector<RaycastHit2D> hits;
  ForFixtures(*w, box, [&](b2Fixture* f, Collider2D* c) {
    if (!Wanted(c, mask)) return;
    const b2Transform& xf = f->GetBody()->GetTransform();
    // A solid loop is made of edges only, so a circle wholly inside it would touch nothing in the
    // tests below. Its centre being inside counts as an overlap at the start.
    if (c->internal().loopLocal.size() >= 3 && InsideLoop(*c, *f, origin)) {
      hits.push_back(Hit(c, origin, -dir, 0, 0));
      return;
    }
    bool found = false;
    RaycastHit2D best;
    b2Shape* shape = f->GetShape();
    for (int32 i = 0; i < shape->GetChildCount(); ++i) {
      if (!b2TestOverlap(f->GetAABB(i), box)) continue;
      // For a chain edge the proxy stores the two vertices in itself and points at them. The
      // copies made below still point into this one, so it must live until both tests are done.
      b2DistanceProxy proxyA;
      proxyA.Set(shape, i);
      // Already overlapping at the start: distance 0.
      b2DistanceInput din;
      din.proxyA = proxyA;
      din.proxyB = proxyB;
      din.transformA = xf;
      din.transformB = atOrigin;
      // Takes both radii off the distance, so 0 means the circle touches the shape, not just that
      // its centre does.
      din.useRadii = true;
      b2SimplexCache cache;
      // Tells Box2D that there is no earlier result to start from. The cache is otherwise
      // uninitialised and would be read as one.
      cache.count = 0;
      b2DistanceOutput dout;
      b2Distance(&dout, &cache, &din);
      if (dout.distance <= 0) {
        Vec2 onShape = FromB2(dout.pointA);
        Vec2 n = (origin - onShape).Normalized();
        // When the centre lies within the shape the two points can coincide and give no direction,
        // so the normal falls back to facing against the cast.
        best = Hit(c, onShape, n == Vec2{} ? -dir : n, 0, 0);
        found = true;
        // No other edge can be nearer than distance 0.
        break;
      }
      if (length <= 0) continue;
      b2ShapeCastInput in;
      in.proxyA = proxyA;
      in.proxyB = proxyB;
      in.transformA = xf;
      in.transformB = atOrigin;
      in.translationB = ToB2(travel);
      b2ShapeCastOutput out;
      if (!b2ShapeCast(&out, &in) || out.lambda > 1) continue;
      // lambda is the share of the travel covered at first touch: 0.25 of a 20 unit sweep is a
      // distance of 5.
      float d = out.lambda * length;
      if (found && d >= best.distance) continue;
      Vec2 n = FromB2(out.normal);
      // Makes the normal face the incoming circle, whichever way Box2D gave it.
      if (Vec2::Dot(n, dir) > 0) n = -n;
      best = Hit(c, FromB2(out.point), n, d, out.lambda);
      found = true;
    }
    if (found) hits.push_back(best);
  });
  // Each collider is visited once and adds at most one hit, so here the call only sorts.
  KeepNearestPerCollider(hits);
  return hits;
}

bool CircleOverlaps(b2Fixture* f, Collider2D* c, Vec2 center, float radius) {
  if (c->internal().loopLocal.size() >= 3 && InsideLoop(*c, *f, center)) return true;
  b2CircleShape circle;
  circle.m_radius = std::max(radius, 1e-6f);
  b2Transform at;
  at.Set(ToB2(center), 0);
  for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i)
    if (b2TestOverlap(&circle, 0, f->GetShape(), i, at, f->GetBody()->GetTransform())) return true;
  return false;
}
}  // namespace

RaycastHit2D::operator bool() const { return collider.IsAlive(); }

Rigidbody2D* RaycastHit2D::rigidbody() const {
  Collider2D* c = collider.Get();
  return c ? c->attachedRigidbody() : nullptr;
}
GameObject* RaycastHit2D::gameObject() const {
  Collider2D* c = collider.Get();
  return c ? &c->gameObject() : nullptr;
}
Transform* RaycastHit2D::transform() const {
  Collider2D* c = collider.Get();
  return c ? &c->transform() : nullptr;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
  auto hits = Rays(origin, direction, distance, layerMask, false);
  return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
  return Rays(origin, direction, distance, layerMask, true);
}

RaycastHit2D Physics2D::Linecast(Vec2 start, Vec2 end, uint32_t layerMask) {
  // Equal points give a zero direction and so a point test. A line longer than kLongest is cut to
  // that length by Rays.
  return Raycast(start, end - start, (end - start).Magnitude(), layerMask);
}

RaycastHit2D Physics2D::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, uint32_t layerMask) {
  auto hits = Circles(origin, radius, direction, distance, layerMask);
  // The hits come sorted, so the front one is the nearest. Finding it costs as much as
  // CircleCastAll.
  return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance,
                                                   uint32_t layerMask) {
  return Circles(origin, radius, direction, distance, layerMask);
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, uint32_t layerMask) {
  PhysicsWorld* w = PhysicsWorld::Current();
  std::vector<Collider2D*> out;
  if (!w || !FiniteQuery("OverlapPoint", {point.x, point.y}))
    return out;
  // Half the side of a small box around the point, used only to find candidates. The collider's
  // own OverlapPoint decides.
  constexpr float e = 1e-4f;
  ForFixtures(*w, Box({point.x - e, point.y - e}, {point.x + e, point.y + e}), [&](b2Fixture*, Collider2D* c) {
    if (Wanted(c, layerMask) && c->OverlapPoint(point)) out.push_back(c);
  });
  return out;
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, uint32_t layerMask) {
  auto all = OverlapPointAll(point, layerMask);
  // The first one found, which need not be the nearest or topmost when several overlap.
  return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 center, float radius, uint32_t layerMask) {
  PhysicsWorld* w = PhysicsWorld::Current();
  std::vector<Collider2D*> out;
  if (!w || !FiniteQuery("OverlapCircle", {center.x, center.y, radius}) || radius < 0)
    return out;
  ForFixtures(*w, Box({center.x - radius, center.y - radius}, {center.x + radius, center.y + radius}),
              [&](b2Fixture* f, Collider2D* c) {
                if (Wanted(c, layerMask) && CircleOverlaps(f, c, center, radius)) out.push_back(c);
              });
  return out;
}

Collider2D* Physics2D::OverlapCircle(Vec2 center, float radius, uint32_t layerMask) {
  auto all = OverlapCircleAll(center, radius, layerMask);
  return all.empty() ? nullptr : all.front();
}

int Physics2D::OverlapCollider(const Collider2D& collider, const ContactFilter2D& filter,
                               std::span<Collider2D*> results) {
  PhysicsWorld* w = PhysicsWorld::Current();
  b2Fixture* own = collider.box2dFixture();
  if (!w || !own || results.empty()) return 0;
  // A collider whose body is not simulated has left the broad phase: it overlaps nothing.
  if (!own->GetBody()->IsEnabled()) return 0;
  // GetAABB reads the broad-phase entries, which a disabled body does not have, so the check above
  // must come first. A chain has one box per edge, and they are joined into one.
  b2AABB box = own->GetAABB(0);
  for (int32 i = 1; i < own->GetShape()->GetChildCount(); ++i) box.Combine(own->GetAABB(i));
  int n = 0;
  ForFixtures(*w, box, [&](b2Fixture* f, Collider2D* c) {
    // Once results is full the remaining candidates are skipped, so n never passes its size.
    if (n >= static_cast<int>(results.size()) || f == own || f->GetBody() == own->GetBody()) return;
    if (!Wanted(c, filter.layerMask) || (!filter.useTriggers && f->IsSensor())) return;
    for (int32 i = 0; i < own->GetShape()->GetChildCount(); ++i)
      for (int32 k = 0; k < f->GetShape()->GetChildCount(); ++k)
        if (b2TestOverlap(own->GetShape(), i, f->GetShape(), k, own->GetBody()->GetTransform(),
                          f->GetBody()->GetTransform())) {
          results[static_cast<size_t>(n++)] = c;
          // One touching pair of children is enough. Leaving both loops here keeps a collider from
          // being written twice.
          return;
        }
  });
  return n;
}

}  // namespace engine
