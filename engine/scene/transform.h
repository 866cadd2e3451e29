// Position, rotation and scale of a game object, and its place in the hierarchy.
//
// A transform owns its child objects. The 2D world matrix is the parent's matrix times
// the local one; the local linear part is the top-left 2x2 of rotation(x, y, z angles,
// applied z first, then x, then y) times the scale. So a rotation of 180 degrees about y,
// or a negative x scale, mirrors an object and everything below it. Depth (z) adds up.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/object.h"

namespace engine {

class GameObject;

// 2D affine map: p' = M p + t.
struct Affine2 {
  float m00 = 1, m01 = 0, m10 = 0, m11 = 1;
  float tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {m00 * p.x + m01 * p.y + tx, m10 * p.x + m11 * p.y + ty}; }
  Vec2 ApplyVector(Vec2 v) const { return {m00 * v.x + m01 * v.y, m10 * v.x + m11 * v.y}; }
  float Determinant() const { return m00 * m11 - m01 * m10; }
  Affine2 operator*(const Affine2& o) const;
  Affine2 Inverse() const;
};

class Transform final : public Object {
 public:
  explicit Transform(GameObject* owner) : gameObject_(owner) {}
  ~Transform() override;

  GameObject& gameObject() const { return *gameObject_; }

  // Local values, relative to the parent.
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  Vec3 localEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vec3 e) { localEuler_ = e; }
  float localRotation() const { return localEuler_.z; }  // degrees about z
  void SetLocalRotation(float degrees) { localEuler_.z = degrees; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  // World values.
  Vec3 position() const;
  void SetPosition(Vec3 p);
  // World angle about z as seen in 2D: the matrix is rotation(angle) * mirror * scale.
  float rotation() const;
  void SetRotation(float degrees);
  // World scale as seen in 2D; x is negative when the object is mirrored.
  Vec2 lossyScale() const;
  bool IsMirrored() const { return WorldMatrix().Determinant() < 0; }

  Vec2 right() const;  // world direction of local +x, unit length
  Vec2 up() const;     // world direction of local +y, unit length

  Affine2 LocalMatrix() const;
  Affine2 WorldMatrix() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec2 TransformVector(Vec2 local) const { return WorldMatrix().ApplyVector(local); }
  Vec2 InverseTransformVector(Vec2 world) const { return WorldMatrix().Inverse().ApplyVector(world); }
  // Direction without scale (mirroring kept).
  Vec2 TransformDirection(Vec2 local) const;

  void Translate(Vec3 delta) { SetPosition(position() + delta); }
  void Rotate(float degrees) { localEuler_.z += degrees; }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // Moves this object under newParent (nullptr: the root of the parent's scene, or of
  // the active scene). With worldPositionStays the world pose is kept.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  // Finds a descendant by a path of names separated by '/', e.g. "Body/Cannon".
  Transform* Find(std::string_view path) const;
  Transform* root();
  bool IsChildOf(const Transform* other) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }

 private:
  friend class GameObject;
  friend class Scene;
  friend class SceneManager;
  friend class Engine;

  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  Vec3 localPosition_{};
  Vec3 localEuler_{};
  Vec3 localScale_{1, 1, 1};
  // The linear part of the local matrix and the angles and scale it was made from (bit
  // for bit), so the sines and cosines are taken again only after they change.
  struct LinearCache {
    bool valid = false;
    Vec3 euler, scale;
    float m00 = 1, m01 = 0, m10 = 0, m11 = 1;
  };
  mutable LinearCache linear_;
};

}  // namespace engine
