// The vehicle layer's cost: 50 tanks of the authored templates (the ten tanks in turn)
// drive toward +x (and hold the trigger, see the argument below) on the first level's ground for 1,000 physics
// steps, through whole engine frames (the vehicles' driving step, weapon upkeep, health
// reaction, track meshes, dust and fumes, and the physics step). The same bodies and
// joints, read from the built tanks, then run in raw Box2D with the wheel motors at the
// tanks' top speed. The counter "ratio" is ours over raw in processor time (goal: at
// most 1.3), and "upkeepPerTankUs" the frame time above raw physics per tank.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <memory>
#include <vector>

#include "app/game_setup.h"
#include "core/catalogue/variables.h"
#include "engine/content/content.h"
#include "engine/content/content_folder.h"
#include "engine/core/clock.h"
#include "engine/core/layers.h"
#include "engine/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/joint2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"
#include "vehicles/tank_container.h"

namespace {

constexpr int kTanks = 50;

// Seconds of this thread's processor time: a busy machine's other work is left out.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
constexpr int kSteps = 1000;
constexpr float kStep = 0.02f;

float StartX(int i) { return static_cast<float>(i) * 6.0f; }

// The first level's ground, as the battle sums its hills (no theme offset).
float Height(const Variables& vars, float x) {
  const auto& level = vars.levels.at(0);
  float W = vars.adventureGenerationSettings.groundWidth;
  float h = 0;
  for (const auto& hill : level.hills) {
    if (hill.disabled) continue;
    float u = std::max(hill.frequency * W / 2 + 0.5f, hill.frequency * (W / 2 + x)) + hill.offset;
    float n = hill.mode == Variables::Hill::Mode::Sin ? std::sin(u * 3.1415927f) : vars.GetPerlinNoise(u, 0);
    h += std::pow(n, hill.pow) * hill.amplitude * (hill.subtractive ? -1.0f : 1.0f);
  }
  return h;
}

std::vector<engine::Vec2> GroundPoints(const Variables& vars) {
  std::vector<engine::Vec2> pts;
  for (float x = -20; x <= StartX(kTanks) + 120; x += 0.25f) pts.push_back({x, Height(vars, x)});
  return pts;
}

// One body of a built tank, as raw Box2D needs it.
struct BodyCopy {
  bool chassis = false;  // the tank's root body
  engine::Vec2 position;
  float angle = 0, mass = 1, angularDrag = 0;
  std::vector<engine::Collider2D::Shape> shapes;
  std::vector<float> friction;
};
struct JointCopy {
  int a = 0, b = 0;
  engine::Vec2 anchorA, anchorB;
  float frequency = 0, damping = 0, torque = 0, speed = 0;
};

struct OurScene {
  engine::ManualClock clock;
  std::unique_ptr<engine::Engine> engine;
  std::vector<TankContainer*> tanks;
  bool fire = true;

  // Without physics the bodies stand still and the frames hold only the vehicles' work.
  explicit OurScene(bool physics = true, bool firing = true) : fire(firing) {
    app::RegisterEverything();
    engine = std::make_unique<engine::Engine>(engine::EngineConfig{.clock = &clock, .fixedDeltaTime = kStep});
    // The physics module takes its layers from the content, so the content comes first;
    // without the module the layers are set from the content directly.
    app::LoadContent(*engine, engine::ContentFolder::Find());
    if (physics) engine->AddModule<engine::PhysicsWorld>();
    else engine::ApplyPhysicsLayout(engine::Content::Current()->Get<engine::PhysicsFile>().layout());
    const Variables& vars = Variables::instance();
    engine::Physics2D::SetGravity({0, vars.levels[0].gravity});
    auto* ground = engine::GameObject::Create("Ground");
    ground->SetLayer(engine::Layers::NameToLayer("Ground"));
    auto* chain = ground->AddComponent<engine::ChainCollider2D>();
    chain->SetPoints(GroundPoints(vars));
    chain->SetFriction(1);
    for (int i = 0; i < kTanks; ++i) {
      const Tank& tank = vars.tanks[static_cast<size_t>(i) % vars.tanks.size()];
      float x = StartX(i);
      engine::GameObject* g = engine::Templates::Instantiate(tank.prefab, nullptr, {x, Height(vars, x) + 1.2f, 0}, 0);
      auto* body = g->GetComponent<TankContainer>();
      body->BulletDef = tank.bullet;
      body->SetStats(tank.GetProgression(0, 14));
      body->SetSkin(tank.tankSkins[0]);
      body->SetDustColors(vars.dustColors());
      tanks.push_back(body);
    }
    Frame();  // the first frame starts everything
  }
  void Frame() {
    for (TankContainer* t : tanks) {
      t->SetMovement(-1);
      if (fire) t->Shoot(true);
      t->SetHealth();
    }
    clock.Advance(kStep);
    engine->RunFrame();
  }
  void Run() {
    for (int i = 0; i < kSteps; ++i) Frame();
  }
  float MeanX() const {
    float sum = 0;
    for (size_t i = 0; i < tanks.size(); ++i) sum += tanks[i]->transform().position().x - StartX(static_cast<int>(i));
    return sum / static_cast<float>(tanks.size());
  }
};

// The bodies and joints of every tank of a freshly built scene.
void CopyBodies(OurScene& ours, std::vector<BodyCopy>& bodies, std::vector<JointCopy>& joints) {
  for (TankContainer* t : ours.tanks) {
    std::vector<engine::Rigidbody2D*> rbs;
    t->gameObject().GetComponentsInChildren<engine::Rigidbody2D>(rbs, false);
    int base = static_cast<int>(bodies.size());
    for (engine::Rigidbody2D* rb : rbs) {
      BodyCopy c;
      c.chassis = rb == t->Rigidbody();
      c.position = rb->position();
      c.angle = rb->rotation();
      c.mass = rb->mass();
      c.angularDrag = rb->angularDrag();
      for (engine::Collider2D* col : rb->attachedColliders()) {
        engine::Collider2D::Shape s;
        b2Fixture* f = col->box2dFixture();
        if (!f) continue;
        if (f->GetType() == b2Shape::e_circle) {
          auto* circle = static_cast<b2CircleShape*>(f->GetShape());
          s.kind = 1;
          s.center = {circle->m_p.x, circle->m_p.y};
          s.radius = circle->m_radius;
        } else if (f->GetType() == b2Shape::e_polygon) {
          auto* p = static_cast<b2PolygonShape*>(f->GetShape());
          s.kind = 2;
          for (int k = 0; k < p->m_count; ++k) s.points.push_back({p->m_vertices[k].x, p->m_vertices[k].y});
        }
        c.shapes.push_back(s);
        c.friction.push_back(col->friction());
      }
      bodies.push_back(c);
    }
    for (auto& h : t->wheelJoints) {
      engine::WheelJoint2D* j = h.Get();
      if (!j) continue;
      JointCopy jc;
      for (size_t k = 0; k < rbs.size(); ++k) {
        if (rbs[k] == j->attachedRigidbody()) jc.a = base + static_cast<int>(k);
        if (rbs[k] == j->connectedBody()) jc.b = base + static_cast<int>(k);
      }
      auto* wj = static_cast<b2WheelJoint*>(j->box2dJoint());
      jc.anchorA = {wj->GetLocalAnchorA().x, wj->GetLocalAnchorA().y};
      jc.anchorB = {wj->GetLocalAnchorB().x, wj->GetLocalAnchorB().y};
      jc.frequency = j->suspension().frequency;
      jc.damping = j->suspension().dampingRatio;
      jc.torque = j->motor().maxMotorTorque;
      jc.speed = -t->Stats().maxSpeed;
      joints.push_back(jc);
    }
  }
}

struct RawScene {
  std::unique_ptr<b2World> world;
  std::vector<b2Body*> chassis;
  std::vector<float> startX;

  RawScene(const std::vector<BodyCopy>& bodies, const std::vector<JointCopy>& joints,
           const std::vector<engine::Vec2>& groundPoints, float gravity) {
    world = std::make_unique<b2World>(b2Vec2(0, gravity));
    b2BodyDef gd;
    b2Body* ground = world->CreateBody(&gd);
    std::vector<b2Vec2> pts;
    for (engine::Vec2 p : groundPoints) pts.push_back({p.x, p.y});
    std::reverse(pts.begin(), pts.end());  // Box2D collides on the right of the order
    b2ChainShape chain;
    chain.CreateChain(pts.data(), static_cast<int32>(pts.size()), pts[0] + (pts[0] - pts[1]),
                      pts.back() + (pts.back() - pts[pts.size() - 2]));
    b2FixtureDef cf;
    cf.shape = &chain;
    cf.friction = 1;
    ground->CreateFixture(&cf);
    std::vector<b2Body*> made;
    for (const BodyCopy& c : bodies) {
      b2BodyDef bd;
      bd.type = b2_dynamicBody;
      bd.position.Set(c.position.x, c.position.y);
      bd.angle = c.angle * b2_pi / 180;
      bd.angularDamping = c.angularDrag;
      b2Body* body = world->CreateBody(&bd);
      for (size_t k = 0; k < c.shapes.size(); ++k) {
        const auto& s = c.shapes[k];
        b2FixtureDef fd;
        fd.friction = c.friction[k];
        fd.density = 1;  // scaled to the body's mass below
        b2CircleShape circle;
        b2PolygonShape polygon;
        if (s.kind == 1) {
          circle.m_p.Set(s.center.x, s.center.y);
          circle.m_radius = s.radius;
          fd.shape = &circle;
        } else {
          std::vector<b2Vec2> v;
          for (auto p : s.points) v.push_back({p.x, p.y});
          polygon.Set(v.data(), static_cast<int32>(v.size()));
          fd.shape = &polygon;
        }
        body->CreateFixture(&fd);
      }
      b2MassData md;
      body->GetMassData(&md);
      if (md.mass > 0) {
        // The inertia about the centre scales with the mass (the same shapes, denser).
        float scale = c.mass / md.mass;
        float centreTerm = md.mass * b2Dot(md.center, md.center);
        md.I = (md.I - centreTerm) * scale + c.mass * b2Dot(md.center, md.center);
        md.mass = c.mass;
        body->SetMassData(&md);
      }
      made.push_back(body);
      if (c.chassis) {
        chassis.push_back(body);
        startX.push_back(c.position.x);
      }
    }
    // Only the tanks' own parts: a tank's bodies never collide with each other.
    for (b2Body* b : made)
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        b2Filter filter;
        filter.groupIndex = -1;
        f->SetFilterData(filter);
      }
    for (const JointCopy& j : joints) {
      b2WheelJointDef jd;
      jd.bodyA = made[static_cast<size_t>(j.a)];
      jd.bodyB = made[static_cast<size_t>(j.b)];
      jd.localAnchorA.Set(j.anchorA.x, j.anchorA.y);
      jd.localAnchorB.Set(j.anchorB.x, j.anchorB.y);
      jd.localAxisA.Set(0, 1);
      jd.enableMotor = true;
      jd.motorSpeed = j.speed * b2_pi / 180;
      jd.maxMotorTorque = j.torque;
      b2LinearStiffness(jd.stiffness, jd.damping, j.frequency, j.damping, jd.bodyA, jd.bodyB);
      world->CreateJoint(&jd);
    }
  }
  void Run() {
    for (int i = 0; i < kSteps; ++i) world->Step(kStep, 8, 3);
  }
  float MeanX() const {
    float sum = 0;
    for (size_t i = 0; i < chassis.size(); ++i) sum += chassis[i]->GetPosition().x - startX[i];
    return chassis.empty() ? 0 : sum / static_cast<float>(chassis.size());
  }
};

void BM_TanksOurLayerOverRawBox2D(benchmark::State& state) {
  double ours = 0, raw = 0;
  float meanX = 0, rawMeanX = 0;
  for (auto _ : state) {
    std::vector<BodyCopy> bodies;
    std::vector<JointCopy> joints;
    std::vector<engine::Vec2> ground;  // read while our engine and its catalogue exist
    float gravity = 0;
    {
      OurScene scene(true, state.range(0) != 0);
      CopyBodies(scene, bodies, joints);
      gravity = Variables::instance().levels[0].gravity;
      ground = GroundPoints(Variables::instance());
      double t0 = CpuSeconds();
      scene.Run();
      ours += CpuSeconds() - t0;
      meanX = scene.MeanX();
    }
    RawScene rawScene(bodies, joints, ground, gravity);
    double t0 = CpuSeconds();
    rawScene.Run();
    raw += CpuSeconds() - t0;
    rawMeanX = rawScene.MeanX();
  }
  state.counters["ratio"] = ours / raw;
  state.counters["oursMs"] = ours * 1000 / static_cast<double>(state.iterations());
  state.counters["rawMs"] = raw * 1000 / static_cast<double>(state.iterations());
  state.counters["upkeepPerTankUs"] = (ours - raw) * 1e6 / static_cast<double>(state.iterations()) / kTanks / kSteps;
  state.counters["meanX"] = meanX;      // both moved alike: the same work was done
  state.counters["rawMeanX"] = rawMeanX;
}
// Arg 1: the tanks hold the trigger. Outside a battle there are no projectile pools, so
// every shot builds its projectile and three effect objects and removes them 1.2 s later
// (the garage's preview path), and the shells fly as extra bodies that raw Box2D does
// not have. Arg 0: driving only, the same bodies on both sides.
BENCHMARK(BM_TanksOurLayerOverRawBox2D)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

// One frame of 50 tanks' own work (driving step, trigger, health reaction, weapon upkeep,
// health bar, moving particles, track meshes, dust and fumes) with no physics module;
// "perTankUs" is one tank's share of a frame.
void BM_TankUpkeepPerFrame(benchmark::State& state) {
  OurScene scene(false);
  for (int i = 0; i < 10; ++i) scene.Frame();
  for (auto _ : state) scene.Frame();
  state.counters["perTankUs"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTanks,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                   benchmark::Counter::kIs1000);
}
BENCHMARK(BM_TankUpkeepPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
