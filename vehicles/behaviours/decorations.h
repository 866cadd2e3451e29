// Small decorations that object templates and level scenes put on their objects: a
// constant spin, a pulsing scale, a swinging rotation, a flickering afterburner, an
// object kept upright, and a renderer's sorting set every frame. Each does one thing in
// one engine callback and keeps no state beyond its fields.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

// Spins its object by `rotation` degrees per second (times `speed`), in unscaled time
// when `useUnscaled` (so it keeps turning while the game is paused), else in game time.
class ConstantRotation : public engine::Component {
 public:
  float speed = 1;
  engine::Vec3 rotation;
  bool useUnscaled = true;

  static void Register();

 protected:
  void Update() override;
};

// Pulses its local scale between `min` and `max`, one way per second of unscaled time
// at `speed` 1, eased in and out (circular).
class ConstantScale : public engine::Component {
 public:
  engine::Vec3 min, max;
  float speed = 1;
  float t = 0;

  static void Register();

 protected:
  void Update() override;
};

// Swings its rotation from `from` to `to` and back (sine ease, one way per second of
// game time), on top of the world rotation it had when created (`lockWorld`) or on top
// of its current rotation, which makes the swing add to itself frame after frame.
class PingPongRotation : public engine::Component {
 public:
  bool lockWorld = false;
  engine::Vec3 from, to;
  engine::Vec3 world;  // the Euler angles of the world rotation when created
  float time = 0;

  static void Register();

 protected:
  void Awake() override;
  void Update() override;
};

// The flicker of an afterburner flame: its scale pulses (x toward 1.35 over 0.09 s, y
// toward 0.8 over 0.076 s, both back and forth forever) and its sprite blinks every 0.03 s.
class AfterBurner : public engine::Component {
 public:
  static void Register();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine Blink();
};

// Keeps its object upright (world rotation none) whatever its parent does, after every
// other update of the frame.
class AntiRotation : public engine::Component {
 public:
  static void Register();

 protected:
  void LateUpdate() override;
};

// Sets the sorting layer and order of the renderer on its object every frame (napalm
// blobs set the order by code).
class SetSortingLayer : public engine::Component {
 public:
  std::string sortingLayerName;
  int sortingOrder = 0;

  static void Register();

 protected:
  void Update() override;
};
