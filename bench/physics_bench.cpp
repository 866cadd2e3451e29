// The cost of our physics layer over raw Box2D: 50 vehicles, each a chassis on 6
// motorised, sprung wheels, driving along a hilly chain ground for 1,000 steps. Both
// runs build the same bodies (masses, shapes, joints, motors) in the same process; the
// ratio of the two times is the layer's overhead (goal: at most 1.15).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/joint2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"

using namespace engine;

namespace {

constexpr int kVehicles = 50;
constexpr int kWheels = 6;
constexpr int kSteps = 1000;
// The 1,000 steps of 0.02 s make 20 simulated seconds for each run.
constexpr float kStep = 0.02f;
constexpr float kChassisMass = 5, kWheelMass = 1, kWheelRadius = 0.4f;
// In degrees per second; the minus sign turns the wheels clockwise, which drives to the right.
// -720 is two turns a second, so a wheel of radius 0.4 rolls at about 5 units a second, or about
// 100 units in a run.
constexpr float kMotorDegrees = -720, kMotorTorque = 60;
constexpr float kFrequency = 4, kDamping = 0.7f;

// One point per unit of x, ordered left to right, with heights within ±2. The last vehicle starts
// at x = 588, so the ground up to 3000 leaves ample room for the drive.
std::vector<Vec2> GroundPoints() {
  std::vector<Vec2> pts;
  for (int i = -50; i <= 3000; ++i) {
    float x = static_cast<float>(i);
    pts.push_back({x, 1.5f * std::sin(x * 0.05f) + 0.5f * std::sin(x * 0.23f)});
  }
  return pts;
}

// Spacing of 12 leaves 6.6 units between neighbouring chassis, which are 5.4 long.
float StartX(int v) { return static_cast<float>(v) * 12.0f; }
float WheelX(int w) { return -2.25f + 0.9f * static_cast<float>(w); }

// The steps counter is per iteration; the flag multiplies it by the iterations and divides by the
// time, giving steps per second.
void Report(benchmark::State& state, float sumX) {
  state.counters["meanX"] = sumX / kVehicles;  // the same work was done in both runs
  state.counters["steps"] = benchmark::Counter(kSteps, benchmark::Counter::kIsIterationInvariantRate);
}

// One scene through our layer: an engine with the physics module and the vehicles.
struct OurScene {
  // Declared before the engine, which gets a pointer to it, so it is destroyed after the engine.
  ManualClock clock;
  std::unique_ptr<Engine> engine;
  PhysicsWorld* world = nullptr;
  std::vector<Rigidbody2D*> chassis;

  OurScene() {
    engine = std::make_unique<Engine>(EngineConfig{.clock = &clock});
    world = engine->AddModule<PhysicsWorld>(PhysicsSettings{});
    GameObject::Create("Ground")->AddComponent<ChainCollider2D>()->SetPoints(GroundPoints());
    for (int v = 0; v < kVehicles; ++v) {
      GameObject* root = GameObject::Create("Vehicle");
      root->transform().SetPosition({StartX(v), 3, 0});
      auto* rb = root->AddComponent<Rigidbody2D>();
      rb->SetMass(kChassisMass);
      // Full width and height, where RawScene passes half of each to SetAsBox.
      root->AddComponent<BoxCollider2D>()->SetSize({5.4f, 0.6f});
      for (int w = 0; w < kWheels; ++w) {
        GameObject* wheel = GameObject::Create("Wheel", &root->transform());
        wheel->transform().SetLocalPosition({WheelX(w), -0.8f, 0});
        wheel->AddComponent<Rigidbody2D>()->SetMass(kWheelMass);
        wheel->AddComponent<CircleCollider2D>()->SetRadius(kWheelRadius);
        auto* j = root->AddComponent<WheelJoint2D>();
        j->SetConnectedBody(wheel->GetComponent<Rigidbody2D>());
        j->SetAnchor({WheelX(w), -0.8f});
        j->SetConnectedAnchor({0, 0});
        // The 90 is the suspension's angle in degrees, matching the upward axis (0, 1) in
        // RawScene.
        j->SetSuspension({kFrequency, kDamping, 90});
        j->SetMotor({kMotorDegrees, kMotorTorque});
      }
      chassis.push_back(rb);
    }
  }
  void Run() {
    // Steps the physics module directly rather than through whole engine frames, so other frame
    // work stays out of the comparison.
    for (int i = 0; i < kSteps; ++i) world->OnPhysicsStep(kStep);
  }
  // Sums the distance travelled, not the position, by taking off each vehicle's start.
  float SumX() const {
    float sum = 0;
    for (size_t v = 0; v < chassis.size(); ++v) sum += chassis[v]->position().x - StartX(static_cast<int>(v));
    return sum;
  }
};

// The same bodies straight in Box2D.
struct RawScene {
  std::unique_ptr<b2World> world;
  std::vector<b2Body*> chassis;

  // Gravity, friction and angular damping are written out here, while OurScene sets none of them
  // and relies on the layer's own values. Both must agree for the two runs to do the same work.
  RawScene() {
    world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
    b2BodyDef gd;
    b2Body* ground = world->CreateBody(&gd);
    std::vector<b2Vec2> pts;
    for (Vec2 p : GroundPoints()) pts.push_back({p.x, p.y});
    std::reverse(pts.begin(), pts.end());  // Box2D collides on the right of the order
    b2ChainShape chain;
    // The two extra points are the chain's ghost vertices, extending the first and last segments
    // straight on. After the reversal they lie at x = 3001 and x = -51.
    chain.CreateChain(pts.data(), static_cast<int32>(pts.size()), pts[0] + (pts[0] - pts[1]),
                      pts.back() + (pts.back() - pts[pts.size() - 2]));
    b2FixtureDef cf;
    cf.shape = &chain;
    cf.friction = 0.4f;
    ground->CreateFixture(&cf);
    for (int v = 0; v < kVehicles; ++v) {
      b2BodyDef bd;
      bd.type = b2_dynamicBody;
      bd.position.Set(StartX(v), 3);
      bd.angularDamping = 0.05f;
      b2Body* body = world->CreateBody(&bd);
      b2PolygonShape box;
      box.SetAsBox(2.7f, 0.3f);
      b2FixtureDef bf;
      bf.shape = &box;
      // Box2D derives mass from density times area, so 5 / 3.24 gives the chassis its mass of 5.
      bf.density = kChassisMass / (5.4f * 0.6f);
      bf.friction = 0.4f;
      body->CreateFixture(&bf);
      for (int w = 0; w < kWheels; ++w) {
        b2BodyDef wd;
        wd.type = b2_dynamicBody;
        wd.position.Set(StartX(v) + WheelX(w), 3 - 0.8f);
        wd.angularDamping = 0.05f;
        b2Body* wheel = world->CreateBody(&wd);
        b2CircleShape circle;
        circle.m_radius = kWheelRadius;
        b2FixtureDef wf;
        wf.shape = &circle;
        wf.density = kWheelMass / (b2_pi * kWheelRadius * kWheelRadius);
        wf.friction = 0.4f;
        wheel->CreateFixture(&wf);
        b2WheelJointDef jd;
        jd.bodyA = body;
        jd.bodyB = wheel;
        jd.localAnchorA.Set(WheelX(w), -0.8f);
        jd.localAnchorB.SetZero();
        jd.localAxisA.Set(0, 1);
        jd.enableMotor = true;
        jd.motorSpeed = kMotorDegrees * b2_pi / 180;
        jd.maxMotorTorque = kMotorTorque;
        // Turns frequency and damping ratio into spring constants using both bodies' masses, so
        // the fixtures must exist by now. Masses 5 and 1 reduce to 5/6, giving a stiffness of
        // about 526 and a damping of about 29.
        b2LinearStiffness(jd.stiffness, jd.damping, kFrequency, kDamping, body, wheel);
        world->CreateJoint(&jd);
      }
      chassis.push_back(body);
    }
  }
  void Run() {
    for (int i = 0; i < kSteps; ++i) world->Step(kStep, 8, 3);
  }
  float SumX() const {
    float sum = 0;
    for (size_t v = 0; v < chassis.size(); ++v) sum += chassis[v]->GetPosition().x - StartX(static_cast<int>(v));
    return sum;
  }
};

// Each iteration needs a new scene because Run moves the vehicles. Building and destroying it
// happen while timing is paused, hence the explicit reset before timing resumes.
template <typename Scene>
void BM_Vehicles(benchmark::State& state) {
  float sumX = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>();
    state.ResumeTiming();
    scene->Run();
    state.PauseTiming();
    sumX = scene->SumX();
    scene.reset();
    state.ResumeTiming();
  }
  Report(state, sumX);
}
void BM_VehiclesOurLayer(benchmark::State& state) { BM_Vehicles<OurScene>(state); }
void BM_VehiclesRawBox2D(benchmark::State& state) { BM_Vehicles<RawScene>(state); }
BENCHMARK(BM_VehiclesOurLayer)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_VehiclesRawBox2D)->Unit(benchmark::kMillisecond)->MinTime(2);

// Both in turn within each iteration, so a busy machine slows both alike; the counter
// "ratio" is our time over Box2D's.
void BM_VehiclesLayerOverRaw(benchmark::State& state) {
  double ours = 0, raw = 0;
  for (auto _ : state) {
    for (int order = 0; order < 2; ++order) {
      bool oursFirst = order == 0;
      for (int k = 0; k < 2; ++k) {
        // Order 0 runs ours then raw, order 1 raw then ours, so neither side always gains or loses
        // by going first.
        bool runOurs = (k == 0) == oursFirst;
        if (runOurs) {
          OurScene scene;
          // The clock starts once the scene is built, so the counters cover Run alone, unlike the
          // benchmark's own reported time.
          auto t0 = std::chrono::steady_clock::now();
          scene.Run();
          ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
          benchmark::DoNotOptimize(scene.SumX());
        } else {
          RawScene scene;
          auto t0 = std::chrono::steady_clock::now();
          scene.Run();
          raw += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
          benchmark::DoNotOptimize(scene.SumX());
        }
      }
    }
  }
  state.counters["ratio"] = ours / raw;
  // Each iteration runs each scene twice, hence the 2.0: three iterations totalling 1.2 s would
  // give 200 ms a run.
  state.counters["oursMs"] = ours * 1000 / (2.0 * static_cast<double>(state.iterations()));
  state.counters["rawMs"] = raw * 1000 / (2.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_VehiclesLayerOverRaw)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
