/*
 * Builds a jagged polyline through a list of scene objects. Electricity edits the path stored in
 * its linked LightningBolt, and the bolt reads that path again in each LateUpdate, so it follows
 * objects as they move. Without a linked bolt the path calls do nothing.
 */
#include "vehicles/electricity.h"

#include "engine/core/random.h"
#include "engine/scene/templates.h"
#include "vehicles/template_links.h"

void LightningBolt::LateUpdate() {
  auto* line = GetComponent<engine::LineRenderer>();
  if (!line) return;
  std::vector<engine::Vec3> points;
  auto jitter = engine::Random::Presentation();
  // The beam appends gun, target and chain step after step; the bolt shows the latest
  // strike: from the last time the path comes back to the gun.
  size_t from = 0;
  // For a path gun, A, gun, A, B the last return to the gun is index 2, so the bolt is drawn gun,
  // A, B.
  for (size_t i = 1; i < path.size(); ++i)
    if (!path.empty() && path[i] == path[0]) from = i;
  engine::GameObject* previous = nullptr;
  for (size_t i = from; i < path.size(); ++i) {
    engine::GameObject* g = path[i].Get();
    // A destroyed object leaves no gap: its live neighbours are joined directly.
    if (!g) continue;
    engine::Vec3 to = g->transform().position();
    if (previous) {
      engine::Vec3 from = previous->transform().position();
      engine::Vec2 d = engine::Vec2(to) - engine::Vec2(from);
      engine::Vec2 n = d.Magnitude() > 0 ? engine::Vec2{-d.y, d.x} / d.Magnitude() : engine::Vec2{};
      // Four jags add three points, at 1/4, 1/2 and 3/4 of the segment, each moved sideways by up
      // to jagSize.
      for (int i = 1; i < jagsPerSegment; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(jagsPerSegment);
        engine::Vec2 p = engine::Vec2(from) + d * f + n * jitter.Range(-jagSize, jagSize);
        points.push_back({p.x, p.y, from.z});
      }
    }
    points.push_back(to);
    previous = g;
  }
  // A path of the gun alone gives one point, which hides the line.
  line->SetEnabled(points.size() >= 2);
  line->SetPositions(std::move(points));
}

void LightningBolt::Register() {
  engine::ComponentRegistry::Register<LightningBolt>("LightningBolt")
      .Field("jagsPerSegment", &LightningBolt::jagsPerSegment)
      .Field("jagSize", &LightningBolt::jagSize);
}

void Electricity::OnEnable() { ClearTargets(); }

void Electricity::ClearTargets() {
  LightningBolt* bolt = lightningBolt.Get();
  if (!bolt) return;
  bolt->path.clear();
  bolt->path.emplace_back(&gameObject());
}

void Electricity::AddTarget(engine::Transform* target) {
  if (LightningBolt* bolt = lightningBolt.Get(); bolt && target) bolt->path.emplace_back(&target->gameObject());
}

void Electricity::SetLightningEnd(engine::Vec3 pos) {
  if (engine::Transform* end = lightningEnd.Get()) end->SetPosition(pos);
}

void Electricity::TargetEnd() {
  // The reset drops the targets of earlier strikes; without an end point the gun stays alone in
  // the path.
  ClearTargets();
  if (engine::Transform* end = lightningEnd.Get()) AddTarget(end);
}

size_t Electricity::PathLength() const {
  LightningBolt* bolt = lightningBolt.Get();
  return bolt ? bolt->path.size() : 0;
}

void Electricity::Register() {
  auto t = engine::ComponentRegistry::Register<Electricity>("Electricity");
  vehicle_templates::Link(t, "lightningBolt", &Electricity::lightningBolt);
  vehicle_templates::Link(t, "lightningEnd", &Electricity::lightningEnd);
}
