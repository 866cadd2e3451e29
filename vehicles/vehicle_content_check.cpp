/*
 * Checks the vehicle data before play by building each tank and enemy template that the variables
 * name and comparing the result with the numbers that go with it. VehicleContent::Check hands the
 * global variables to CheckVehicleContent, which walks the tanks and then the enemies. For each
 * entry the catalogue's own numbers come first, then the template's existence, then a trial body
 * that is inspected and discarded. Findings are only appended to the caller's list and nothing is
 * corrected, so one run can report many problems.
 */
#include "vehicles/vehicle_content_check.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"
#include "vehicles/helicopter.h"
#include "vehicles/walker.h"

namespace {

constexpr const char* kCatalogue = "variables.json";

// Callers pass the holder, and the trial body beneath it goes with it. Without a current engine
// the ordinary Destroy has to do.
void Discard(engine::GameObject* g) {
  if (engine::Engine* e = engine::Engine::Current()) e->DestroyGameObjectNow(g);
  else engine::Destroy(g);
}

// The index of the first component of a type in a template's root, or -1.
int ComponentIndex(const std::string& templateName, const std::string& type) {
  // With no content loaded, no such template or no component array, the answer is the same -1 as
  // for a type that is not there.
  engine::Content* content = engine::Content::Current();
  const nlohmann::json* j = content ? content->Get<engine::TemplateFiles>().Find(templateName) : nullptr;
  if (!j) return -1;
  const auto it = j->find("components");
  if (it == j->end() || !it->is_array()) return -1;
  // An entry without a "type" reads as an empty string and so matches none of the names asked for.
  for (size_t i = 0; i < it->size(); ++i)
    if ((*it)[i].value("type", "") == type) return static_cast<int>(i);
  return -1;
}

// The template's "locomotion" agrees with the body it builds: legs walk, a helicopter
// flies, every other vehicle rolls.
void CheckLocomotion(const Vehicle& v, const std::string& file, std::vector<engine::ContentProblem>& out) {
  Locomotion body = Locomotion::Rolling;
  if (dynamic_cast<const Walker*>(&v)) body = Locomotion::Walking;
  else if (dynamic_cast<const Helicopter*>(&v)) body = Locomotion::Flying;
  if (v.locomotion != body)
    out.push_back({file, "", "the vehicle says \"locomotion\": \"" + std::string(EnumName(v.locomotion)) +
                                 "\" but its body goes " + std::string(EnumName(body))});
}

void CheckStats(const TankProgression::Stats& s, const std::string& path, std::vector<engine::ContentProblem>& out) {
  // Written as "not above 0" so that a NaN would be reported as well; a test for "at most 0" would
  // let it through.
  if (!(s.health > 0))
    out.push_back({kCatalogue, path + "/health", "a vehicle's maximum health must be above 0, found " +
                                                     std::to_string(s.health)});
}

void CheckTank(const Variables& vars, size_t index, std::vector<engine::ContentProblem>& out) {
  const Tank& tank = vars.tanks[index];
  // The start of the JSON path in each report: the third tank's battery problem is placed at
  // /tanks/2/bullet/frequency.
  const std::string at = "/tanks/" + std::to_string(index);
  // These checks need only the catalogue and run before the template is looked up, so they are
  // reported even when the template is missing.
  CheckStats(tank.progression.minStep, at + "/progression/minStep", out);
  CheckStats(tank.progression.maxStep, at + "/progression/maxStep", out);
  const BulletDefinition& bullet = tank.bullet;
  if (bullet.type == BulletType::Battery && bullet.frequency == 0)
    out.push_back({kCatalogue, at + "/bullet/frequency", "a battery's guided missiles need a frequency other than 0"});

  const std::string file = "templates/" + tank.prefab + ".json";
  if (!engine::Templates::Exists(tank.prefab)) {
    out.push_back({kCatalogue, at + "/prefab", engine::DanglingMessage(engine::RefKind::Template, tank.prefab)});
    return;
  }
  // Built under an inactive holder: the links resolve, no component comes to life.
  engine::GameObject* holder = engine::GameObject::Create("check-vehicles");
  // This must come before Instantiate, or the body's components would be built under an active
  // parent. From here on each way out has to discard the holder.
  holder->SetActive(false);
  engine::GameObject* g = engine::Templates::Instantiate(tank.prefab, &holder->transform());
  if (!g) {  // the template's own problems are reported by the template check
    Discard(holder);
    return;
  }
  // The body is fetched below by its C++ type, but a report needs its position in the template's
  // JSON, where it stands under its own type name. The first of the three names found wins.
  int component = -1;  // the tank body's place among the root's components, by its type
  for (const char* type : {"TankContainer", "Walker", "Mech"})
    if (component < 0) component = ComponentIndex(tank.prefab, type);
  const std::string bodyPath = "/components/" + std::to_string(component);
  auto* body = g->GetComponent<TankContainer>();
  if (!body) {
    out.push_back({file, "", "the tank's template has no TankContainer"});
  } else {
    CheckLocomotion(*body, file, out);
    // The test for a perMissileTime above 0 also guards the division below.
    if (bullet.type == BulletType::Battery && bullet.perMissileTime > 0) {
      // Only whole missiles count: a maxTime of 3 with 0.8 per missile gives 3.75, so 3 slots.
      // Empty shoot points and those without a sprite do not fill a slot, while spare ones are no
      // problem.
      int slots = static_cast<int>(std::floor(bullet.maxTime / bullet.perMissileTime));
      int usable = 0;
      for (auto& t : body->bulletShootTransforms)
        if (t && t->gameObject().GetComponent<engine::SpriteRenderer>()) ++usable;
      if (usable < slots)
        out.push_back({file, bodyPath + "/bulletShootTransforms",
                       "the battery's rack holds " + std::to_string(slots) + " missiles but " + std::to_string(usable) +
                           " shoot points have a sprite"});
    }
    // The wreck's fade gives one material to these renderers, copied from the first.
    if (body->spriteRenderers.empty())
      out.push_back({file, bodyPath + "/spriteRenderers", "a wreck fades through its sprite renderers: name at least one"});
    // Each level needs at least one colour per dust system of this tank: 2 colours for 3 systems
    // is reported, 4 for 3 is not. The same level can be listed again for another tank.
    for (size_t l = 0; l < vars.levels.size(); ++l)
      if (vars.levels[l].dustColors.size() < body->dustParticles.size())
        out.push_back({kCatalogue, "/levels/" + std::to_string(l) + "/dustColors",
                       std::to_string(vars.levels[l].dustColors.size()) + " dust colours for the " +
                           std::to_string(body->dustParticles.size()) + " dust systems of " + tank.prefab});
  }
  Discard(holder);
}

// An enemy type's template must exist and carry a Vehicle on its root.
void CheckEnemy(const Variables& vars, size_t index, std::vector<engine::ContentProblem>& out) {
  const Variables::EnemyTank& enemy = vars.enemies[index];
  const std::string at = "/enemies/" + std::to_string(index);
  CheckStats(enemy.stats, at + "/stats", out);
  if (!engine::Templates::Exists(enemy.prefab)) {
    out.push_back({kCatalogue, at + "/prefab", engine::DanglingMessage(engine::RefKind::Template, enemy.prefab)});
    return;
  }
  engine::GameObject* holder = engine::GameObject::Create("check-enemies");
  holder->SetActive(false);
  engine::GameObject* g = engine::Templates::Instantiate(enemy.prefab, &holder->transform());
  const std::string file = "templates/" + enemy.prefab + ".json";
  // A template that failed to build gives no entry here; only one that was built without a Vehicle
  // on its root is reported.
  if (const Vehicle* v = g ? g->GetComponent<Vehicle>() : nullptr) CheckLocomotion(*v, file, out);
  else if (g) out.push_back({file, "", "an enemy's template needs a Vehicle on its root"});
  Discard(holder);
}

}  // namespace

void CheckVehicleContent(const Variables& vars, std::vector<engine::ContentProblem>& problems) {
  for (size_t i = 0; i < vars.tanks.size(); ++i) CheckTank(vars, i, problems);
  for (size_t i = 0; i < vars.enemies.size(); ++i) CheckEnemy(vars, i, problems);
}

// Supplies the global variables; CheckVehicleContent itself works on whichever set it is given.
void VehicleContent::Check(std::vector<engine::ContentProblem>& problems) {
  CheckVehicleContent(Variables::instance(), problems);
}
