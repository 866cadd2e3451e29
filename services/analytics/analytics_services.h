// The outside analytics services as this game reaches them: the engine's analytics
// service (TankAnalytics' events), and the publisher's event, design-event and
// attribution services (PelmarAnalyticsManager, the battle's design events). Nothing
// leaves the machine: every record sent is kept in a short list for inspection (tests
// read it) and, while the game runs, appended as one JSON line to "analytics.jsonl" in
// the data folder (AnalyticsFile).
#pragma once

#include <string>
#include <utility>
#include <deque>
#include <variant>
#include <vector>

using AnalyticsValue = std::variant<std::string, int, float, bool>;

struct AnalyticsParameter {
  AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
  AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
  AnalyticsParameter(std::string n, int v) : name(std::move(n)), value(v) {}
  AnalyticsParameter(std::string n, float v) : name(std::move(n)), value(v) {}
  AnalyticsParameter(std::string n, bool v) : name(std::move(n)), value(v) {}
  std::string name;
  AnalyticsValue value;
};

enum class AnalyticsService { Engine = 0, Events = 1, Design = 2, Attribution = 3 };

struct AnalyticsRecord {
  AnalyticsService service = AnalyticsService::Engine;
  std::string name;
  std::string label;  // the event service's second argument; "" when none
  std::vector<AnalyticsParameter> parameters;
  // The parameter's value as text, "" when the record has none of that name.
  std::string Get(const std::string& parameter) const;
};

class AnalyticsServices {
 public:
  static constexpr size_t kKeptRecords = 256;

  static void Send(AnalyticsRecord record);
  // The value as text: ints and floats in decimal, bools as "true"/"false".
  static std::string Text(const AnalyticsValue& value);
  static const char* ServiceName(AnalyticsService service);
  // The record as one JSON object on one line (utcMs: when it was sent).
  static std::string JsonLine(const AnalyticsRecord& record, int64_t utcMs);

  // The latest records, oldest first.
  static inline std::deque<AnalyticsRecord> recorded;
  // Those of one service.
  static std::vector<AnalyticsRecord> SentTo(AnalyticsService service);
};
