/*
 * Gives the arena AIs the knowledge they share: hill points worked out once, the records of both
 * teams, and orders that reach the whole group. Init comes first, publishing the instance and
 * building the uphill lists; AddPlayers then numbers the records and creates the AIs from them.
 * Each frame Update steps the records and then the AIs, which query the leaders, the profiles and
 * the points of interest. Point searches compare x alone.
 */
#include "vehicles/ai/ai_controller.h"

#include <cmath>

#include "engine/core/log.h"
#include "vehicles/ai/ai_battle_link.h"
#include "vehicles/ai/ai_behaviour.h"
#include "vehicles/vehicle.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kUphillStep = 0.15f;
constexpr float kUphillSlopeExtra = 5;
constexpr float kUphillSlopeTolerance = 3;
constexpr float kNoMinimumOffset = 5;

// The unsigned angle in degrees between two directions.
float UnsignedAngle(engine::Vec2 a, engine::Vec2 b) { return engine::Vec2::Angle(a, b); }

}  // namespace

AIController::AIController() = default;

// Another controller may already have run Init and become the instance, so the pointer is cleared
// only while it still names this one.
AIController::~AIController() {
  if (instance == this) instance = nullptr;
}

// Settings assigned beforehand are kept. The sample points must be fetched before
// GenerateHillData, which reads the minima and maxima.
void AIController::Init() {
  instance = this;
  if (!settings) settings = &AISettings::instance();
  backBlockerPosition = ai_link::BackBlocker();
  frontBlockerPosition = ai_link::FrontBlocker();
  FetchSamplePoints();
  GenerateHillData();
}

void AIController::FetchSamplePoints() {
  ai_link::SamplePoints points = ai_link::FetchSamplePoints();
  samplePointMinimas = std::move(points.minima);
  samplePointMaximas = std::move(points.maxima);
  samplePointMinimaDerivatives = std::move(points.minimaDerivatives);
  samplePointMaximaDerivatives = std::move(points.maximaDerivatives);
}

// Adds one entry per maximum to both lists. Where a side has no minimum, a point 5 units out at
// the same height stands in: the line to the top is then level (0 degrees), so the search looks
// for ground sloping between 2 and 8 degrees.
void AIController::GenerateHillData() {
  ltrUphillPositions.clear();
  rtlUphillPositions.clear();
  for (engine::Vec2 m : samplePointMaximas) {
    engine::Vec2 l = SearchForClosest(samplePointMinimas, AI::Direction::Left, m).value_or(m + engine::Vec2{-kNoMinimumOffset, 0});
    ltrUphillPositions.push_back(GetUpHillShootPosition(l, m));
    engine::Vec2 r = SearchForClosest(samplePointMinimas, AI::Direction::Right, m).value_or(m + engine::Vec2{kNoMinimumOffset, 0});
    rtlUphillPositions.push_back(GetUpHillShootPosition(r, m));
  }
}

// Ids equal indices in allPlayers. Null AI records are dropped before numbering, which keeps the
// ids free of gaps, as the turn schedule in DecidesInFrame expects.
void AIController::AddPlayers(const Record& player, const std::vector<Record>& aiPlayers) {
  allPlayers.clear();
  redTeam.clear();
  blueTeam.clear();
  aiBehaviours.clear();
  if (!player) {
    engine::Log::Error("AIController: no player record to add");
    return;
  }
  player->SetDataFromProfile(GetProfile(AI::Behaviour::Defensive));
  allPlayers.push_back(player);
  for (const Record& r : aiPlayers)
    if (r) allPlayers.push_back(r);
  for (size_t i = 0; i < allPlayers.size(); ++i) {
    allPlayers[i]->id = static_cast<uint16_t>(i);
    (allPlayers[i]->team == AI::Team::Left ? redTeam : blueTeam).push_back(allPlayers[i]);
  }
  const AISettings& s = settings ? *settings : AISettings::instance();
  // One against one: the single opponent starts with the configured profile, while in larger
  // matches every AI starts Aggressive.
  if (allPlayers.size() == 2) {
    aiBehaviours.push_back(std::make_shared<AIBehaviour>(allPlayers[1], s.startAsProfile));
    return;
  }
  // Starts at 1 because the player, numbered first, heads the red team; this relies on the
  // player's team being Left.
  for (size_t i = 1; i < redTeam.size(); ++i)
    aiBehaviours.push_back(std::make_shared<AIBehaviour>(redTeam[i], AI::Behaviour::Aggressive));
  for (const Record& r : blueTeam) aiBehaviours.push_back(std::make_shared<AIBehaviour>(r, AI::Behaviour::Aggressive));
}

void AIController::Update(float dt) {
  // Copies: a death inside a record's update may run ChargeAll, which only reads.
  for (size_t i = 0; i < allPlayers.size(); ++i)
    if (Record r = allPlayers[i]) r->Update(dt);
  // The AIs run after all records, so they see this frame's stationary flags. The size is read
  // again on each pass and the copied pointer keeps an AI alive through its own update.
  for (size_t i = 0; i < aiBehaviours.size(); ++i)
    if (auto ai = aiBehaviours[i]) ai->Update(dt);
}

AIController::Record AIController::GetLeader(engine::Vec2, AI::Team team, int ignoreId) const {
  const std::vector<Record>& list = TeamList(team);
  if (list.empty()) return nullptr;
  Record best;
  for (const Record& r : list) {
    if (!r || static_cast<int>(r->id) == ignoreId || !r->Alive()) continue;
    float x = r->Position().x;
    if (!best) {
      best = r;
      continue;
    }
    float bx = best->Position().x;
    // Forward is rising x for the left team and falling x for the right: at x 10 and 25, the left
    // leader is at 25, the right one at 10.
    if (team == AI::Team::Left ? x > bx : x < bx) best = r;
  }
  return best ? best : list.front();
}

// Ids are unsigned, so -1 excludes nobody.
AIController::Record AIController::GetEnemyLeader(const TankData& self) const {
  return GetLeader(self.Position(), self.team == AI::Team::Left ? AI::Team::Right : AI::Team::Left, -1);
}

// Picks the ally furthest forward, not the nearest. With no other living tank the team's first
// record comes back, which can be the caller's own.
AIController::Record AIController::GetClosestAlly(const TankData& self) const {
  return GetLeader(self.Position(), self.team, self.id);
}

bool AIController::IsPlayerCamping() const {
  return !allPlayers.empty() && allPlayers.front()->IsActive && allPlayers.front()->IsStationary;
}

const AIProfileSettings& AIController::GetProfile(AI::Behaviour behaviour) const {
  const AISettings& s = settings ? *settings : AISettings::instance();
  if (const AIProfileSettings* p = s.GetProfile(behaviour)) return *p;
  // Static so that the returned reference outlives the call; the one object serves whichever kind
  // is missing.
  static AIProfileSettings fallback;
  engine::Log::Error(engine::Str("AIController: the AI settings have no ", EnumName(behaviour),
                                 " profile; a default profile stands in"));
  fallback.type = behaviour;
  return fallback;
}

// The lists are in order of preference, and the first with a point on that side wins even if a
// later one has a nearer point: from x 10 going right, an uphill spot at 40 beats a minimum at 12.
engine::Vec2 AIController::GetClosestPOI(engine::Vec2 position, AI::Direction dir, AI::Team team) const {
  const std::vector<engine::Vec2>* lists[] = {team == AI::Team::Right ? &rtlUphillPositions : &ltrUphillPositions,
                                              &samplePointMinimas, &samplePointMaximas, &samplePointMaximaDerivatives};
  for (const auto* list : lists)
    if (auto p = SearchForClosest(*list, dir, position)) return *p;
  return position + engine::Vec2{AI::Sign(dir), 0};
}

// A point at exactly from.x counts for either direction, and a direction other than Left or Right
// searches both sides. The first point wins a tie. An empty list or an infinite from.x gives no
// result.
std::optional<engine::Vec2> AIController::SearchForClosest(const std::vector<engine::Vec2>& list, AI::Direction dir,
                                                           engine::Vec2 from) {
  std::optional<engine::Vec2> best;
  float bestDistance = kInf;
  for (engine::Vec2 p : list) {
    if (dir == AI::Direction::Right && p.x < from.x) continue;
    if (dir == AI::Direction::Left && p.x > from.x) continue;
    float d = std::fabs(p.x - from.x);
    if (d < bestDistance) {
      bestDistance = d;
      best = p;
    }
  }
  return best;
}

std::optional<engine::Vec2> AIController::GetClosestMinima(engine::Vec2 from, AI::Direction dir) const {
  return SearchForClosest(samplePointMinimas, dir, from);
}

// Measures across a window one unit wide. The angle is unsigned, so a rise or a fall of 1 unit
// both give 45 degrees.
float AIController::GetGroundAngleAtLocation(float x) {
  engine::Vec2 a{x - 0.5f, ai_link::GroundHeight(x - 0.5f)};
  engine::Vec2 b{x + 0.5f, ai_link::GroundHeight(x + 0.5f)};
  return UnsignedAngle({1, 0}, b - a);
}

// Walks from low toward high in steps of 0.15 and takes the first spot where the ground is about 5
// degrees steeper than the straight line between them. For a line of 45 degrees that means ground
// between 47 and 53. A hit has y 0; without one, or when both x are equal, low is returned whole.
engine::Vec2 AIController::GetUpHillShootPosition(engine::Vec2 low, engine::Vec2 high) {
  float s = high.x >= low.x ? 1.0f : -1.0f;
  if (high.x == low.x) s = 1;
  float a = UnsignedAngle({s, 0}, high - low);
  for (int i = 0;; ++i) {
    float x = low.x + kUphillStep * s * static_cast<float>(i);
    if (s > 0 ? !(x < high.x) : !(x > high.x)) break;
    if (std::fabs(a + kUphillSlopeExtra - GetGroundAngleAtLocation(x)) < kUphillSlopeTolerance) return {x, 0};
  }
  return low;
}

void AIController::SetBehaviourAll(AI::Behaviour type) {
  for (auto& ai : aiBehaviours) ai->LockBehaviour(type, true);
}

// UpdateProperties comes first because the waypoint is built from the contact point and the
// backward direction, which may date from an earlier frame. The target lies one unit behind the
// contact point, as seen by each AI.
void AIController::ChargeAll() {
  for (auto& ai : aiBehaviours) {
    ai->UpdateProperties();
    ai->LockBehaviour(AI::Behaviour::Aggressive, true);
    ai->SetWaypoint(ai->MeleeContactPoint + ai->BackwardVec(), true);
  }
}

void AIController::RepairKitUsed(engine::Vec2 location) {
  for (auto& ai : aiBehaviours) ai->SetWaypoint(location, false);
}

void AIController::Disable() {
  for (auto& r : allPlayers)
    if (r) r->Disable();
}
