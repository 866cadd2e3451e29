// The content check of vehicles: what the tank bodies and the catalogue's tank and enemy
// tuning must hold for a vehicle to work. Each catalogue tank names a template that
// exists and carries a TankContainer; stats give a positive maximum health (the health
// fraction divides by it); a battery has a shoot point with a sprite for every rack slot
// and its guided missiles a non-zero frequency (the weave's phase divides by it); and
// every level has a dust colour for each dust system of every tank. Each problem names
// its file and JSON path. A vehicle template says how its body goes ("locomotion":
// Rolling, Walking on legs, Flying for a helicopter).
#pragma once

#include <vector>

#include "core/catalogue/variables.h"
#include "engine/content/content.h"

void CheckVehicleContent(const Variables& vars, std::vector<engine::ContentProblem>& problems);

// The check as a kind of the game's content: --validate-content runs it over the
// loaded catalogue and templates.
class VehicleContent : public engine::ContentKind {
 public:
  void Load(const engine::ContentFolder&, std::vector<engine::ContentProblem>&) override {}
  void Check(std::vector<engine::ContentProblem>& problems) override;
};
