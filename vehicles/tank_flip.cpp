// TankContainer::Flip: mirrors a tank body so that it faces the other way. A mirror is a
// turn of 180 degrees about the vertical axis; joint anchors live in each body's frame
// without mirroring, so their x is negated by hand, and a hinge's limits become
// [-upper, -lower] so that the lower one stays the lower.
#include "engine/physics/joint2d.h"
#include "vehicles/chain.h"
#include "vehicles/tank_container.h"

namespace {

// Composes the local rotation with a half turn about its own vertical axis: the same
// rotation followed, in the object's frame, by the mirror. Twice is the identity.
void HalfTurnAboutY(engine::Transform& t) {
  engine::Vec3 e = t.localEulerAngles();
  float y = e.y + 180;
  if (y >= 360) y -= 360;
  t.SetLocalEulerAngles({-e.x, y, -e.z});
}

template <typename J>
void MirrorAnchors(J& joint) {
  engine::Vec2 a = joint.anchor();
  engine::Vec2 b = joint.connectedAnchor();
  joint.SetAnchor({-a.x, a.y});
  joint.SetConnectedAnchor({-b.x, b.y});
}

}  // namespace

void TankContainer::Flip() {
  flipped_ = !flipped_;
  HalfTurnAboutY(transform());
  for (auto* hinge : gameObject().GetComponentsInChildren<engine::HingeJoint2D>(true)) {
    MirrorAnchors(*hinge);
    engine::JointAngleLimits2D l = hinge->limits();
    float lower = std::min(l.min, l.max), upper = std::max(l.min, l.max);
    hinge->SetLimits({-upper, -lower});
  }
  for (auto* spring : gameObject().GetComponentsInChildren<engine::SpringJoint2D>(true)) MirrorAnchors(*spring);
  for (auto* wheel : gameObject().GetComponentsInChildren<engine::WheelJoint2D>(true)) MirrorAnchors(*wheel);
  for (auto& handle : chains) {
    Chain* chain = handle.Get();
    if (!chain) continue;
    if (engine::Transform* parent = chain->transform().parent()) HalfTurnAboutY(*parent);
    chain->Flip();
  }
  for (auto& handle : componentsToFlip) {
    engine::Transform* t = handle.Get();
    if (!t) continue;
    HalfTurnAboutY(*t);
    engine::Vec3 p = t->localPosition();
    t->SetLocalPosition({-p.x, p.y, p.z});
  }
}
