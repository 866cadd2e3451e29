/*
 * Reads the arena AI's tuning from JSON, checks it and keeps a usable set at hand whatever
 * happens. AIContent::Load puts built-in defaults in place and then tries the file; LoadJson reads
 * into a scratch object through the Describe functions, has AICheck test the values, and replaces
 * the target only when no problem was added. The AI code reaches the result through
 * AISettings::instance and looks up profiles by kind.
 */
#include "vehicles/ai/ai_settings.h"

#include <set>

#include "core/catalogue/catalogue_reader.h"
#include "engine/content/content_folder.h"
#include "engine/core/log.h"

namespace AI {
// The behaviour kinds are written by member name ("Aggressive").
void ReadRecordValue(engine::RecordReader& r, const nlohmann::json& j, const std::string& path, Behaviour& out) {
  ::ReadRecordValue(r, j, path, out);
}
}  // namespace AI

void Describe(RecordFields& f, AIProfileSettings& v);
void Describe(RecordFields& f, AISettings& v);

// The strings are the JSON keys, and AICheck repeats them in its problem paths, so a renamed key
// has to change in both places.
void Describe(RecordFields& f, AIProfileSettings& v) {
  f.Required("type", v.type)
      .Required("stationaryCheckTime", v.stationaryCheckTime)
      .Required("stationaryDistanceMax", v.stationaryDistanceMax)
      .Required("targetReachedRadius", v.targetReachedRadius)
      .Required("preferDistance", v.preferDistance)
      .Required("changeBehaviourByTime", v.changeBehaviourByTime)
      .Required("changeBehaviourTime", v.changeBehaviourTime)
      .Required("useBoosterTime", v.useBoosterTime)
      .Required("useRepairKitAtHealth", v.useRepairKitAtHealth)
      .Required("useForceFieldAtHealth", v.useForceFieldAtHealth)
      .Required("useAirstrikeDistance", v.useAirstrikeDistance);
}

// The entries of profiles are read through the profile description above. A new field with a limit
// on its values also needs a line in AICheck::Run.
void Describe(RecordFields& f, AISettings& v) {
  f.Required("curveVarianceMax", v.curveVarianceMax)
      .Required("shootReactionCurve", v.shootReactionCurve)
      .Required("shootReactionDelay", v.shootReactionDelay)
      .Required("afterShootDelayCurve", v.afterShootDelayCurve)
      .Required("afterShootDelay", v.afterShootDelay)
      .Required("boosterLocationPrecisionCurve", v.boosterLocationPrecisionCurve)
      .Required("useBoosterTargetRadius", v.useBoosterTargetRadius)
      .Required("closeToTargetPrecisionCurve", v.closeToTargetPrecisionCurve)
      .Required("startAsRandomProfile", v.startAsRandomProfile)
      .Required("startAsProfile", v.startAsProfile)
      .Required("profiles", v.profiles);
}

namespace {

// What the AI's rules rely on beyond the shape: ranges in order, times and distances not
// negative, curves with keys, health fractions in 0..1 and one profile per kind.
class AICheck {
 public:
  // Keeps references only, so the settings and the reader must outlive the check; LoadJson uses it
  // as a temporary within one statement.
  AICheck(const AISettings& s, engine::RecordReader& r) : s_(s), r_(r) {}
  // Reports every problem it finds instead of stopping at the first, so one load shows all that
  // needs correcting.
  void Run() {
    NotNegative("/curveVarianceMax", s_.curveVarianceMax);
    Curve("/shootReactionCurve", s_.shootReactionCurve);
    Curve("/afterShootDelayCurve", s_.afterShootDelayCurve);
    Curve("/boosterLocationPrecisionCurve", s_.boosterLocationPrecisionCurve);
    Curve("/closeToTargetPrecisionCurve", s_.closeToTargetPrecisionCurve);
    Range("/shootReactionDelay", s_.shootReactionDelay);
    Range("/afterShootDelay", s_.afterShootDelay);
    Range("/useBoosterTargetRadius", s_.useBoosterTargetRadius);
    // Collects the kinds seen so far. A repeated kind is a problem because GetProfile returns the
    // first match and the second profile would never be used.
    std::set<AI::Behaviour> kinds;
    for (size_t i = 0; i < s_.profiles.size(); ++i) {
      const AIProfileSettings& p = s_.profiles[i];
      std::string at = engine::JsonPath("/profiles", i);
      if (!kinds.insert(p.type).second)
        r_.Problem(engine::JsonPath(at, "type"), std::string("a second profile of ") + std::string(EnumName(p.type)));
      NotNegative(engine::JsonPath(at, "stationaryCheckTime"), p.stationaryCheckTime);
      NotNegative(engine::JsonPath(at, "stationaryDistanceMax"), p.stationaryDistanceMax);
      NotNegative(engine::JsonPath(at, "targetReachedRadius"), p.targetReachedRadius);
      Range(engine::JsonPath(at, "preferDistance"), p.preferDistance);
      Range(engine::JsonPath(at, "changeBehaviourTime"), p.changeBehaviourTime);
      Range(engine::JsonPath(at, "useBoosterTime"), p.useBoosterTime);
      Range(engine::JsonPath(at, "useAirstrikeDistance"), p.useAirstrikeDistance);
      Fraction(engine::JsonPath(at, "useRepairKitAtHealth"), p.useRepairKitAtHealth);
      Fraction(engine::JsonPath(at, "useForceFieldAtHealth"), p.useForceFieldAtHealth);
    }
    // Catches kinds without a profile, for which GetProfile would return null. Two Aggressive
    // entries and no Defensive one give two problems: the repeat and the gap.
    for (const auto& [kind, name] : EnumText<AI::Behaviour>::entries)
      if (!kinds.count(kind)) r_.Problem("/profiles", std::string("no profile of ") + std::string(name));
  }

 private:
  void NotNegative(const std::string& path, float v) {
    // Written as a negated test so that NaN, which fails every comparison, is reported too; the
    // two checks below do the same.
    if (!(v >= 0)) r_.Problem(path, engine::Str("must not be negative, found ", v));
  }
  void Fraction(const std::string& path, float v) {
    if (!(v >= 0 && v <= 1)) r_.Problem(path, engine::Str("must be a health fraction in 0..1, found ", v));
  }
  void Range(const std::string& path, const MinMaxFloat& m) {
    // Equal ends are allowed and give a fixed value: [2, 2] passes, while [3, 2] and [-1, 2] are
    // reported.
    if (!(m.min >= 0 && m.min <= m.max)) r_.Problem(path, engine::Str("expected 0 <= min <= max, found [", m.min, ", ", m.max, "]"));
  }
  void Curve(const std::string& path, const engine::AnimationCurve& c) {
    if (c.length() == 0) r_.Problem(path, "needs at least one key");
  }
  const AISettings& s_;
  engine::RecordReader& r_;
};

// Default values with one profile for each kind, so a lookup by kind succeeds here as well. Built
// on first use and kept for the rest of the program, which lets callers hold references to it.
const AISettings& Fallback() {
  static const AISettings fallback = [] {
    AISettings s;
    for (const auto& [kind, name] : EnumText<AI::Behaviour>::entries) {
      AIProfileSettings p;
      p.type = kind;
      s.profiles.push_back(p);
    }
    return s;
  }();
  return fallback;
}

}  // namespace

// The pointer leads into the profiles vector, so it is valid only while this settings object lives
// and its list is unchanged.
const AIProfileSettings* AISettings::GetProfile(AI::Behaviour type) const {
  for (const AIProfileSettings& p : profiles)
    if (p.type == type) return &p;
  return nullptr;
}

// On failure out keeps its former content, which AIContent::Load relies on to keep its defaults.
bool AISettings::LoadJson(const nlohmann::json& j, const std::string& file, AISettings& out,
                          std::vector<engine::ContentProblem>& problems) {
  engine::RecordReader reader(file, problems);
  // Compared with the count after the check, since the caller's list may already hold problems
  // from elsewhere and need not be empty.
  size_t before = reader.ProblemCount();
  AISettings read;
  if (!engine::ReadRecord(reader, j, read)) return false;
  AICheck(read, reader).Run();
  if (reader.ProblemCount() != before) return false;
  out = std::move(read);
  return true;
}

// AIController::Init stores the address of this result, so the object behind it has to last as
// long as the controller uses it.
const AISettings& AISettings::instance() {
  engine::Content* content = engine::Content::Current();
  if (!content) {
    engine::Log::Error("AISettings: no engine is running; default settings stand in");
    return Fallback();
  }
  return content->Get<AIContent>().settings();
}

// Without a running engine there is nowhere to install the settings, and the call does nothing.
void AISettings::SetInstance(std::shared_ptr<const AISettings> settings) {
  if (engine::Content* content = engine::Content::Current()) content->Get<AIContent>().Install(std::move(settings));
}

// Drops installed settings and sets the defaults before touching the file, so both failure paths
// below leave a complete set in loaded_.
void AIContent::Load(const engine::ContentFolder& folder, std::vector<engine::ContentProblem>& problems) {
  installed_.reset();
  loaded_ = Fallback();
  nlohmann::json data;
  engine::ContentProblem problem;
  if (!folder.ReadJson(AISettings::kFile, data, problem)) {
    problems.push_back(problem);
    return;
  }
  // The summary follows the detailed problems LoadJson has added, and tells the reader which
  // values are now in force.
  if (!AISettings::LoadJson(data, AISettings::kFile, loaded_, problems))
    problems.push_back({AISettings::kFile, "", "the arena AI settings did not load; defaults stand in"});
}
