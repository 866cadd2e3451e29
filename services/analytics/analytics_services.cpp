/*
 * Turns analytics records into one-line JSON and keeps the latest ones in memory. Send formats a
 * record through JsonLine for AnalyticsFile when that is open, then moves it into recorded, which
 * SentTo and Get read back. The static list has no lock, so calls from several threads would need
 * their own ordering.
 */
#include "services/analytics/analytics_services.h"

#include <charconv>
#include <cstdio>
#include <string_view>

#include "core/helpers/date_time.h"
#include "engine/core/clock.h"
#include "services/analytics/analytics_file.h"

// The first parameter of that name wins if there are duplicates. An empty result can also mean
// that the parameter is there with an empty text.
std::string AnalyticsRecord::Get(const std::string& parameter) const {
  for (const auto& p : parameters)
    if (p.name == parameter) return AnalyticsServices::Text(p.value);
  return {};
}

std::string AnalyticsServices::Text(const AnalyticsValue& value) {
  struct {
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(float f) const {
      char buf[32];
      // Gives the shortest text that reads back as the same float, so 0.1f becomes "0.1". No
      // terminating zero is written, hence the length taken from r.ptr.
      std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, f);
      return std::string(buf, r.ptr);
    }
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

namespace {

// Appends text as a JSON string: quotes, backslashes and control characters escaped,
// bytes that are not UTF-8 replaced by '?' (names may come from the server).
void AppendString(std::string& out, std::string_view text) {
  out += '"';
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else {
      size_t n = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
      // The length is checked before the loop reads the following bytes, so a sequence cut off at
      // the end of the text is not read past. C3 A9 is copied whole, while a lone C3 at the end
      // becomes '?'.
      bool ok = n > 0 && i + n <= text.size();
      for (size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
      if (ok) {
        out.append(text.substr(i, n));
        i += n;
      } else {
        out += '?';
        // Steps over one byte only, so the next is judged afresh: E2 followed by 'A' gives "?A".
        ++i;
      }
    }
  }
  out += '"';
}

void AppendValue(std::string& out, const AnalyticsValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return AppendString(out, *s);
  if (const auto* b = std::get_if<bool>(&value)) {
    out += *b ? "true" : "false";
    return;
  }
  char buf[32];
  std::to_chars_result r = std::holds_alternative<int>(value) ? std::to_chars(buf, buf + sizeof buf, std::get<int>(value))
                                                              : std::to_chars(buf, buf + sizeof buf, std::get<float>(value));
  // The search below for 'i' or 'n' finds "inf", "-inf" and "nan"; finite numbers contain neither
  // letter, even with an exponent such as 1e+20.
  std::string_view number(buf, static_cast<size_t>(r.ptr - buf));
  // JSON has no infinities or NaN.
  if (number.find_first_of("in") != std::string_view::npos) number = "null";
  out.append(number);
}

}  // namespace

std::string AnalyticsServices::JsonLine(const AnalyticsRecord& record, int64_t utcMs) {
  std::string out;
  out.reserve(96 + 48 * record.parameters.size());
  out += "{\"utcMs\":";
  out += std::to_string(utcMs);
  out += ",\"service\":\"";
  out += ServiceName(record.service);
  out += "\",\"name\":";
  AppendString(out, record.name);
  // Empty labels and parameter lists are left out, so a bare design record reads
  // {"utcMs":5,"service":"design","name":"x"}.
  if (!record.label.empty()) {
    out += ",\"label\":";
    AppendString(out, record.label);
  }
  if (!record.parameters.empty()) {
    out += ",\"parameters\":{";
    for (size_t i = 0; i < record.parameters.size(); ++i) {
      if (i) out += ',';
      AppendString(out, record.parameters[i].name);
      out += ':';
      AppendValue(out, record.parameters[i].value);
    }
    out += '}';
  }
  out += '}';
  return out;
}

void AnalyticsServices::Send(AnalyticsRecord record) {
  // The line must be built before the record is moved into the list below.
  if (AnalyticsFile::IsOpen()) AnalyticsFile::Append(JsonLine(record, DateTime::CurrentClock().UtcNowMs()));
  // Dropping the oldest before adding keeps the list at 256 records or fewer.
  if (recorded.size() >= kKeptRecords) recorded.pop_front();
  recorded.push_back(std::move(record));
}

std::vector<AnalyticsRecord> AnalyticsServices::SentTo(AnalyticsService service) {
  std::vector<AnalyticsRecord> out;
  for (const auto& r : recorded)
    if (r.service == service) out.push_back(r);
  return out;
}
