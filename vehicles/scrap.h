// Scrap: one loose piece of a vehicle's body that flies off when the vehicle is
// destroyed and then fades away. While the vehicle lives the piece is part of the body;
// the vehicle's debris release turns it into a free physics object and calls SetActive.
// The battle keeps a live count of released pieces: a piece adds itself when released
// and takes itself off once, when its object is first disabled or destroyed.
#pragma once

#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

enum class ScrapMode : int {
  Normal = 0,           // waits enemyScrapDuration, then fades
  FadeOnCollision = 1,  // fades at its first collision contact
  FadeImmediate = 2,    // fades at once
};

class Scrap : public engine::Component {
 public:
  engine::Handle<engine::Rigidbody2D> body;
  engine::Handle<engine::Collider2D> collider2d;
  engine::Handle<engine::SpriteRenderer> sprite;  // may be unset: the piece never fades

  bool IsActive() const { return isActive_; }
  bool IsFadingOut() const { return isFadingOut_; }

  // Marks the piece released, counts it on the battle and starts its fade by mode.
  void SetActive(ScrapMode mode);
  // Nothing while fading already or not released; Normal waits first, FadeImmediate
  // starts at once, FadeOnCollision starts nothing.
  void FadeOut(ScrapMode mode);

  // The mode of a new wreck's debris from the battle's live count: Normal below 24 live
  // pieces, FadeOnCollision below 42, FadeImmediate from 42 on; always FadeOnCollision on
  // a device judged slow.
  static ScrapMode ModeForLiveCount(int liveCount, bool slowDevice);

  void OnCollisionEnter2D(const engine::Collision2D&) override { FadeOut(ScrapMode::FadeImmediate); }

  static void Register();

 protected:
  void OnDisable() override;

 private:
  engine::Routine FadeRoutine(bool wait);
  bool isActive_ = false;
  bool isFadingOut_ = false;
  bool uncounted_ = false;
};
