// AIController: the arena AI's shared layer, one per arena or event match, held by the
// battle controller. It knows both teams (a TankData record per arena tank, the
// player's included), where the arena's two blockers stood when the match began and a
// map of the ground's hills (its low and high points and the uphill positions to shoot
// from). Every frame it runs each record (health reactions and the stationary detector)
// and each AI; it answers the AIs' questions (who leads a team, where the next point of
// interest lies, whether the player is camping) and reacts to deaths (every AI charges)
// and to a used repair kit (every AI drives to it).
//
// Records are shared: the battle keeps the player's and reads each record's id, team and
// vehicle; the AIs and their delayed trigger actions hold records and AIs weakly.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "vehicles/ai/ai_settings.h"
#include "vehicles/ai/ai_types.h"

class AIBehaviour;
class Vehicle;

class AIController {
 public:
  // One arena tank as the AI sees it.
  class TankData {
   public:
    TankData(AI::Team team, Vehicle* vehicle, int rating);

    bool IsActive = true;
    bool IsStationary = false;
    uint16_t id = 0;
    int rating = 0;
    float stationaryTimer = 0;
    float recentDistanceTravelled = 0;
    AI::Team team = AI::Team::Left;
    engine::Handle<Vehicle> vehicle;
    float stationaryCheckTime = 0;
    float stationaryDistanceMax = 0;
    engine::Vec2 previousPosition;
    // The blocker ahead of the tank and the one behind it.
    engine::Vec2 frontBlocker, backBlocker;

    // The vehicle's position while it exists and the record is active, else the last one.
    engine::Vec2 Position() const;
    // Named as they always were: NearFrontBlocker tests the blocker behind the tank and
    // NearBackBlocker the one ahead of it (both within 10 units of x).
    bool NearFrontBlocker() const;
    bool NearBackBlocker() const;
    bool NearBlocker() const { return NearFrontBlocker() || NearBackBlocker(); }
    // The vehicle's health fraction; 0 without a vehicle.
    float HealthFraction() const;
    bool Alive() const;

    void Update(float dt);
    void SetDataFromProfile(const AIProfileSettings& profile);
    float DistanceTo(const TankData& other) const;
    // False for a point with an infinite coordinate; else whether it lies behind the tank.
    bool IsPointBehind(engine::Vec2 point) const;
    void Disable();

    bool operator==(const TankData& other) const { return id == other.id; }
    bool operator!=(const TankData& other) const { return id != other.id; }
  };
  using Record = std::shared_ptr<TankData>;

  static constexpr int MaxRating = 999;

  // The controller of the running match (set by Init).
  static inline AIController* instance = nullptr;

  AIController();
  ~AIController();

  const AISettings* settings = nullptr;
  std::vector<Record> redTeam, blueTeam, allPlayers;
  std::vector<std::shared_ptr<AIBehaviour>> aiBehaviours;
  engine::Vec2 backBlockerPosition, frontBlockerPosition;
  std::vector<engine::Vec2> samplePointMinimas, samplePointMaximas;
  std::vector<engine::Vec2> samplePointMinimaDerivatives, samplePointMaximaDerivatives;
  std::vector<engine::Vec2> ltrUphillPositions, rtlUphillPositions;

  // Becomes instance; reads the blockers and the battle's sample points; builds the hill
  // data. Runs before any record is made.
  void Init();
  void FetchSamplePoints();
  void GenerateHillData();
  // Numbers the records (the player 0), splits them by team and makes the AIs.
  void AddPlayers(const Record& player, const std::vector<Record>& aiPlayers);
  void Update(float dt);

  // Of the team's living records other than ignoreId, the one furthest forward for that
  // team (the first on a tie); the team's first record when none qualifies; nullptr for
  // an empty team.
  Record GetLeader(engine::Vec2 position, AI::Team team, int ignoreId) const;
  Record GetEnemyLeader(const TankData& self) const;
  Record GetClosestAlly(const TankData& self) const;
  bool IsPlayerCamping() const;
  // The profile of that kind; every kind has one once the settings were checked, and a
  // default profile stands in (with an error) when one is missing.
  const AIProfileSettings& GetProfile(AI::Behaviour behaviour) const;
  engine::Vec2 GetClosestPOI(engine::Vec2 position, AI::Direction dir, AI::Team team) const;
  static std::optional<engine::Vec2> SearchForClosest(const std::vector<engine::Vec2>& list, AI::Direction dir,
                                                      engine::Vec2 from);
  std::optional<engine::Vec2> GetClosestMinima(engine::Vec2 from, AI::Direction dir) const;
  static float GetGroundAngleAtLocation(float x);
  static engine::Vec2 GetUpHillShootPosition(engine::Vec2 lowGround, engine::Vec2 highGround);
  void SetBehaviourAll(AI::Behaviour type);
  void ChargeAll();
  void RepairKitUsed(engine::Vec2 location);
  void Disable();
  int AiCount() const { return static_cast<int>(aiBehaviours.size()); }

 private:
  const std::vector<Record>& TeamList(AI::Team team) const { return team == AI::Team::Left ? redTeam : blueTeam; }
};

using AITankData = AIController::TankData;
