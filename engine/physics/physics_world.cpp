/*
 * Keeps a Box2D world and the scene's transforms in step and reports contacts to components. A
 * step pushes changed transforms into bodies and fixtures, runs the solver, writes the results
 * back parents first, then turns contact changes into enter, stay and exit calls. Box2D's contact
 * callbacks arrive while its world is locked, so they just record into pairs_ and dirtyPairs_;
 * handlers run once the step is over. A collider's fixture hangs on the nearest enabled rigidbody
 * at or above it, or else on a static body of its own. Components hold raw pointers into the Box2D
 * world and their own list index, which is why shutdown clears both.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/joint2d.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"

namespace engine {

using namespace physics_detail;

namespace {
PhysicsWorld* g_current = nullptr;
// Bounds the rounds in Deliver, so handlers that keep causing new contact events cannot hold up a
// step forever. Events left after the last round stay in events_ for the next step.
constexpr int kMaxDeliveryRounds = 16;

// The smaller serial goes in the high half, so the order in which Box2D names the two fixtures
// does not matter: (7, 3) and (3, 7) both give 3 << 32 | 7.
uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}

// Positions are compared with a tolerance that grows with the size of a, because float spacing
// does too: 1e-4 near the origin, 0.05 at x = 500. Angles are in degrees and compared across the
// wrap. Without the slack, rounding would count as a move and needlessly teleport bodies.
bool Moved(Vec2 a, Vec2 b, float angleA, float angleB) {
  float tol = 1e-4f * std::max(1.0f, std::max(std::fabs(a.x), std::fabs(a.y)));
  return std::fabs(a.x - b.x) > tol || std::fabs(a.y - b.y) > tol ||
         std::fabs(Mathf::DeltaAngle(angleA, angleB)) > 1e-3f;
}

// The rotation and scale part has a fixed tolerance, while the translation's grows with a, as in
// Moved. Small differences must pass as equal, or fixtures would be rebuilt for rounding noise.
bool SameMatrix(const Affine2& a, const Affine2& b) {
  constexpr float kLinear = 1e-5f;
  float tol = 1e-4f * std::max(1.0f, std::max(std::fabs(a.tx), std::fabs(a.ty)));
  return std::fabs(a.m00 - b.m00) <= kLinear && std::fabs(a.m01 - b.m01) <= kLinear &&
         std::fabs(a.m10 - b.m10) <= kLinear && std::fabs(a.m11 - b.m11) <= kLinear &&
         std::fabs(a.tx - b.tx) <= tol && std::fabs(a.ty - b.ty) <= tol;
}

int DepthOf(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

// Removes in constant time by moving the last entry into the gap, so order is lost: taking index 1
// from [A, B, C, D] leaves [A, D, C] and setIndex tells D it is now 1. An index that does not
// match the item leaves the list alone, but is still reset to -1.
template <typename T, typename SetIndex>
void SwapRemove(std::vector<T*>& list, T* item, int& index, SetIndex setIndex) {
  size_t i = static_cast<size_t>(index);
  if (index >= 0 && i < list.size() && list[i] == item) {
    list[i] = list.back();
    list.pop_back();
    if (i < list.size()) setIndex(list[i], index);
  }
  index = -1;
}

// Calls fn on every component that hears about contacts of `own`: those of its object
// and, when the collider sits below its body, those of the body's object.
template <typename Fn>
void ForEachListener(Collider2D& own, Fn&& fn) {
  Handle<Collider2D> ownHandle(&own);
  GameObject* targets[2] = {&own.gameObject(), nullptr};
  if (Rigidbody2D* rb = own.attachedRigidbody())
    if (&rb->gameObject() != targets[0]) targets[1] = &rb->gameObject();
  // Handles, not raw pointers, because fn runs handlers that may destroy the objects or components
  // still waiting their turn. Whether an object is active is read when its turn comes, so the
  // first object's handlers can silence the second.
  Handle<GameObject> handles[2] = {targets[0], targets[1]};
  std::vector<Handle<Component>> comps;
  for (auto& h : handles) {
    GameObject* g = h.Get();
    if (!g || !g->activeInHierarchy()) continue;
    comps.clear();
    for (Component* c : g->GetComponents<Component>()) comps.emplace_back(c);
    for (auto& hc : comps)
      if (Component* c = hc.Get()) fn(*c);
  }
}
}  // namespace

namespace physics_detail {
// Reads the activeSelf flag of the object and of each ancestor. RemoveBody asks this before
// attaching colliders again, so that none gets a new fixture while its object is going away.
bool WillStayActive(const GameObject& g) {
  if (g.IsDestroyQueued()) return false;
  for (const Transform* t = &g.transform(); t; t = t->parent())
    if (!t->gameObject().activeSelf()) return false;
  return true;
}
}  // namespace physics_detail

// ---- Box2D callbacks -----------------------------------------------------------------

struct PhysicsWorld::Pair {
  Handle<Collider2D> a, b;
  // Touching Box2D contacts between the two colliders. A chain makes one contact per edge, so a
  // box lying across two edges counts 2, and the pair has parted when this is back at 0.
  int count = 0;
  bool trigger = false;
  // True once an enter has been queued, which means an exit is owed when the count reaches 0.
  bool reported = false;
  // True while the pair's key waits in dirtyPairs_, which keeps the key from being listed twice.
  bool dirty = false;
  // Set when a contact begins and cleared by CollectPairs, so a touch that began and ended in
  // between still shows.
  bool touched = false;
  uint64_t enteredStep = 0;
  Vec2 normal;  // from a toward b
  Vec2 relativeVelocity;  // of b relative to a
  ContactPoint2D points[2];
  int pointCount = 0;
};

// Holds the pair by value, since CollectPairs erases a parted pair from pairs_ before its exit is
// delivered.
struct PhysicsWorld::Pending {
  enum Kind { Enter, Exit } kind;
  Pair pair;
};

class PhysicsWorld::Listener final : public b2ContactListener {
 public:
  explicit Listener(PhysicsWorld& w) : world_(w) {}
  void BeginContact(b2Contact* c) override { world_.ContactBegan(c); }
  void EndContact(b2Contact* c) override { world_.ContactEnded(c); }

 private:
  PhysicsWorld& world_;
};

// Replaces Box2D's default filter, so category, mask and group bits on fixtures have no effect. It
// reads the cached layer, hence a layer change needs SyncLayer to take hold. Just the mask of a's
// layer is asked, so the masks must be symmetric for fixture order not to matter.
class PhysicsWorld::Filter final : public b2ContactFilter {
 public:
  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) return true;
    return LayerIn(Physics2D::GetLayerCollisionMask(a->internal().layer), b->internal().layer);
  }
};

// Box2D calls this for joints and fixtures that go down with their body, not for those destroyed
// by a direct call. Clearing the pointers here lets AddBody find such joints and build them again.
class PhysicsWorld::Goodbye final : public b2DestructionListener {
 public:
  void SayGoodbye(b2Joint* joint) override {
    if (auto* j = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer)) j->joint_ = nullptr;
  }
  void SayGoodbye(b2Fixture* fixture) override {
    if (Collider2D* c = ColliderOf(fixture)) c->fixture_ = nullptr;
  }
};

// ---- Life ----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() {
  Content* content = Content::Current();
  PhysicsLayout layout = PhysicsLayout::DefaultOnly();
  if (content && content->Get<PhysicsFile>().loaded()) layout = content->Get<PhysicsFile>().layout();
  else Log::Warning("Physics: no sound physics.json in the content; only the layer \"Default\" is known");
  ApplyPhysicsLayout(layout);
  Init(layout.settings);
}

// Applies no layer layout, unlike the default constructor; the one already in force stays.
PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) { Init(settings); }

void PhysicsWorld::Init(const PhysicsSettings& settings) {
  settings_ = settings;
  world_ = std::make_unique<b2World>(ToB2(settings.gravity));
  listener_ = std::make_unique<Listener>(*this);
  filter_ = std::make_unique<Filter>();
  goodbye_ = std::make_unique<Goodbye>();
  world_->SetContactListener(listener_.get());
  world_->SetContactFilter(filter_.get());
  world_->SetDestructionListener(goodbye_.get());
  b2BodyDef def;
  // A default b2BodyDef is static, so this is an immovable body without fixtures. It is included
  // in bodyCount.
  ground_ = world_->CreateBody(&def);
  // Worlds nest: the newest is current and its destructor hands back to the one before, so they
  // must be destroyed in reverse order of creation.
  previous_ = g_current;
  g_current = this;
}

PhysicsWorld::~PhysicsWorld() {
  OnShutdown();
  if (g_current == this) g_current = previous_;
}

// Once the current world has shut down this gives null, even if an earlier world exists, until the
// destructor restores that one.
PhysicsWorld* PhysicsWorld::Current() { return g_current && !g_current->shutDown_ ? g_current : nullptr; }

void PhysicsWorld::OnShutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  // Components outlive the world by a little (scenes go after the modules' shutdown):
  // leave none of them pointing into it.
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
      if (Collider2D* c = ColliderOf(f)) {
        // The world's bodies must still exist for this walk, so it comes before world_.reset().
        // With these fields cleared, a later detach finds nothing left to destroy.
        c->fixture_ = nullptr;
        c->in_.ownBody = nullptr;
        c->in_.worldIndex = -1;
        c->attached_.Reset();
      }
  for (Rigidbody2D* rb : bodies_) {
    rb->body_ = nullptr;
    rb->worldIndex_ = -1;
    rb->colliders_.clear();
  }
  for (Joint2D* j : joints_) {
    j->joint_ = nullptr;
    j->worldIndex_ = -1;
  }
  bodies_.clear();
  statics_.clear();
  solidLoops_.clear();
  joints_.clear();
  pairs_.clear();
  events_.clear();
  dirtyPairs_.clear();
  world_.reset();
}

Vec2 PhysicsWorld::gravity() const { return world_ ? FromB2(world_->GetGravity()) : settings_.gravity; }

void PhysicsWorld::SetGravity(Vec2 g) {
  // A NaN or infinite gravity would spread through the velocities of dynamic bodies into their
  // positions.
  if (!g.IsFinite()) {
    Log::Error("Physics2D::SetGravity: refused a gravity that is not finite");
    return;
  }
  if (world_) world_->SetGravity(ToB2(g));
}

// Counts Box2D bodies, not Rigidbody2D components: one rigidbody and two colliders without a body
// give 4, with the ground body included.
int PhysicsWorld::bodyCount() const { return world_ ? world_->GetBodyCount() : 0; }

// ---- Bodies --------------------------------------------------------------------------

namespace {
// The search starts at the collider's own object and passes over disabled rigidbodies, so a
// collider under a disabled one belongs to the next enabled one further up.
Rigidbody2D* BodyFor(const Collider2D& c) {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    if (auto* rb = t->gameObject().GetComponent<Rigidbody2D>())
      if (rb->enabled()) return rb;
  return nullptr;
}
}  // namespace

void PhysicsWorld::AddBody(Rigidbody2D& rb) {
  if (!world_ || rb.body_) return;
  Affine2 w = rb.transform().WorldMatrix();
  Vec2 p{w.tx, w.ty};
  float angle = AngleOf(w);
  b2BodyDef def;
  def.type = rb.type_ == RigidbodyType2D::Dynamic     ? b2_dynamicBody
             : rb.type_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                       : b2_staticBody;
  def.position = ToB2(p);
  def.angle = angle * Mathf::Deg2Rad;
  def.gravityScale = rb.gravityScale_;
  def.linearDamping = rb.drag_;
  def.angularDamping = rb.angularDrag_;
  def.fixedRotation = rb.freezeRotation_;
  def.bullet = rb.bullet_;
  def.enabled = rb.simulated_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
  rb.body_ = world_->CreateBody(&def);
  // Recording the pose the body was made with keeps the next SyncBeforeStep from taking it for a
  // move by game code.
  rb.syncedPosition_ = p;
  rb.syncedRotation_ = angle;
  rb.depth_ = DepthOf(rb.transform());
  rb.worldIndex_ = static_cast<int>(bodies_.size());
  bodies_.push_back(&rb);
  bodiesUnsorted_ = true;

  // Colliders below that belong to this body move over to it.
  for (Collider2D* c : rb.gameObject().GetComponentsInChildren<Collider2D>())
    if (c->isActiveAndEnabled() && BodyFor(*c) == &rb) {
      // Detaching has to come first, because AttachCollider returns at once for a collider that
      // still has a fixture or a static body.
      DetachCollider(*c);
      AttachCollider(*c);
    }
  rb.ApplyMass();
  // Joints without a Box2D joint may have been waiting for this body, so each gets another try.
  // The loop runs over a copy, so it stays valid should Build change joints_.
  for (Joint2D* j : std::vector<Joint2D*>(joints_))
    if (!j->joint_) j->Build();
}

void PhysicsWorld::RemoveBody(Rigidbody2D& rb) {
  if (!world_ || !rb.body_) return;
  std::vector<Handle<Collider2D>> moved;
  // Runs over a copy, since DetachCollider erases from rb.colliders_.
  for (Collider2D* c : std::vector<Collider2D*>(rb.colliders_)) {
    moved.emplace_back(c);
    DetachCollider(*c);
  }
  world_->DestroyBody(rb.body_);  // its joints say goodbye
  rb.body_ = nullptr;
  SwapRemove(bodies_, &rb, rb.worldIndex_, [](Rigidbody2D* r, int i) { r->worldIndex_ = i; });
  // SwapRemove put the last body into the gap, which may break the parents-first order.
  bodiesUnsorted_ = true;
  // With the body gone, each collider that stays active looks for the next enabled rigidbody
  // above, or gets a static body of its own.
  for (auto& h : moved)
    if (Collider2D* c = h.Get())
      if (c->isActiveAndEnabled() && WillStayActive(c->gameObject())) AttachCollider(*c);
}

// ---- Colliders -----------------------------------------------------------------------

void PhysicsWorld::AttachCollider(Collider2D& c) {
  if (!world_ || c.fixture_ || c.in_.ownBody) return;
  Affine2 cw = c.transform().WorldMatrix();
  if (Rigidbody2D* rb = BodyFor(c)) {
    if (!rb->body_) return;  // the body is being enabled; it takes its colliders then
    c.attached_ = rb;
    rb->colliders_.push_back(&c);
    // The fixture is placed by the collider's matrix relative to the body. A Box2D body has no
    // scale, so scale stays in that matrix: with an unrotated body at (10, 0), a collider at (12,
    // 0) scaled by 2 is built at offset (2, 0), twice as large.
    BuildFixture(c, rb->body_, Pose(*rb->body_).Inverse() * cw);
    rb->ApplyMass();
    return;
  }
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position = b2Vec2(cw.tx, cw.ty);
  def.angle = AngleOf(cw) * Mathf::Deg2Rad;
  c.in_.ownBody = world_->CreateBody(&def);
  c.in_.worldIndex = static_cast<int>(statics_.size());
  statics_.push_back(&c);
  BuildFixture(c, c.in_.ownBody, Pose(*c.in_.ownBody).Inverse() * cw);
}

void PhysicsWorld::DetachCollider(Collider2D& c) {
  if (!world_) return;
  // The fixture goes before ApplyMass runs, so the mass is worked out without it. A collider whose
  // shape failed has no fixture, yet its links to a body are still undone below.
  DestroyFixture(c);
  if (Rigidbody2D* rb = c.attached_.Get()) {
    std::erase(rb->colliders_, &c);
    rb->ApplyMass();
  }
  c.attached_.Reset();
  if (c.in_.ownBody) {
    world_->DestroyBody(c.in_.ownBody);
    c.in_.ownBody = nullptr;
    SwapRemove(statics_, &c, c.in_.worldIndex, [](Collider2D* o, int i) { o->in_.worldIndex = i; });
  }
}

void PhysicsWorld::DestroyFixture(Collider2D& c) {
  if (!c.fixture_) return;
  b2Fixture* f = c.fixture_;
  c.fixture_ = nullptr;
  std::erase(solidLoops_, &c);
  f->GetBody()->DestroyFixture(f);  // touching contacts end here (queued as exits)
}

void PhysicsWorld::BuildFixture(Collider2D& c, b2Body* body, const Affine2& toBody) {
  // Stored before the shape is built, even if that fails, because SyncCollider compares against it
  // to see whether the collider has moved relative to its body.
  c.in_.toBody = toBody;
  c.in_.layer = c.gameObject().layer();
  Collider2D::Shape shape;
  // A shape that cannot be built leaves the collider linked to its body but without a fixture.
  // SyncCollider and RebuildCollider can try again from there.
  if (!c.BuildShape(toBody, shape)) {
    DestroyFixture(c);
    return;
  }
  b2Fixture* f = c.fixture_;
  // Same kind and size: reshape in place so contacts (and their enter state) survive.
  if (f) {
    // Shape kinds are 1 for a circle, 2 for a polygon, 3 for an open chain and 4 for a closed
    // loop.
    b2Shape* s = f->GetShape();
    bool done = false;
    if (shape.kind == 1 && s->GetType() == b2Shape::e_circle) {
      auto* cs = static_cast<b2CircleShape*>(s);
      cs->m_p = ToB2(shape.center);
      cs->m_radius = shape.radius;
      done = true;
    } else if (shape.kind == 2 && s->GetType() == b2Shape::e_polygon) {
      std::vector<b2Vec2> pts;
      for (auto& p : shape.points) pts.push_back(ToB2(p));
      static_cast<b2PolygonShape*>(s)->Set(pts.data(), static_cast<int32>(pts.size()));
      done = true;
    } else if ((shape.kind == 3 || shape.kind == 4) && s->GetType() == b2Shape::e_chain) {
      auto* ch = static_cast<b2ChainShape*>(s);
      int32 children = ch->GetChildCount();
      // A loop of n points has n edges and an open chain n - 1, so 4 points make 4 or 3. The
      // fixture got one broad-phase proxy per edge when it was created, so the count must match
      // for it to be reused.
      int32 wanted = shape.kind == 4 ? static_cast<int32>(shape.points.size())
                                     : static_cast<int32>(shape.points.size()) - 1;
      if (children == wanted) {
        std::vector<b2Vec2> pts;
        for (auto& p : shape.points) pts.push_back(ToB2(p));
        // Box2D asserts that a chain is empty before it is created again.
        ch->Clear();
        if (shape.kind == 4) {
          ch->CreateLoop(pts.data(), static_cast<int32>(pts.size()));
        } else {
          // Ghost vertices continue the first and last segments in a straight line: for points (0,
          // 0) and (1, 0) they are (-1, 0) and (2, 0).
          b2Vec2 prev = pts[0] + (pts[0] - pts[1]);
          b2Vec2 next = pts.back() + (pts.back() - pts[pts.size() - 2]);
          ch->CreateChain(pts.data(), static_cast<int32>(pts.size()), prev, next);
        }
        done = true;
      }
    }
    if (done) {
      if (shape.kind == 4 && c.IsSolidLoop()) c.in_.SetLoop(shape.points);
      body->SetTransform(body->GetPosition(), body->GetAngle());  // refreshes the proxies
      // A sleeping body would not react to its new shape.
      body->SetAwake(true);
      if (Rigidbody2D* rb = c.attached_.Get()) rb->ApplyMass();
      return;
    }
    // The shape cannot be reused, so touching contacts end here and the new fixture begins its
    // own. Listeners then get an exit and a fresh enter.
    DestroyFixture(c);
  }

  // These can live on the stack because CreateFixture clones the shape.
  b2CircleShape circle;
  b2PolygonShape polygon;
  b2ChainShape chain;
  b2FixtureDef def;
  std::vector<b2Vec2> pts;
  for (auto& p : shape.points) pts.push_back(ToB2(p));
  switch (shape.kind) {
    case 1:
      circle.m_p = ToB2(shape.center);
      circle.m_radius = shape.radius;
      def.shape = &circle;
      break;
    case 2:
      polygon.Set(pts.data(), static_cast<int32>(pts.size()));
      def.shape = &polygon;
      break;
    case 3:
      chain.CreateChain(pts.data(), static_cast<int32>(pts.size()), pts[0] + (pts[0] - pts[1]),
                        pts.back() + (pts.back() - pts[pts.size() - 2]));
      def.shape = &chain;
      break;
    default:
      chain.CreateLoop(pts.data(), static_cast<int32>(pts.size()));
      def.shape = &chain;
      break;
  }
  def.density = c.density_;
  def.friction = c.friction_;
  def.restitution = c.bounciness_;
  def.isSensor = c.isTrigger_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  // A new serial keeps contacts of the new fixture apart from those of the old one. It must be set
  // after the old fixture is destroyed, since ContactEnded looks up the pair by the old serial
  // during that call.
  c.in_.serial = ++serial_;
  c.in_.appliedTrigger = c.isTrigger_;
  c.fixture_ = body->CreateFixture(&def);
  if (shape.kind == 4 && c.IsSolidLoop()) {
    c.in_.SetLoop(shape.points);
    solidLoops_.push_back(&c);
  } else {
    c.in_.loopLocal.clear();
  }
}

void PhysicsWorld::RebuildCollider(Collider2D& c) {
  if (!world_) return;
  b2Body* body = c.fixture_ ? c.fixture_->GetBody() : nullptr;
  // The next two lookups serve a collider whose shape failed earlier: it has no fixture to name
  // the body, but is still linked to one.
  if (!body) body = c.in_.ownBody;
  if (!body) {
    if (Rigidbody2D* rb = c.attached_.Get()) body = rb->body_;
  }
  if (!body) {
    if (c.isActiveAndEnabled()) AttachCollider(c);
    return;
  }
  BuildFixture(c, body, Pose(*body).Inverse() * c.transform().WorldMatrix());
}

void PhysicsWorld::SyncCollider(Collider2D& c, b2Body* body, const Affine2& bodyWorld,
                                const Affine2* own) {
  Affine2 cw = own ? *own : c.transform().WorldMatrix();
  Affine2 toBody = bodyWorld.Inverse() * cw;
  if (!SameMatrix(toBody, c.in_.toBody) || (!c.fixture_ && c.isActiveAndEnabled())) {
    // BuildFixture overwrites the cached layer with the current one. Putting the old value back
    // lets SyncLayer notice a change, which a fixture reshaped in place needs.
    int layer = c.in_.layer;
    BuildFixture(c, body, toBody);
    c.in_.layer = layer;  // the check below refilters if it changed
  }
  SyncLayer(c);
}

// Has Box2D check existing contacts against the filter again and look for new ones, as is needed
// after the layer masks change.
void PhysicsWorld::RefilterAll() {
  if (!world_) return;
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

// ---- Joints --------------------------------------------------------------------------

void PhysicsWorld::AddJoint(Joint2D& j) {
  if (!world_ || j.worldIndex_ >= 0) return;
  j.worldIndex_ = static_cast<int>(joints_.size());
  joints_.push_back(&j);
}

void PhysicsWorld::RemoveJoint(Joint2D& j) {
  if (j.joint_ && world_) {
    world_->DestroyJoint(j.joint_);
    j.joint_ = nullptr;
  }
  // Runs without a world too; after shutdown the index is -1, so the list is left alone.
  SwapRemove(joints_, &j, j.worldIndex_, [](Joint2D* o, int i) { o->worldIndex_ = i; });
}

// ---- Stepping ------------------------------------------------------------------------

void PhysicsWorld::OnPhysicsStep(float dt) {
  // Written as !(dt > 0) so that NaN is refused along with zero and negative steps.
  if (shutDown_ || !world_ || !(dt > 0)) return;
  onBeforeStep.Invoke(dt);
  // A handler of onBeforeStep may have shut the world down.
  if (!world_) return;
  SyncBeforeStep(dt);
  stepping_ = true;
  world_->Step(dt, settings_.velocityIterations, settings_.positionIterations);
  stepping_ = false;
  // Raised between the two syncs: SyncBeforeStep stamps its records with stepCount_ + 1, so with 9
  // steps done it writes 10, which is what SyncAfterStep then compares with.
  ++stepCount_;
  SyncAfterStep();
  CollectPairs();
  Deliver();
}

namespace {
// Rotation or mirror times a uniform scale: turning such a frame turns its children rigidly.
bool IsSimilarity(const Affine2& m) {
  // a and b are the squared lengths of the columns, which must be equal and at right angles. A
  // mirror (-1, 1) gives 1 and 1 and passes; a scale (2, 1) gives 4 and 1 and fails.
  float a = m.m00 * m.m00 + m.m10 * m.m10, b = m.m01 * m.m01 + m.m11 * m.m11;
  float tol = 1e-5f * std::max(1.0f, std::max(a, b));
  return std::fabs(m.m00 * m.m01 + m.m10 * m.m11) <= tol && std::fabs(a - b) <= tol;
}
// Half turns about x or y leave a flat object flat, at most mirrored. A tilt such as 45 degrees
// squashes it, and then a turn about z no longer acts as a plain rotation.
bool HalfTurns(float degrees) {
  float r = std::fmod(std::fabs(degrees), 180.0f);
  return r < 1e-4f || r > 180.0f - 1e-4f;
}
bool SameExact(const Affine2& a, const Affine2& b) {
  return a.m00 == b.m00 && a.m01 == b.m01 && a.m10 == b.m10 && a.m11 == b.m11 && a.tx == b.tx && a.ty == b.ty;
}
// Fills the world matrix, angle and rotation-free part from a freshly computed matrix.
template <typename Seen>
void See(Seen& s, const Affine2& w) {
  s.world = w;
  s.angle = AngleOf(w);
  // Turns the matrix back by its own angle, leaving scale, skew and mirroring. A 90 degree turn
  // with scale (2, 1) leaves 2, 0, 0, 1. SyncAfterStep rotates this by the solved angle and so
  // need not read the transform again.
  float r = -s.angle * Mathf::Deg2Rad, c = std::cos(r), n = std::sin(r);
  s.shape[0] = c * w.m00 - n * w.m10;
  s.shape[1] = c * w.m01 - n * w.m11;
  s.shape[2] = n * w.m00 + c * w.m10;
  s.shape[3] = n * w.m01 + c * w.m11;
  s.valid = true;
}
}  // namespace

void PhysicsWorld::SyncLayer(Collider2D& c) {
  int layer = c.gameObject().layer();
  if (layer != c.in_.layer) {
    // The cache is updated before Refilter because the filter reads it.
    c.in_.layer = layer;
    if (c.fixture_) c.fixture_->Refilter();
  }
}

void PhysicsWorld::SyncBeforeStep(float dt) {
  const uint64_t step = stepCount_ + 1;
  for (Rigidbody2D* rb : bodies_) {
    b2Body* body = rb->body_;
    Transform& t = rb->transform();
    auto& s = rb->seen_;
    int depth = DepthOf(t);
    if (depth != rb->depth_) {
      rb->depth_ = depth;
      bodiesUnsorted_ = true;
    }
    Transform* parent = t.parent();
    if (parent != s.parent) {
      s.parent = parent;
      // Looks at the direct parent alone; a body further up is accounted for through the parent's
      // WorldMatrix.
      s.parentBody = parent ? parent->gameObject().GetComponent<Rigidbody2D>() : nullptr;
      s.valid = false;
    }
    // The parent's world matrix, from its body's record when that was seen this step.
    Affine2 parentW;
    bool parentSame = true;
    if (parent) {
      Rigidbody2D* prb = s.parentBody.Get();
      // The seenStep check matters because sorting happens after this loop: a body that was just
      // reparented may come before its parent, whose record is then a step old.
      if (prb && prb->body_ && prb->seen_.valid && prb->seen_.seenStep == step) {
        parentW = prb->seen_.world;
        parentSame = prb->seen_.unchanged;
      } else {
        parentW = parent->WorldMatrix();
        parentSame = SameExact(parentW, s.parentWorld);
      }
      s.parentWorld = parentW;
    }
    // The cheap test that lets resting bodies skip the matrix work: neither the parent's matrix
    // nor the local values have changed since the last record.
    bool same = s.valid && parentSame && t.localPosition() == s.localPosition &&
                t.localEulerAngles() == s.localEuler && t.localScale() == s.localScale;
    if (!same) {
      See(s, parentW * t.LocalMatrix());
      Vec3 e = t.localEulerAngles();
      // Notes whether SyncAfterStep may get the new matrix by rotating s.shape alone.
      s.exact = IsSimilarity(parentW) && HalfTurns(e.x) && HalfTurns(e.y);
      s.localPosition = t.localPosition();
      s.localEuler = e;
      s.localScale = t.localScale();
      Vec2 p{s.world.tx, s.world.ty};
      // Compares with the pose last exchanged with Box2D, so a difference means the transform was
      // moved from outside physics. The body is then teleported and woken.
      if (Moved(p, rb->syncedPosition_, s.angle, rb->syncedRotation_)) {
        body->SetTransform(ToB2(p), s.angle * Mathf::Deg2Rad);
        body->SetAwake(true);
        rb->syncedPosition_ = p;
        rb->syncedRotation_ = s.angle;
      }
    }
    s.unchanged = same;
    s.seenStep = step;

    if (!rb->colliders_.empty()) {
      // The body's pose is needed if the transform changed or a collider sits on a child object,
      // which can move on its own.
      bool needPose = !same;
      if (!needPose)
        for (Collider2D* c : rb->colliders_) needPose = needPose || &c->gameObject() != &rb->gameObject();
      Affine2 pose = needPose ? Pose(*body) : Affine2{};
      for (Collider2D* c : rb->colliders_) {
        bool own = &c->gameObject() == &rb->gameObject();
        if (same && own) SyncLayer(*c);  // shape and pose as before
        else SyncCollider(*c, body, pose, own ? &s.world : nullptr);
      }
    }

    if (rb->movePosition_ || rb->moveRotation_) {
      Vec2 p = FromB2(body->GetPosition());
      float angle = body->GetAngle() * Mathf::Rad2Deg;
      // A requested move becomes the velocity that covers the distance in one step: 0.5 units at
      // dt 0.02 gives 25 units per second. The old velocities are kept so SyncAfterStep can
      // restore them and the move leaves no momentum behind.
      rb->velocityBeforeMove_ = FromB2(body->GetLinearVelocity());
      rb->angularBeforeMove_ = body->GetAngularVelocity();
      if (rb->movePosition_) body->SetLinearVelocity(ToB2((*rb->movePosition_ - p) / dt));
      if (rb->moveRotation_)
        body->SetAngularVelocity(Mathf::DeltaAngle(angle, *rb->moveRotation_) * Mathf::Deg2Rad / dt);
      rb->movePosition_.reset();
      rb->moveRotation_.reset();
      rb->moving_ = true;
    }
  }
  if (bodiesUnsorted_) {
    // Shallow bodies come first so parents precede their children, and the stable sort keeps the
    // order among equals. The indices are rewritten because SwapRemove relies on them.
    std::stable_sort(bodies_.begin(), bodies_.end(),
                     [](const Rigidbody2D* a, const Rigidbody2D* b) { return a->depth_ < b->depth_; });
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->worldIndex_ = static_cast<int>(i);
    bodiesUnsorted_ = false;
  }
  for (Collider2D* c : statics_) {
    b2Body* body = c->in_.ownBody;
    Affine2 w = c->transform().WorldMatrix();
    Vec2 p{w.tx, w.ty};
    float angle = AngleOf(w);
    // Compared with the body's own pose, since the solver does not move static bodies.
    if (Moved(p, FromB2(body->GetPosition()), angle, body->GetAngle() * Mathf::Rad2Deg))
      body->SetTransform(ToB2(p), angle * Mathf::Deg2Rad);
    SyncCollider(*c, body, Pose(*body), &w);
  }
}

void PhysicsWorld::SyncAfterStep() {
  // Parents first, so a child body is placed under its parent's new pose.
  for (Rigidbody2D* rb : bodies_) {
    b2Body* body = rb->body_;
    // Comes before the sleep test, so a body that fell asleep during the move still gets its
    // velocity put right. A kinematic body is stopped, as nothing else would slow it down.
    if (rb->moving_) {
      rb->moving_ = false;
      if (body->GetType() == b2_kinematicBody) {
        body->SetLinearVelocity(b2Vec2_zero);
        body->SetAngularVelocity(0);
      } else {
        body->SetLinearVelocity(ToB2(rb->velocityBeforeMove_));
        body->SetAngularVelocity(rb->angularBeforeMove_);
      }
    } else if (body->GetType() == b2_staticBody || !body->IsAwake() || !body->IsEnabled()) {
      continue;
    }
    auto& s = rb->seen_;
    Transform& t = rb->transform();
    Vec2 p = FromB2(body->GetPosition());
    float angle = body->GetAngle() * Mathf::Rad2Deg;

    Affine2 parentW;
    float parentTurn = 0;
    if (t.parent()) {
      // The remembered parent body is used if the parent is still the one seen before the step.
      Rigidbody2D* prb = s.parent == t.parent() ? s.parentBody.Get() : nullptr;
      if (prb && prb->seen_.valid && prb->seen_.seenStep == stepCount_) {
        parentW = prb->seen_.world;
        if (prb->seen_.writtenStep == stepCount_) parentTurn = prb->seen_.writtenTurn;
      } else {
        parentW = t.parent()->WorldMatrix();
      }
    }
    Vec3 euler = t.localEulerAngles();
    // Parents were written first, so this object has already turned with its parent. With a
    // recorded angle of 30 and a parent turn of 10 it stands at 40; if the solver says 35, the
    // local angle must change by -5.
    float before = s.angle + parentTurn;  // the object's world angle now
    if (!s.valid || !s.exact || s.seenStep != stepCount_) before = AngleOf(parentW * t.LocalMatrix());
    if (euler.x != s.senseX || euler.y != s.senseY) {
      s.senseX = euler.x;
      s.senseY = euler.y;
      // A half turn about x or y makes a positive z turn run the other way in the world: y = 180
      // gives a cosine of -1 and a sense of -1. A mirrored parent flips it once more below, so the
      // two cancel.
      s.sense = std::cos(euler.x * Mathf::Deg2Rad) * std::cos(euler.y * Mathf::Deg2Rad) < 0 ? -1.0f : 1.0f;
    }
    float sense = parentW.Determinant() < 0 ? -s.sense : s.sense;
    // Adds the difference instead of setting the angle, so x, y and full turns already in z are
    // kept.
    euler.z += sense * Mathf::DeltaAngle(before, angle);
    Vec2 local = t.parent() ? parentW.Inverse().Apply(p) : p;
    t.SetLocalPosition({local.x, local.y, t.localPosition().z});
    t.SetLocalEulerAngles(euler);

    float previous = s.angle;
    if (s.valid && s.exact && s.seenStep == stepCount_) {
      float r = angle * Mathf::Deg2Rad, c = std::cos(r), n = std::sin(r);
      s.world.m00 = c * s.shape[0] - n * s.shape[2];
      s.world.m01 = c * s.shape[1] - n * s.shape[3];
      s.world.m10 = n * s.shape[0] + c * s.shape[2];
      s.world.m11 = n * s.shape[1] + c * s.shape[3];
      s.world.tx = p.x;
      s.world.ty = p.y;
      s.angle = angle;
    } else {
      See(s, parentW * t.LocalMatrix());
      s.exact = IsSimilarity(parentW) && HalfTurns(euler.x) && HalfTurns(euler.y);
    }
    s.writtenTurn = Mathf::DeltaAngle(previous, s.angle);
    s.writtenStep = stepCount_;
    s.seenStep = stepCount_;
    // Read back after writing, so the next SyncBeforeStep finds the local values unchanged and
    // does not mistake the solver's result for a move by game code.
    s.localPosition = t.localPosition();
    s.localEuler = t.localEulerAngles();
    s.localScale = t.localScale();
    rb->syncedPosition_ = p;
    rb->syncedRotation_ = angle;
  }
}

// ---- Contacts ------------------------------------------------------------------------

void PhysicsWorld::ContactBegan(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider2D* a = ColliderOf(fa);
  Collider2D* b = ColliderOf(fb);
  if (!a || !b) return;
  uint64_t key = PairKey(a->in_.serial, b->in_.serial);
  auto& slot = pairs_[key];
  if (!slot) {
    slot = std::make_unique<Pair>();
    // The first contact fixes which collider is a. Later contacts may name them the other way
    // round, hence the flipped test below.
    slot->a = a;
    slot->b = b;
    slot->trigger = fa->IsSensor() || fb->IsSensor();
  }
  Pair& p = *slot;
  // Normal, points and velocity come from the first contact of a pair not yet reported. They are
  // taken now because an impact changes the velocities later in the step. Sensors have no manifold
  // points, so triggers skip this.
  if (++p.count == 1 && !p.reported && !p.trigger) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    bool flipped = p.a.Get() != a;
    Vec2 n = FromB2(wm.normal);
    p.normal = flipped ? -n : n;
    int count = contact->GetManifold()->pointCount;
    p.pointCount = std::min(count, 2);
    for (int i = 0; i < p.pointCount; ++i) p.points[i] = {FromB2(wm.points[i]), wm.separations[i]};
    b2Vec2 at = p.pointCount > 0 ? wm.points[0] : fa->GetBody()->GetPosition();
    Vec2 rel = FromB2(fb->GetBody()->GetLinearVelocityFromWorldPoint(at) -
                      fa->GetBody()->GetLinearVelocityFromWorldPoint(at));
    p.relativeVelocity = flipped ? -rel : rel;
  }
  p.touched = true;
  if (!p.dirty) {
    p.dirty = true;
    dirtyPairs_.push_back(key);
  }
}

void PhysicsWorld::ContactEnded(b2Contact* contact) {
  Collider2D* a = ColliderOf(contact->GetFixtureA());
  Collider2D* b = ColliderOf(contact->GetFixtureB());
  if (!a || !b) return;
  uint64_t key = PairKey(a->in_.serial, b->in_.serial);
  auto it = pairs_.find(key);
  if (it == pairs_.end()) return;
  Pair& p = *it->second;
  // Just counts; CollectPairs decides after the step whether the pair really parted. This also
  // runs when a touching fixture is destroyed outside a step.
  if (p.count > 0) --p.count;
  if (!p.dirty) {
    p.dirty = true;
    dirtyPairs_.push_back(key);
  }
}

void PhysicsWorld::CollectPairs() {
  std::vector<uint64_t> dirty;
  dirty.swap(dirtyPairs_);
  for (uint64_t key : dirty) {
    auto it = pairs_.find(key);
    if (it == pairs_.end()) continue;
    Pair& p = *it->second;
    p.dirty = false;
    // Compares the state now with what was reported, so contacts that came and went in between
    // cancel out: a reported pair going 1, 0, 1 while sliding between chain edges sends nothing.
    if (p.count > 0 && !p.reported) {
      p.reported = true;
      p.enteredStep = stepCount_;
      if (p.trigger) ++triggerPairs_;
      events_.push_back({Pending::Enter, p});
    } else if (p.count == 0) {
      if (p.reported) {
        if (p.trigger) --triggerPairs_;
        events_.push_back({Pending::Exit, p});
      } else if (p.touched) {  // met and parted within one step
        events_.push_back({Pending::Enter, p});
        events_.push_back({Pending::Exit, p});
      }
      pairs_.erase(it);
      continue;
    }
    p.touched = false;
  }
}

void PhysicsWorld::Deliver() {
  auto send = [](const Pending::Kind kind, const Pair& p, bool stay) {
    for (int side = 0; side < 2; ++side) {
      Collider2D* own = (side == 0 ? p.a : p.b).Get();
      Collider2D* other = (side == 0 ? p.b : p.a).Get();
      // A handler for the first side may have destroyed either collider, in which case the second
      // side is not told.
      if (!own || !other) return;
      if (p.trigger) {
        ForEachListener(*own, [&](Component& c) {
          if (stay) c.OnTriggerStay2D(*other);
          else if (kind == Pending::Enter) c.OnTriggerEnter2D(*other);
          else c.OnTriggerExit2D(*other);
        });
        continue;
      }
      Collision2D col;
      col.collider = other;
      col.otherCollider = own;
      // The stored normal points from a toward b, so for each receiver it points from its own
      // collider toward the other one. The velocity is likewise that of the other relative to its
      // own.
      col.normal = side == 0 ? p.normal : -p.normal;
      col.relativeVelocity = side == 0 ? p.relativeVelocity : -p.relativeVelocity;
      // Contact points are filled in for enters; an exit has none to give.
      if (kind == Pending::Enter) {
        col.contactCount = p.pointCount;
        for (int i = 0; i < p.pointCount; ++i) col.contacts[i] = p.points[i];
      }
      ForEachListener(*own, [&](Component& c) {
        if (kind == Pending::Enter) c.OnCollisionEnter2D(col);
        else c.OnCollisionExit2D(col);
      });
    }
  };

  // Handlers may end contacts (a disabled collider); those exits go out in this pass.
  for (int round = 0; round < kMaxDeliveryRounds && !events_.empty(); ++round) {
    std::vector<Pending> batch;
    // Swapped out because handlers run while the batch is walked. CollectPairs then puts the
    // events they cause into the emptied events_ for the next round.
    batch.swap(events_);
    // Collisions first, then triggers, each in the order they happened.
    for (int pass = 0; pass < 2; ++pass)
      for (const Pending& e : batch)
        if (e.pair.trigger == (pass == 1)) send(e.kind, e.pair, false);
    CollectPairs();
  }

  // The running count of reported trigger pairs saves scanning all pairs when no trigger is
  // touched.
  if (triggerPairs_ <= 0) return;
  std::vector<uint64_t> stays;
  // The step comparison keeps enter and stay apart: a pair entered in step 10 gets its first stay
  // in step 11.
  for (auto& [key, p] : pairs_)
    if (p->trigger && p->reported && p->count > 0 && p->enteredStep < stepCount_) stays.push_back(key);
  // Sorting by key makes the order depend on fixture serials, not on how the map stores its
  // entries.
  std::sort(stays.begin(), stays.end());
  for (uint64_t key : stays) {
    auto it = pairs_.find(key);
    // An earlier handler may have ended this pair, so it is looked up again. The copy below then
    // outlives the map entry should a handler have it erased.
    if (it == pairs_.end() || it->second->count <= 0) continue;
    Pair copy = *it->second;
    send(Pending::Enter, copy, true);
  }
}

}  // namespace engine
