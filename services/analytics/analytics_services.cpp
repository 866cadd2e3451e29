#include "services/analytics/analytics_services.h"

#include <nlohmann/json.hpp>

#include "core/helpers/date_time.h"
#include "engine/core/clock.h"
#include "services/analytics/analytics_file.h"

std::string AnalyticsRecord::Get(const std::string& parameter) const {
  for (const auto& p : parameters)
    if (p.name == parameter) return AnalyticsServices::Text(p.value);
  return {};
}

std::string AnalyticsServices::Text(const AnalyticsValue& value) {
  struct {
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(float f) const { return nlohmann::json(f).dump(); }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
  } text;
  return std::visit(text, value);
}

const char* AnalyticsServices::ServiceName(AnalyticsService service) {
  switch (service) {
    case AnalyticsService::Engine: return "engine";
    case AnalyticsService::Events: return "events";
    case AnalyticsService::Design: return "design";
    case AnalyticsService::Attribution: return "attribution";
  }
  return "engine";
}

std::string AnalyticsServices::JsonLine(const AnalyticsRecord& record, int64_t utcMs) {
  nlohmann::json j;
  j["utcMs"] = utcMs;
  j["service"] = ServiceName(record.service);
  j["name"] = record.name;
  if (!record.label.empty()) j["label"] = record.label;
  if (!record.parameters.empty()) {
    nlohmann::json params = nlohmann::json::object();
    for (const auto& p : record.parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    j["parameters"] = std::move(params);
  }
  // Names and texts come from the game and the server (player names): replace any
  // broken UTF-8 rather than fail the line.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AnalyticsServices::Send(AnalyticsRecord record) {
  if (AnalyticsFile::IsOpen()) AnalyticsFile::Append(JsonLine(record, DateTime::CurrentClock().UtcNowMs()));
  if (recorded.size() >= kKeptRecords) recorded.pop_front();
  recorded.push_back(std::move(record));
}

std::vector<AnalyticsRecord> AnalyticsServices::SentTo(AnalyticsService service) {
  std::vector<AnalyticsRecord> out;
  for (const auto& r : recorded)
    if (r.service == service) out.push_back(r);
  return out;
}
