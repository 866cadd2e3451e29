// The arena AI's tuning, read from data/ai.json: one AISettings with the curves that turn
// a tank's rating into reaction times and precision, and one AIProfileSettings per
// behaviour kind with its distances, times and booster conditions.
//
// Curves run over the difficulty factor (0 for a new player, 1 from rating 999 up); a
// curve value of 0 gives a range's maximum and 1 its minimum (see EvaluateCurve in
// AIBehaviour). The file is checked when it is read: every field, every range ordered,
// every curve keyed and a profile for every behaviour kind, so an AI always has one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/helpers/min_max.h"
#include "engine/content/content.h"
#include "engine/core/curve.h"
#include "vehicles/ai/ai_types.h"

struct AIProfileSettings {
  AI::Behaviour type = AI::Behaviour::Aggressive;
  float stationaryCheckTime = 1;    // seconds of one stationary period
  float stationaryDistanceMax = 1;  // x travel at or below which a period counts as standing
  float targetReachedRadius = 1;    // x distance at which a waypoint counts as reached
  MinMaxFloat preferDistance{5, 15};
  bool changeBehaviourByTime = false;
  MinMaxFloat changeBehaviourTime{10, 20};
  MinMaxFloat useBoosterTime{5, 15};
  float useRepairKitAtHealth = 0.5f;   // health fractions
  float useForceFieldAtHealth = 0.5f;
  MinMaxFloat useAirstrikeDistance{8, 18};
};

struct AISettings {
  float curveVarianceMax = 0.1f;
  engine::AnimationCurve shootReactionCurve;
  MinMaxFloat shootReactionDelay{0.2f, 1.0f};
  engine::AnimationCurve afterShootDelayCurve;
  MinMaxFloat afterShootDelay{0.2f, 1.0f};
  engine::AnimationCurve boosterLocationPrecisionCurve;
  MinMaxFloat useBoosterTargetRadius{0.5f, 3.0f};
  engine::AnimationCurve closeToTargetPrecisionCurve;
  bool startAsRandomProfile = false;
  AI::Behaviour startAsProfile = AI::Behaviour::Aggressive;
  std::vector<AIProfileSettings> profiles;

  static constexpr const char* kFile = "ai.json";

  // The first profile of that kind, or nullptr.
  const AIProfileSettings* GetProfile(AI::Behaviour type) const;
  // Reads and checks the file's JSON; every problem goes to problems with its path.
  static bool LoadJson(const nlohmann::json& j, const std::string& file, AISettings& out,
                       std::vector<engine::ContentProblem>& problems);
  // The settings of the running engine's content (defaults with an error logged when no
  // engine runs).
  static const AISettings& instance();
  // Settings made by code stand in for the loaded ones (tests); nullptr ends that.
  static void SetInstance(std::shared_ptr<const AISettings> settings);
};

// The AI tuning as a kind of the game's content.
class AIContent : public engine::ContentKind {
 public:
  void Load(const engine::ContentFolder& folder, std::vector<engine::ContentProblem>& problems) override;
  const AISettings& settings() const { return installed_ ? *installed_ : loaded_; }
  void Install(std::shared_ptr<const AISettings> s) { installed_ = std::move(s); }

 private:
  AISettings loaded_;
  std::shared_ptr<const AISettings> installed_;
};
