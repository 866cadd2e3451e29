// Base of every behaviour attached to a game object.
//
// Lifecycle (each call at most once unless said):
//   Awake      when the object is first active in the hierarchy (even if the component
//              itself is disabled), after a template has set its properties
//   OnEnable   each time it becomes enabled and active (may repeat)
//   Start      before its first Update, at the start of a frame
//   FixedUpdate / Update / LateUpdate   per physics step / per frame / after Update
//   OnDisable  each time it stops being enabled and active; its routines stop here
//   OnDestroy  when it or its object is destroyed (deferred to the end of the frame)
// Activation calls OnEnable and OnDisable at once and may re-enter (a callback may
// activate or deactivate anything); the state is re-read after every callback.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/object.h"

namespace engine {

class GameObject;
class Transform;
class Engine;
class Collider2D;
struct Collision2D;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const { return enabledState_; }

  // Starts a routine owned by this component; it runs at once until its first wait.
  // A disabled component, or one on an inactive object, cannot start routines: it logs
  // an error and returns an empty handle.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  template <typename T> T* GetComponent() const;
  template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T> T* GetComponentInParent() const;

  // Engine callbacks, public so that components of other modules can be driven in tests.
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

  // Physics notifications, delivered after the physics step to the object's components
  // and those of its parents.
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnCollisionStay2D(const Collision2D&) {}
  virtual void OnCollisionExit2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(Collider2D&) {}
  virtual void OnTriggerStay2D(Collider2D&) {}
  virtual void OnTriggerExit2D(Collider2D&) {}

  // The object or one of its ancestors got a new parent or a new place among its
  // siblings (called on every component of the moved subtree, after the move).
  virtual void OnHierarchyChanged() {}

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base versions of the three per-step calls tell the engine this component does
  // not use them, and it stops calling.
  virtual void Update() { wantsUpdate_ = false; }
  virtual void FixedUpdate() { wantsFixedUpdate_ = false; }
  virtual void LateUpdate() { wantsLateUpdate_ = false; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class Scheduler;

  void RefreshState();     // calls Awake / OnEnable / OnDisable as the state requires
  void RunDestroy();       // OnDisable if needed, then OnDestroy

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledState_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool destroyQueued_ = false;
  bool wantsUpdate_ = true;
  bool wantsFixedUpdate_ = true;
  bool wantsLateUpdate_ = true;
  int updateIndex_ = -1;
  int fixedIndex_ = -1;
  int lateIndex_ = -1;
  std::vector<std::shared_ptr<RoutineState>> routines_;
};

}  // namespace engine
