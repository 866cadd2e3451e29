// The record schemas of the tuning catalogue (variables_schema.cpp), for its loader.
#pragma once

#include "core/catalogue/catalogue_reader.h"
#include "core/catalogue/variables.h"

// All schemas share one function name, and the type of the second argument selects the right one.
// The record is taken by non-const reference, so its members can be filled in place.
void Describe(RecordFields& f, TankProgression::Stats& v);
void Describe(RecordFields& f, TankProgression& v);
void Describe(RecordFields& f, BulletDefinition& v);
void Describe(RecordFields& f, TankSkin& v);
void Describe(RecordFields& f, Tank& v);
void Describe(RecordFields& f, TankRarityProgression& v);
// Tank and Booster also cover their Collectible fields. That shared part has no declaration here,
// so a bare Collectible has no schema of its own.
void Describe(RecordFields& f, Booster& v);
void Describe(RecordFields& f, Rank& v);
void Describe(RecordFields& f, RankStats& v);
void Describe(RecordFields& f, ScoreAchievement& v);
void Describe(RecordFields& f, WinStreakAchievement& v);
void Describe(RecordFields& f, ButtonSprites& v);
void Describe(RecordFields& f, TransactionCost& v);
void Describe(RecordFields& f, ChestProgression& v);
void Describe(RecordFields& f, DriverUniform& v);
// The types nested in Variables have their overloads here too, so code that meets one inside a
// table can find its schema.
void Describe(RecordFields& f, Variables::Hill& v);
void Describe(RecordFields& f, Variables::SpawnRegion::EnemyProbabilityPair& v);
void Describe(RecordFields& f, Variables::SpawnRegion& v);
void Describe(RecordFields& f, Variables::Level& v);
void Describe(RecordFields& f, Variables::GroundGenerationSettings& v);
void Describe(RecordFields& f, Variables::EnemyTank::Shot& v);
void Describe(RecordFields& f, Variables::EnemyTank& v);
void Describe(RecordFields& f, Variables::ChestGenerationSettings::TankCardDrop& v);
void Describe(RecordFields& f, Variables::ChestGenerationSettings& v);
void Describe(RecordFields& f, Variables::ChestStruct& v);
void Describe(RecordFields& f, Variables::LimitCurve& v);
void Describe(RecordFields& f, Variables::ChestDiscount& v);
void Describe(RecordFields& f, Variables::CoinPack& v);
// The entry point for the whole catalogue; the other overloads serve the records inside it.
void Describe(RecordFields& f, Variables& v);
