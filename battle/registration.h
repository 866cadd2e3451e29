// The component types of the battle folder, registered for templates, scenes and
// screens. Called once from app/ before any content loads.
#pragma once

void RegisterBattleComponents();
