/*
 * Per-frame cosmetic behaviours that change the transform or renderer of their own object. The two
 * oscillating ones share a phase that wraps at two seconds, which a ping-pong and an easing curve
 * turn into a blend factor between two end values. The flame instead hands its scaling to endless
 * tweens and its blinking to a routine. The Register functions expose the tunable fields by name,
 * so templates can set them.
 */
#include "vehicles/behaviours/decorations.h"

#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"

namespace {

engine::Vec3 Lerp(engine::Vec3 a, engine::Vec3 b, float t) {
  return {engine::Mathf::Lerp(a.x, b.x, t), engine::Mathf::Lerp(a.y, b.y, t), engine::Mathf::Lerp(a.z, b.z, t)};
}

// A running phase of two seconds: one way out and one way back of a ping-pong.
float AdvancePhase(float phase, float dt) {
  // Wrapping subtracts one full cycle instead of resetting to zero, so the motion doesn't jump:
  // 1.9 plus 0.2 gives 2.1, then 0.1, and both 2.1 and 0.1 fold to the same ping-pong value.
  phase += dt;
  if (phase > 2) phase -= 2;
  return phase;
}

}  // namespace

// The object's rotation is kept as Euler angles; a turn about the axes adds to them,
// which is the composed rotation for the turns about one axis that the templates use.
void ConstantRotation::Update() {
  float dt = useUnscaled ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
  engine::Transform& t = transform();
  // At a z rotation of 90, speed 2 and a 0.02 s frame, this adds 3.6 degrees. Speed is read on
  // each update, so CircleSaw can change it while the blade turns.
  t.SetLocalEulerAngles(t.localEulerAngles() + rotation * (dt * speed));
}

void ConstantScale::Update() {
  t = AdvancePhase(t, engine::Time::unscaledDeltaTime() * speed);
  float k = engine::Easing::EaseInOutCirc(0, 1, engine::Mathf::PingPong(t, 1));
  transform().SetLocalScale(Lerp(min, max, k));
}

void PingPongRotation::Awake() {
  engine::Transform& t = transform();
  engine::Vec3 local = t.localEulerAngles();
  // x and y are the local angles, while z is the world rotation; Update adds the swing to this
  // fixed base, so in the locked mode nothing accumulates.
  world = {local.x, local.y, t.rotation()};
}

void PingPongRotation::Update() {
  engine::Transform& t = transform();
  time = AdvancePhase(time, engine::Time::deltaTime());
  engine::Vec3 swing = Lerp(from, to, engine::Easing::EaseInOutSine(0, 1, engine::Mathf::PingPong(time, 1)));
  if (lockWorld) {
    // The world turn must come first: it settles the local z under the current parent, which is
    // then read back and kept while x and y are written.
    t.SetRotation(world.z + swing.z);
    engine::Vec3 local = t.localEulerAngles();
    t.SetLocalEulerAngles({world.x + swing.x, world.y + swing.y, local.z});
  } else {
    t.SetLocalEulerAngles(t.localEulerAngles() + swing);
  }
}

void AfterBurner::Start() {
  engine::Transform& t = transform();
  // The x and y pulses have different lengths, so they drift in and out of step. Both loop without
  // end and are tagged with this component so that OnDestroy can find them.
  engine::Tweens::ScaleX(t, 1.35f, 0.09f).SetLoops(-1, engine::LoopType::Yoyo).SetTarget(this);
  engine::Tweens::ScaleY(t, 0.8f, 0.076f).SetLoops(-1, engine::LoopType::Yoyo).SetTarget(this);
  StartRoutine(Blink());
}

void AfterBurner::OnDestroy() { engine::Tweens::Kill(this); }

engine::Routine AfterBurner::Blink() {
  for (;;) {
    if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(!sprite->enabled());
    co_await engine::WaitForSeconds{0.03f};
  }
}

void AntiRotation::LateUpdate() {
  engine::Transform& t = transform();
  t.SetRotation(0);
  engine::Vec3 local = t.localEulerAngles();
  // Writes back the local z that cancels the parent's turn and clears any x and y tilt.
  t.SetLocalEulerAngles({0, 0, local.z});
}

void SetSortingLayer::Update() {
  if (auto* renderer = GetComponent<engine::Renderer>()) {
    // The layer name is set only when it differs, but the order is written on every update, so a
    // change to the field by other code shows at the next one.
    if (renderer->sortingLayerName() != sortingLayerName) renderer->SetSortingLayerName(sortingLayerName);
    renderer->sortingOrder = sortingOrder;
  }
}

void ConstantRotation::Register() {
  engine::ComponentRegistry::Register<ConstantRotation>("ConstantRotation")
      .Field("speed", &ConstantRotation::speed)
      .Field("rotation", &ConstantRotation::rotation)
      .Field("useUnscaled", &ConstantRotation::useUnscaled);
}

void ConstantScale::Register() {
  engine::ComponentRegistry::Register<ConstantScale>("ConstantScale")
      .Field("min", &ConstantScale::min)
      .Field("max", &ConstantScale::max)
      .Field("speed", &ConstantScale::speed)
      .Field("t", &ConstantScale::t);
}

void PingPongRotation::Register() {
  // The base angles in `world` are not exposed, since Awake computes them; `time` is, so a swing
  // can start part-way.
  engine::ComponentRegistry::Register<PingPongRotation>("PingPongRotation")
      .Field("lockWorld", &PingPongRotation::lockWorld)
      .Field("from", &PingPongRotation::from)
      .Field("to", &PingPongRotation::to)
      .Field("time", &PingPongRotation::time);
}

void AfterBurner::Register() { engine::ComponentRegistry::Register<AfterBurner>("AfterBurner"); }

void AntiRotation::Register() { engine::ComponentRegistry::Register<AntiRotation>("AntiRotation"); }

void SetSortingLayer::Register() {
  engine::ComponentRegistry::Register<SetSortingLayer>("SetSortingLayer")
      .Field("sortingLayerName", &SetSortingLayer::sortingLayerName)
      .Field("sortingOrder", &SetSortingLayer::sortingOrder);
}
