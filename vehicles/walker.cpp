/*
 * Moves the walker along the ground and keeps its legs, chassis and contacts in step with that
 * motion. Awake measures how the body sits relative to the foot pivots, and Start uses that offset
 * to place it on the ground before the first GroundStep. Collision callbacks fill
 * activeCollisions; Update prunes that list into collisionMatrix and drives the animator.
 * FixedUpdate runs GroundStep, which samples the ground, passes the throttle and collisionMatrix
 * through Step and moves the rigidbody. Garage walkers and destroyed ones skip both updates.
 */
#include "vehicles/walker.h"

#include <cmath>

#include "engine/core/layers.h"
#include "engine/core/time.h"
#include "engine/physics/joint2d.h"
#include "vehicles/battle_link.h"

namespace {

// The slope between the feet in degrees, folded into -90..90; upright when both feet
// share an x.
float SlopeDegrees(engine::Vec2 d) {
  if (d.x == 0) return d.y > 0 ? 90.0f : (d.y < 0 ? -90.0f : 0.0f);
  // Dividing y by x drops the facing: (1, 1) and (-1, -1) both give 45, so swapping the feet
  // doesn't turn the body over.
  return std::atan(d.y / d.x) * engine::Mathf::Rad2Deg;
}

bool ContactLayer(int layer, uint32_t enemyMask) {
  static const uint32_t tanks = engine::Layers::GetMask({"EnemyTank", "EnemyTankMain", "Flying"});
  // The range test comes first because shifting a 32-bit value by a negative count or by 32 and
  // more is undefined.
  return layer >= 0 && layer < 32 && ((enemyMask | tanks) & (1u << layer)) != 0;
}

}  // namespace

Walker::StepResult Walker::Step(engine::Vec2 back, engine::Vec2 front, engine::Vec2 centerOffset, float bodyX,
                                float movement, const CollisionMatrix& contacts, float animationSpeedMultiplier,
                                float collisionSpeedMultiplier, float maxSpeed, float dt) {
  StepResult r{};
  const engine::Vec2 d = front - back;
  const float len = d.Magnitude();
  // Feet at the same point have no direction, so level ground is assumed instead of dividing by
  // zero.
  const engine::Vec2 along = len > 0 ? d / len : engine::Vec2{1, 0};
  engine::Vec2 n{-d.y, d.x};
  n = len > 0 ? n / len : engine::Vec2{0, 1};
  // The absolute value keeps the body above the ground when the front foot is left of the back
  // one. With feet at (0, 0) and (-2, 0) the normal is (0, -1), yet an offset y of 3 still gives
  // height 3.
  const engine::Vec2 p = back + along * centerOffset.x + engine::Vec2{n.x, std::fabs(n.y)} * centerOffset.y;
  // Only the height comes from the feet; x stays the body's own, so horizontal motion comes from
  // dx alone.
  r.center = {bodyX, p.y};
  r.chassisRotation = SlopeDegrees(d);
  r.animationSpeed = -(movement * animationSpeedMultiplier);
  // The side it walks toward, in world terms: a throttle below 0 walks toward +x.
  const bool right = movement < 0, left = movement > 0;
  if ((right && contacts.immovableRight) || (left && contacts.immovableLeft)) {
    r.animationSpeed *= collisionSpeedMultiplier;
    movement = 0;
  } else if ((right && contacts.movableRight) || (left && contacts.movableLeft)) {
    r.animationSpeed *= collisionSpeedMultiplier;
    movement *= collisionSpeedMultiplier;
  }
  r.movement = movement;
  // The sign flips because a negative throttle walks toward +x: -1 at speed 5 over 0.02 s gives a
  // slide of 0.1.
  r.dx = -movement * maxSpeed * dt;
  return r;
}

Walker::CollisionMatrix Walker::Contacts(float x, const std::vector<std::pair<float, bool>>& touching,
                                         const MinMaxFloat& bounds, float collisionRadius) {
  CollisionMatrix m;
  for (const auto& [tx, immovable] : touching) {
    // A tank at exactly the same x counts as being on the left.
    const bool onRight = tx > x;
    if (immovable) (onRight ? m.immovableRight : m.immovableLeft) = true;
    else (onRight ? m.movableRight : m.movableLeft) = true;
  }
  // A bound blocks once it is within collisionRadius: at x 10 with radius 2, a minimum of 8 or
  // more blocks the left. The right bound is tested only when the left one does not block, and an
  // infinite maximum never does.
  if (bounds.min >= x - collisionRadius) m.immovableLeft = true;
  else if (std::isfinite(bounds.max) && bounds.max <= x + collisionRadius) m.immovableRight = true;
  return m;
}

void Walker::Awake() {
  TankContainer::Awake();
  const engine::Vec3 body = transform().position();
  const float bx = pivotBack ? pivotBack->position().x : body.x;
  const float fy = pivotFront ? pivotFront->position().y : body.y;
  // The x offset is taken from the back pivot and the height from the front one, lowered by 0.25.
  // A body at (5, 4) with back x 4 and front y 1 gives (1, 2.75).
  centerOffset = {body.x - bx, body.y - fy - 0.25f};
  if (auto* own = GetComponent<engine::Animator>()) animator = own;
  ListenToAnimator();
}

void Walker::ListenToAnimator() {
  engine::Animator* a = animator.Get();
  // Remembering the animator already subscribed to keeps a repeated call from adding a second
  // handler, which would fire each footfall twice.
  if (!a || listened_.Get() == a) return;
  listened_ = a;
  // The handler holds a handle, not a raw pointer, so an event arriving after the walker is gone
  // finds null and does nothing.
  engine::Handle<Walker> self(this);
  a->onEvent.Add([self](const engine::AnimationEvent& e) {
    if (Walker* w = self.Get(); w && e.function == "OnAnimationStep") w->OnAnimationStep();
  });
}

void Walker::Start() {
  TankContainer::Start();
  // Being outside a battle counts as being in the garage, which leaves InBattleWalk false and the
  // ground following off.
  inGarage = gameObject().layer() == engine::Layers::NameToLayer("GarageTank") || !battle_link::InBattle();
  if (inGarage) return;
  if (engine::Animator* a = animator.Get()) a->SetFloat("Speed", 0);
  engine::Transform* battle = battle_link::BattleTransform();
  const float localX = transform().position().x - (battle ? battle->position().x : 0);
  engine::Vec3 p = transform().position();
  if (engine::Rigidbody2D* rb = Rigidbody()) rb->SetPosition({p.x, battle_link::GroundHeight(localX, true) + centerOffset.y});
  transform().SetPosition({p.x, battle_link::GroundHeight(localX, true) + centerOffset.y, p.z});
  moveBoundaries = {battle_link::BackBlockerX(), battle_link::FrontBlockerX()};
  activeCollisions.clear();
  GroundStep(engine::Time::fixedDeltaTime());
  if (chassis) {
    engine::Vec3 e = chassis->localEulerAngles();
    // The chassis takes the slope at once here; the routine started next only eases later changes.
    chassis->SetLocalEulerAngles({0, e.y, chassisRotationTarget});
    StartRoutine(ChassisRotationRoutine());
  }
}

void Walker::Update() {
  TankContainer::Update();
  if (!InBattleWalk()) return;
  // The back bound is read anew each frame, before UpdateCollisions uses it; the front bound keeps
  // its value from Start.
  moveBoundaries.min = battle_link::BackBlockerX();
  UpdateCollisions();
  if (engine::Animator* a = animator.Get()) {
    a->SetBool("IsWalking", Movement != 0);
    a->SetFloat("Speed", Flipped() ? -animationSpeed : animationSpeed);
  }
}

void Walker::FixedUpdate() {
  if (InBattleWalk()) GroundStep(engine::Time::fixedDeltaTime());
}

void Walker::GroundStep(float dt) {
  auto under = [](const engine::Handle<engine::Transform>& pivot, engine::Vec2 fallback) {
    engine::Vec2 p = pivot ? engine::Vec2(pivot->position()) : fallback;
    engine::Transform* battle = battle_link::BattleTransform();
    const float ox = battle ? battle->position().x : 0;
    // Ground height is looked up in x relative to the battle's transform, while the returned point
    // keeps its world x.
    return engine::Vec2{p.x, battle_link::GroundHeight(p.x - ox, false)};
  };
  const engine::Vec2 at = transform().position();
  back = under(pivotBack, at - engine::Vec2{1, 0});
  front = under(pivotFront, at + engine::Vec2{1, 0});
  const StepResult r = Step(back, front, centerOffset, at.x, Movement, collisionMatrix, animationSpeedMultiplier,
                            collisionSpeedMultiplier, Stats().maxSpeed * walkSpeedScale, dt);
  center = r.center;
  chassisRotationTarget = r.chassisRotation;
  animationSpeed = r.animationSpeed;
  // The throttle left after contacts replaces the requested one until SetSpeed writes again, and
  // Update and OnAnimationStep read this value.
  Movement = r.movement;
  if (engine::Rigidbody2D* rb = Rigidbody()) {
    rb->MoveRotation(chassisRotationTarget);
    rb->MovePosition(center + engine::Vec2{r.dx, 0});
  }
}

void Walker::SetSpeed(float speed, float movement) {
  TankContainer::SetSpeed(speed, movement);
  Movement = movement;
}

void Walker::AddRecoil(engine::Vec2 recoil) {
  // The torque is the squared length of the recoil, so (3, 4) gives 25 and the recoil's direction
  // has no effect.
  if (engine::Rigidbody2D* rb = recoilRigidbody.Get()) rb->AddTorque(recoil.SqrMagnitude(), engine::ForceMode2D::Impulse);
}

// The passed time is ignored in favour of the bullet's own time per missile.
void Walker::DoCannonMove(float) { TankContainer::DoCannonMove(BulletDef.perMissileTime); }

void Walker::PreDestroy() {
  if (destroyed) return;
  // Set first, this makes a second call return early and stops Update and FixedUpdate from moving
  // the body.
  destroyed = true;
  const int scrap = engine::Layers::NameToLayer("Scrap");
  for (auto& handle : rigidbodies) {
    engine::Rigidbody2D* rb = handle.Get();
    // The walker's own body is left out of the loop because it is switched off below, while the
    // parts start simulating as scrap.
    if (!rb || rb == Rigidbody()) continue;
    rb->gameObject().SetLayer(scrap);
    rb->SetSimulated(true);
  }
  if (engine::Rigidbody2D* own = Rigidbody()) own->SetSimulated(false);
  if (engine::Animator* a = animator.Get()) a->SetEnabled(false);
  for (auto& joint : springJoints)
    if (joint) engine::Destroy(joint.Get());
  springJoints.clear();
}

void Walker::OnCollisionEnter2D(const engine::Collision2D& collision) {
  engine::GameObject* other = collision.gameObject();
  if (!other || !ContactLayer(other->layer(), enemyLayerMask)) return;
  TankContainer* tank = other->GetComponent<TankContainer>();
  engine::Transform* t = other->transform().parent();
  // The collider may belong to a child part, so the search climbs up to five parents and stops
  // early at one outside the contact layers.
  for (int level = 0; !tank && t && level < 5 && ContactLayer(t->gameObject().layer(), enemyLayerMask); ++level) {
    tank = t->gameObject().GetComponent<TankContainer>();
    t = t->parent();
  }
  if (!tank || tank == this) return;
  // A tank touching with several colliders is listed once and keeps its first contact distance.
  for (const auto& entry : activeCollisions)
    if (entry.first.Get() == tank) return;
  const float d2 = (engine::Vec2(tank->transform().position()) - engine::Vec2(transform().position())).SqrMagnitude();
  activeCollisions.emplace_back(tank, d2);
}

void Walker::UpdateCollisions() {
  const float x = transform().position().x;
  std::vector<std::pair<float, bool>> touching;
  std::erase_if(activeCollisions, [&](const std::pair<engine::Handle<TankContainer>, float>& entry) {
    TankContainer* tank = entry.first.Get();
    if (!tank || tank->CurrentHealth <= 0) return true;
    const float d2 = (engine::Vec2(tank->transform().position()) - engine::Vec2(transform().position())).SqrMagnitude();
    // Contact ends by distance, compared in squared units: a tank recorded at 9 with radius 2 is
    // dropped once the squared distance passes 11, about 3.3 units away.
    if (d2 > entry.second + collisionRadius) return true;
    touching.emplace_back(tank->transform().position().x, battle_link::IsBoss(*tank));
    return false;
  });
  collisionMatrix = Contacts(x, touching, moveBoundaries, collisionRadius);
}

void Walker::OnAnimationStep() {
  engine::Transform* at = (Movement < 0 ? frontStepParticlePosition : backStepParticlePosition).Get();
  for (auto& handle : walkParticles) {
    engine::ParticleSystem* ps = handle.Get();
    if (!ps) continue;
    if (at) ps->transform().SetPosition(at->position());
    // Stopping before playing restarts an effect that is still running from the previous step.
    ps->Stop();
    ps->Play();
  }
}

engine::Routine Walker::ChassisRotationRoutine() {
  for (;;) {
    co_await engine::WaitForEndOfFrame{};
    engine::Transform* c = chassis.Get();
    if (!c) co_return;
    engine::Vec3 e = c->localEulerAngles();
    const float a = engine::Mathf::Repeat(e.z, 360);
    const float t = Flipped() ? -chassisRotationTarget : chassisRotationTarget;
    // The eased fraction grows with the remaining angle and is capped at 1 so it can't overshoot.
    // From 10 toward 14 degrees at 0.02 s it is 0.8, giving 13.2.
    const float f = std::min(1.0f, std::fabs(a - t) * engine::Time::deltaTime() * 10);
    c->SetLocalEulerAngles({0, e.y, engine::Mathf::LerpAngle(a, t, f)});
  }
}
