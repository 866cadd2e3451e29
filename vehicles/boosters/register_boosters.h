// Makes the booster objects' component types available to object templates.
#pragma once

void RegisterBoosterComponents();
