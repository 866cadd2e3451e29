/*
 * Turns each object's local position, angles and scale into 2D affine matrices, and world-space
 * requests back into local values. World values are not stored: a read multiplies local matrices
 * up the parent chain, so a change to an ancestor shows at the next read. Setters for world values
 * work through the parent's inverse matrix or through a probe of the current angle. The hierarchy
 * is held as owning child lists, with the scene's root list standing in for a parent, and
 * reparenting moves the owning pointer between those lists before it rebuilds the local pose.
 */
#include "engine/scene/transform.h"

#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

// The right operand acts first: (A * B).Apply(p) equals A.Apply(B.Apply(p)). With A scaling by 2
// and moving x by 5, and o moving x by 1, tx is 2 * 1 + 5 = 7.
Affine2 Affine2::operator*(const Affine2& o) const {
  Affine2 r;
  r.m00 = m00 * o.m00 + m01 * o.m10;
  r.m01 = m00 * o.m01 + m01 * o.m11;
  r.m10 = m10 * o.m00 + m11 * o.m10;
  r.m11 = m10 * o.m01 + m11 * o.m11;
  r.tx = m00 * o.tx + m01 * o.ty + tx;
  r.ty = m10 * o.tx + m11 * o.ty + ty;
  return r;
}

Affine2 Affine2::Inverse() const {
  float det = Determinant();
  Affine2 r;
  // A flattened matrix, such as one with a zero scale, has no inverse. The all-zero result sends
  // any finite point to the origin instead of dividing by almost zero.
  if (std::fabs(det) < 1e-12f) return Affine2{0, 0, 0, 0, 0, 0};
  float inv = 1.0f / det;
  r.m00 = m11 * inv;
  r.m01 = -m01 * inv;
  r.m10 = -m10 * inv;
  r.m11 = m00 * inv;
  // The inverse must undo the translation after the linear part, so the offset is the inverted 2x2
  // times -t. Scale 2 with tx = 6 gives m00 = 0.5 and tx = -3, which takes 6 back to 0.
  r.tx = -(r.m00 * tx + r.m01 * ty);
  r.ty = -(r.m10 * tx + r.m11 * ty);
  return r;
}

Transform::~Transform() {
  // Children go first, deepest first, so every child sees a live parent while dying.
  while (!children_.empty()) children_.pop_back();
}

Affine2 Transform::LocalMatrix() const {
  // Compares bits, not values: a NaN angle still matches its own cached copy, while 0 and -0 count
  // as different and merely cost one recomputation.
  auto same = [](Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; };
  if (!linear_.valid || !same(linear_.euler, localEuler_) || !same(linear_.scale, localScale_)) {
    // R = Ry * Rx * Rz (z applied first); keep the top-left 2x2 of R * S.
    float ax = localEuler_.x * Mathf::Deg2Rad, ay = localEuler_.y * Mathf::Deg2Rad,
          az = localEuler_.z * Mathf::Deg2Rad;
    // With y = 180 and the other angles 0, cy is -1, so r00 = -1 and r11 = 1. The determinant
    // turns negative, and that is how a half turn about y becomes a mirror.
    float cx = std::cos(ax), sx = std::sin(ax);
    float cy = std::cos(ay), sy = std::sin(ay);
    float cz = std::cos(az), sz = std::sin(az);
    // Rx * Rz, rows 0..1 of the 3x3 (columns 0..1).
    // Rz = [[cz,-sz,0],[sz,cz,0],[0,0,1]]; Rx = [[1,0,0],[0,cx,-sx],[0,sx,cx]]
    // Rx*Rz = [[cz,-sz,0],[cx*sz,cx*cz,-sx],[sx*sz,sx*cz,cx]]
    // Ry = [[cy,0,sy],[0,1,0],[-sy,0,cy]]
    // Ry*(Rx*Rz) row0 = cy*row0 + sy*row2 ; row1 = row1
    float r00 = cy * cz + sy * sx * sz;
    float r01 = -cy * sz + sy * sx * cz;
    float r10 = cx * sz;
    float r11 = cx * cz;
    // The key and the result are stored together, so they cannot drift apart. Position is not part
    // of the key, which keeps moving an object free of trigonometry.
    linear_ = {true, localEuler_, localScale_, r00 * localScale_.x, r01 * localScale_.y, r10 * localScale_.x,
               r11 * localScale_.y};
  }
  Affine2 m;
  m.m00 = linear_.m00;
  m.m01 = linear_.m01;
  m.m10 = linear_.m10;
  m.m11 = linear_.m11;
  m.tx = localPosition_.x;
  m.ty = localPosition_.y;
  return m;
}

Affine2 Transform::WorldMatrix() const {
  Affine2 m = LocalMatrix();
  // Each ancestor goes on the left because its transform applies after everything below it. The
  // cost grows with the depth of the hierarchy.
  for (const Transform* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
  return m;
}

// The object's own angles and scale play no part here; the parent's matrix places the local
// position. Depth is a plain sum up the chain, untouched by the ancestors' scale or rotation.
Vec3 Transform::position() const {
  Vec2 p = parent_ ? parent_->WorldMatrix().Apply(localPosition_) : Vec2(localPosition_);
  float z = localPosition_.z;
  for (const Transform* t = parent_; t; t = t->parent_) z += t->localPosition_.z;
  return {p.x, p.y, z};
}

void Transform::SetPosition(Vec3 p) {
  // A NaN or infinity stored here would spread through the world matrices of all descendants, so
  // the old position is kept.
  if (!p.IsFinite()) {
    Log::Error(Str("Transform '", gameObject_->name(), "': refused a position that is not finite"));
    return;
  }
  if (!parent_) {
    localPosition_ = p;
    return;
  }
  Vec2 local = parent_->WorldMatrix().Inverse().Apply(p);
  float z = p.z;
  // Reverses the sum in position(): with ancestors at depths 2 and 1, a world z of 5 is stored as
  // 2.
  for (const Transform* t = parent_; t; t = t->parent_) z -= t->localPosition_.z;
  localPosition_ = {local.x, local.y, z};
}

float Transform::rotation() const {
  Affine2 m = WorldMatrix();
  // Without a mirror, the first column is the rotated x axis times its scale, so its direction is
  // the angle.
  if (m.Determinant() >= 0) return std::atan2(m.m10, m.m00) * Mathf::Rad2Deg;
  // Mirrored: m = R(angle) * diag(-1, 1) * S, so the y axis carries the angle.
  return std::atan2(-m.m01, m.m11) * Mathf::Rad2Deg;
}

void Transform::SetRotation(float degrees) {
  // The world angle moves with the local one, in the same or (under a mirror) the
  // opposite sense: probe which, then step by the difference.
  float r0 = rotation();
  // Turning by one degree shows which way the world angle moves. Under a parent mirrored in x, a
  // world angle of 10 comes from a local -10; asking for 30 steps the local angle by -20, to -30.
  localEuler_.z += 1.0f;
  float sense = Mathf::DeltaAngle(r0, rotation()) > 0 ? 1.0f : -1.0f;
  localEuler_.z -= 1.0f;
  localEuler_.z += sense * Mathf::DeltaAngle(r0, degrees);
}

// The scales are the lengths of the matrix columns, which rotation leaves alone. Lengths carry no
// sign, so a mirror is reported on x whichever axis caused it: a local scale of (2, -3) on a root
// reads as (-2, 3).
Vec2 Transform::lossyScale() const {
  Affine2 m = WorldMatrix();
  float sx = std::sqrt(m.m00 * m.m00 + m.m10 * m.m10);
  float sy = std::sqrt(m.m01 * m.m01 + m.m11 * m.m11);
  return {m.Determinant() < 0 ? -sx : sx, sy};
}

Vec2 Transform::right() const { return WorldMatrix().ApplyVector({1, 0}).Normalized(); }
Vec2 Transform::up() const { return WorldMatrix().ApplyVector({0, 1}).Normalized(); }

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec2 p = WorldMatrix().Apply(local);
  return {p.x, p.y, position().z + local.z};
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec2 p = WorldMatrix().Inverse().Apply(world);
  return {p.x, p.y, world.z - position().z};
}

Vec2 Transform::TransformDirection(Vec2 local) const {
  float len = local.Magnitude();
  return WorldMatrix().ApplyVector(local).Normalized() * len;
}

// An index outside the list, negative ones included, gives nullptr.
Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return &children_[static_cast<size_t>(index)]->transform();
}

// Walks down one level per path segment, and the first child with a matching name wins among
// duplicates. An empty path returns this transform, and a trailing slash is tolerated because the
// remaining path is then empty.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name() == part) {
        next = &c->transform();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// A transform counts as a child of itself, which lets SetParent refuse itself and its descendants
// with one test.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}


int Transform::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : gameObject_->scene()->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == gameObject_) return static_cast<int>(i);
  return -1;
}

void Transform::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : gameObject_->scene()->roots_;
  int cur = GetSiblingIndex();
  if (cur < 0) return;
  // A negative cur has already returned, so the list holds at least one entry and the clamp bounds
  // are in order. SetAsLastSibling relies on this clamp.
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (index == cur) return;
  // The pointer is moved out first so that erase destroys an empty slot, not the object. The index
  // is the final position: moving A to 2 in A B C D gives B C D, then B C A D.
  auto owned = std::move(list[static_cast<size_t>(cur)]);
  list.erase(list.begin() + cur);
  list.insert(list.begin() + index, std::move(owned));
  gameObject_->NotifyHierarchyChanged();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(this)) {
    Log::Error(Str("Transform '", gameObject_->name(), "': cannot become a child of its own descendant"));
    return;
  }
  if (gameObject_->destroying_) return;
  // The world pose has to be read while the old parent is still linked; afterwards the same calls
  // would answer for the new one.
  Vec3 worldPos = position();
  float worldRot = rotation();
  Vec2 worldScale = lossyScale();

  auto& from = parent_ ? parent_->children_ : gameObject_->scene()->roots_;
  // Holds ownership between the two lists, so the object stays alive while it belongs to neither.
  std::unique_ptr<GameObject> owned;
  for (auto it = from.begin(); it != from.end(); ++it)
    if (it->get() == gameObject_) {
      owned = std::move(*it);
      from.erase(it);
      break;
    }
  if (!owned) return;

  Scene* targetScene;
  if (newParent) {
    targetScene = newParent->gameObject().scene();
    newParent->children_.push_back(std::move(owned));
  } else {
    targetScene = gameObject_->scene();
    targetScene->roots_.push_back(std::move(owned));
  }
  parent_ = newParent;
  if (targetScene != gameObject_->scene()) gameObject_->SetSceneRecursive(targetScene);

  if (worldPositionStays) {
    SetPosition(worldPos);
    Vec2 parentScale = parent_ ? parent_->lossyScale() : Vec2{1, 1};
    if (parentScale.x != 0 && parentScale.y != 0)
      localScale_ = {worldScale.x / parentScale.x, worldScale.y / parentScale.y, localScale_.z};
    // Rotation comes after scale because the sign of the scale decides how rotation() reads the
    // angle.
    SetRotation(worldRot);
  }
  gameObject_->NotifyHierarchyChanged();
  gameObject_->RefreshActive();
}

}  // namespace engine
