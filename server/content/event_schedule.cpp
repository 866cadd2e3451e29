/*
 * Checks events.json and answers which event belongs to a moment in time. Load reads the settings
 * and passes each event through ReadDefinition, which checks it key by key, converts it with the
 * wire reader and then tests rules that span several rewards. Faults collect in one problem list
 * through Checker, so a single load can report many, and the caller's schedule is replaced only if
 * none was added. The week methods then do plain UTC arithmetic: WeekAt finds a week's index and
 * Week builds the event from it.
 */
#include "server/content/event_schedule.h"

#include <set>

#include "services/messages/wire_json.h"

namespace server {
namespace {

constexpr const char* kFile = "events.json";

// Wraps the caller's problem list. A failed Int or Text adds one entry and leaves its out value as
// it was.
struct Checker {
  DataProblems& problems;
  void Add(const std::string& at, const std::string& expected) { problems.push_back({kFile, at, expected}); }
  bool Int(const nlohmann::json& o, const std::string& at, const char* key, int lo, int hi, int& out) {
    auto it = o.find(key);
    // The range is tested in 64 bits before narrowing, so 4294967297 is refused rather than read
    // as 1; 3.0 is refused too, being a float.
    if (it == o.end() || !it->is_number_integer() || it->get<int64_t>() < lo || it->get<int64_t>() > hi) {
      Add(wire::PointerTo(at, key), "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
      return false;
    }
    out = it->get<int>();
    return true;
  }
  bool Text(const nlohmann::json& o, const std::string& at, const char* key, bool nonEmpty, std::string& out) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_string() || (nonEmpty && it->get_ref<const std::string&>().empty())) {
      Add(wire::PointerTo(at, key), nonEmpty ? "expected a non-empty text" : "expected a text");
      return false;
    }
    out = it->get<std::string>();
    return true;
  }
  // Catches misspelt keys: "amuont" is named here, while Int reports "amount" as absent.
  void Known(const nlohmann::json& o, const std::string& at, std::initializer_list<const char*> keys) {
    for (auto it = o.begin(); it != o.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      if (!known) Add(wire::PointerTo(at, it.key()), "unknown key");
    }
  }
};

// Reads one reward; `kind` 0 progress, 1 end reward.
bool CheckReward(Checker& c, const nlohmann::json& o, const std::string& at, int kind) {
  if (!o.is_object()) {
    c.Add(at, "expected a reward object");
    return false;
  }
  if (kind == 0) c.Known(o, at, {"id", "type", "rarity", "amount", "data", "winsRequired"});
  else c.Known(o, at, {"id", "type", "rarity", "amount", "data", "startPos", "endPos"});
  std::string text;
  int n = 0, startPos = 0, endPos = 0;
  // Each check stands left of && ok, so it runs even after an earlier one failed and one load
  // reports all faults of the reward.
  bool ok = c.Text(o, at, "id", true, text);
  // Progress rewards are coins, gems or chests; end rewards may also be cards.
  ok = c.Int(o, at, "type", 0, kind == 0 ? 2 : 4, n) && ok;
  ok = c.Int(o, at, "rarity", 0, 3, n) && ok;
  ok = c.Int(o, at, "amount", 1, 1000000, n) && ok;
  ok = c.Text(o, at, "data", false, text) && ok;
  if (kind == 0) {
    ok = c.Int(o, at, "winsRequired", 1, EventSchedule::kMaxProgressWins, n) && ok;
  } else {
    ok = c.Int(o, at, "startPos", 1, 1000000, startPos) && ok;
    ok = c.Int(o, at, "endPos", 1, 1000000, endPos) && ok;
    // Compared only when the checks above passed, as a place that failed is still 0.
    if (ok && endPos < startPos) {
      c.Add(wire::PointerTo(at, "endPos"), "expected a place at or after startPos");
      ok = false;
    }
  }
  return ok;
}

bool CheckRewards(Checker& c, const nlohmann::json& o, const std::string& at, const char* key, int kind) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_array()) {
    c.Add(wire::PointerTo(at, key), "expected an array of rewards");
    return false;
  }
  bool ok = true;
  for (size_t i = 0; i < it->size(); ++i) {
    ok = CheckReward(c, (*it)[i], wire::PointerTo(wire::PointerTo(at, key), i), kind) && ok;
  }
  return ok;
}

bool ReadDefinition(Checker& c, const nlohmann::json& o, const std::string& at, EventDefinition& out) {
  if (!o.is_object()) {
    c.Add(at, "expected an event object");
    return false;
  }
  c.Known(o, at, {"eventName", "type", "iconType", "version", "versionString", "versusMode", "endRewards",
                  "progressRewards", "vipProgressRewards"});
  bool ok = true;
  auto names = o.find("eventName");
  if (names == o.end() || !names->is_array() || names->empty()) {
    c.Add(wire::PointerTo(at, "eventName"), "expected an array of translations");
    ok = false;
  } else {
    for (size_t i = 0; i < names->size(); ++i) {
      const auto& t = (*names)[i];
      std::string tat = wire::PointerTo(wire::PointerTo(at, "eventName"), i);
      std::string lang, trans;
      if (!t.is_object()) {
        c.Add(tat, "expected {\"lang\", \"trans\"}");
        ok = false;
        continue;
      }
      c.Known(t, tat, {"lang", "trans"});
      ok = c.Text(t, tat, "lang", true, lang) && ok;
      ok = c.Text(t, tat, "trans", true, trans) && ok;
    }
  }
  int ignored = 0;
  std::string text;
  ok = c.Int(o, at, "type", 0, 6, ignored) && ok;
  ok = c.Int(o, at, "iconType", -1, 100, ignored) && ok;
  ok = c.Int(o, at, "version", 0, 1000000, ignored) && ok;
  ok = c.Text(o, at, "versionString", false, text) && ok;
  ok = c.Int(o, at, "versusMode", 1, 2, ignored) && ok;
  ok = CheckRewards(c, o, at, "progressRewards", 0) && ok;
  ok = CheckRewards(c, o, at, "vipProgressRewards", 0) && ok;
  ok = CheckRewards(c, o, at, "endRewards", 1) && ok;
  // The wire reader gives one error text for the whole event, so it runs only once the field
  // checks above have passed.
  if (!ok) return false;
  wire::Reader reader;
  if (!reader.Read(o, out.event, at)) {
    c.Add(at, reader.error());
    return false;
  }
  const ChallengeEvent& e = out.event;
  // The two rows are paired by index and matched with mails by reward id.
  if (e.vipProgressRewards.size() < e.progressRewards.size()) {
    c.Add(wire::PointerTo(at, "vipProgressRewards"), "expected at least as many entries as progressRewards");
    ok = false;
  }
  std::set<std::string> ids;
  std::set<int> wins;
  // Ids must differ across all three lists together, not just within each.
  auto unique = [&](const BackendReward& r) {
    if (ids.insert(r.id).second) return;
    c.Add(at, "reward id \"" + r.id + "\" used twice");
    ok = false;
  };
  for (const auto& r : e.progressRewards) unique(r);
  for (const auto& r : e.vipProgressRewards) unique(r);
  for (const auto& r : e.endRewards) unique(r);
  // Win counts may come in any order but not twice: 3, 1, 2 passes, while 3, 1, 3 does not.
  for (const auto& line : e.progressRewards)
    if (!wins.insert(line.winsRequired).second) {
      c.Add(wire::PointerTo(at, "progressRewards"), "two rewards at " + std::to_string(line.winsRequired) + " wins");
      ok = false;
    }
  return ok;
}

}  // namespace

bool EventSchedule::Load(const std::string& path, EventSchedule& out, DataProblems& problems) {
  nlohmann::json j;
  if (!ReadJsonFile(path, kFile, j, problems)) return false;
  size_t before = problems.size();
  Checker c{problems};
  if (!j.is_object()) {
    c.Add("", "expected an object");
    return false;
  }
  c.Known(j, "", {"startDay", "startHour", "durationHours", "minVersion", "minVersionString", "events"});
  EventSchedule s;
  // The results of these checks are ignored because a failure shows as growth of the problem list,
  // which is tested at the end.
  c.Int(j, "", "startDay", 0, 6, s.startDay_);
  c.Int(j, "", "startHour", 0, 23, s.startHour_);
  // Shorter than a week, so one event ends before the next starts.
  c.Int(j, "", "durationHours", 1, 167, s.durationHours_);
  c.Int(j, "", "minVersion", 0, 1000000, s.minVersion_);
  c.Text(j, "", "minVersionString", false, s.minVersionString_);
  auto events = j.find("events");
  if (events == j.end() || !events->is_array() || events->empty()) {
    c.Add("/events", "expected a non-empty array of event definitions");
  } else {
    for (size_t i = 0; i < events->size(); ++i) {
      EventDefinition d;
      if (ReadDefinition(c, (*events)[i], wire::PointerTo("/events", i), d)) s.events_.push_back(std::move(d));
    }
  }
  if (problems.size() != before) return false;
  out = std::move(s);
  return true;
}

// Week 0 begins at the first start day and hour from the epoch on. With startDay 1 and startHour
// 10 the offset is (1 - 4 + 7) % 7 = 4 days plus 10 hours, 381600 seconds, which is the Monday
// after that first Thursday.
EventWeek EventSchedule::Week(int64_t index) const {
  // 1970-01-01 was a Thursday (weekday 4).
  int64_t offset = ((startDay_ - 4 + 7) % 7) * 86400 + startHour_ * 3600;
  EventWeek w;
  w.id = index * kWeek + offset;
  w.startTime = w.id;
  w.endTime = w.startTime + durationHours_ * 3600;
  int64_t n = static_cast<int64_t>(events_.size());
  // The second modulo keeps the turn in range for weeks before 0: with three events, index -1
  // gives 2. The pointer refers into events_, so an EventWeek must not outlive the schedule or a
  // reload of it.
  w.definition = n ? &events_[static_cast<size_t>(((index % n) + n) % n)] : nullptr;
  return w;
}

EventWeek EventSchedule::WeekAt(int64_t t) const {
  int64_t offset = ((startDay_ - 4 + 7) % 7) * 86400 + startHour_ * 3600;
  int64_t x = t - offset;
  // Rounds down, where plain division would round towards zero: one second before week 0, x is -1
  // and the index is -1, not 0.
  int64_t index = x >= 0 ? x / kWeek : (x - kWeek + 1) / kWeek;
  return Week(index);
}

EventWeek EventSchedule::StatusEvent(int64_t t) const {
  EventWeek w = WeekAt(t);
  // The end second still counts as running, as in EventWeek::Contains.
  return t <= w.endTime ? w : Shifted(w, 1);
}

EventWeek EventSchedule::Shifted(const EventWeek& week, int weeks) const {
  // A start moved by whole weeks is again a week's start, so WeekAt lands exactly on it and picks
  // that week's definition.
  return WeekAt(week.startTime + static_cast<int64_t>(weeks) * kWeek);
}

}  // namespace server
