/*
 * Answers text lookups from one process-wide state that holds the language tables, the index of
 * the current one and the parameter sources. TermTables parses the JSON files and collects their
 * problems; LoadAll then copies the good tables into the state and picks a language. Get finds a
 * term's text there and passes it through ApplyParameters. Changes of language or sources update
 * the state first and raise onLocalize last, so listeners that ask again see the new values.
 */
#include "engine/i18n/localization.h"

#include <set>

#include <nlohmann/json.hpp>

#include "engine/content/record_fields.h"
#include "engine/core/log.h"
#include "engine/storage/preferences.h"

namespace engine {
namespace {

constexpr const char* kPrefKey = "language";

struct State {
  bool loaded = false;
  std::vector<LanguageTable> tables;
  // Either -1 or a valid index into tables: tables are only appended or replaced in place, and
  // Reset clears both together.
  int current = -1;
  std::vector<std::pair<int, Localization::ParameterSource>> sources;
  int nextToken = 1;
  // Keys are language code and term, such as "en:LevelUp", so the same missing term warns again in
  // another language.
  std::set<std::string, std::less<>> warned;
};

State& S() {
  static State s;
  return s;
}

const std::string& Empty() {
  static const std::string empty;
  return empty;
}

// Returns the first table whose code or name matches exactly, case included, or -1.
int IndexOf(std::string_view nameOrCode) {
  auto& t = S().tables;
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i].code == nameOrCode || t[i].name == nameOrCode) return static_cast<int>(i);
  return -1;
}

// The "culture" of a table as written.
struct CultureRecord {
  // Vectors rather than arrays of seven, so a list of the wrong length can be read and then
  // reported.
  std::vector<std::string> abbreviatedDayNames, dayNames;
  std::string shortTime, shortDate, am, pm;
};

void Describe(RecordFields& f, CultureRecord& v) {
  f.Optional("abbreviatedDayNames", v.abbreviatedDayNames).Optional("dayNames", v.dayNames)
      .Optional("shortTime", v.shortTime).Optional("shortDate", v.shortDate).Optional("am", v.am).Optional("pm", v.pm);
  // The length is checked only for a list the table really contains; one left out is no problem.
  for (auto [key, days] : {std::pair{"abbreviatedDayNames", &v.abbreviatedDayNames}, std::pair{"dayNames", &v.dayNames}})
    if (f.json().contains(key) && days->size() != 7)
      f.reader().Problem(JsonPath(f.path(), key), "expected 7 day names, Sunday first");
}

// Reads one table; problems name the file and the JSON path.
bool ParseTable(const nlohmann::json& j, const std::string& file, LanguageTable& out,
                std::vector<ContentProblem>& problems) {
  // The list may already hold problems of earlier files, so success means that this table added
  // none.
  size_t before = problems.size();
  RecordReader r(file, problems);
  if (!j.is_object()) {
    r.Problem("", "expected an object with \"code\", \"name\" and \"terms\"");
    return false;
  }
  {
    RecordFields f(r, j, "");
    f.Required("code", out.code).Required("name", out.name);
    for (auto [key, value] : {std::pair{"code", &out.code}, std::pair{"name", &out.name}})
      if (j.contains(key) && value->empty()) r.Problem(JsonPath("", key), "expected a non-empty text");
    if (f.json().contains("culture")) {
      // What the table leaves out keeps the invariant culture's value.
      Culture& c = out.culture;
      // Filled with the current values before reading, so that copying every field back below
      // leaves the omitted ones unchanged.
      CultureRecord culture{{c.abbreviatedDayNames.begin(), c.abbreviatedDayNames.end()},
                            {c.dayNames.begin(), c.dayNames.end()},
                            c.shortTimePattern,
                            c.shortDatePattern,
                            c.amDesignator,
                            c.pmDesignator};
      f.Optional("culture", culture);
      out.hasCulture = true;
      c.code = out.code;
      // A list of the wrong length is already reported, but parsing goes on, so the copy must stay
      // within both the list and the seven slots.
      for (size_t i = 0; i < 7 && i < culture.abbreviatedDayNames.size(); ++i)
        c.abbreviatedDayNames[i] = culture.abbreviatedDayNames[i];
      for (size_t i = 0; i < 7 && i < culture.dayNames.size(); ++i) c.dayNames[i] = culture.dayNames[i];
      c.shortTimePattern = culture.shortTime;
      c.shortDatePattern = culture.shortDate;
      c.amDesignator = culture.am;
      c.pmDesignator = culture.pm;
    }
    const nlohmann::json* terms = f.Need("terms");
    if (terms && !terms->is_object()) {
      r.Problem("/terms", "expected an object of term texts");
    } else if (terms) {
      // A term that is not text does not stop the loop, so one load reports all of them; the table
      // as a whole is still refused by the final count.
      for (auto it = terms->begin(); it != terms->end(); ++it) {
        if (!it->is_string()) r.Problem(JsonPath("/terms", it.key()), "expected a text");
        else out.terms[it.key()] = it->get<std::string>();
      }
    }
  }
  return problems.size() == before;
}

// Needs a valid index. Stores the choice but does not raise onLocalize; SetLanguage does that
// afterwards.
void Select(int index) {
  S().current = index;
  Prefs::SetString(kPrefKey, S().tables[index].code);
}

}  // namespace

void Localization::LoadAll() {
  State& s = S();
  if (s.loaded) return;
  // Set before any table is found, so a call that finds none is not repeated by the next one;
  // Reset allows another try.
  s.loaded = true;
  if (Content* content = Content::Current())
    for (const LanguageTable& table : content->Get<TermTables>().tables()) AddLanguage(table);
  if (s.tables.empty()) {
    Log::Warning("Localization: no language tables in i18n/");
    return;
  }
  int stored = IndexOf(Prefs::GetString(kPrefKey));
  int english = IndexOf("en");
  // Replaces the index 0 that AddLanguage set with the first table. Assigned directly rather than
  // through Select, so a fallback is not saved as if the player had chosen it.
  s.current = stored >= 0 ? stored : (english >= 0 ? english : 0);
}

// The token counter keeps running, so a token handed out before the reset cannot remove a source
// added after it.
void Localization::Reset() {
  State& s = S();
  s.loaded = false;
  s.tables.clear();
  s.current = -1;
  s.sources.clear();
  s.warned.clear();
}

void Localization::AddLanguage(LanguageTable table) {
  State& s = S();
  if (int i = IndexOf(table.code); i >= 0) {
    s.tables[i] = std::move(table);
    return;
  }
  s.tables.push_back(std::move(table));
  // The first table becomes current at once, so lookups work even when tables are added by code
  // without LoadAll.
  if (s.current < 0) s.current = 0;
}

std::vector<std::string> Localization::LanguageNames() {
  std::vector<std::string> out;
  for (auto& t : S().tables) out.push_back(t.name);
  return out;
}

std::vector<std::string> Localization::LanguageCodes() {
  std::vector<std::string> out;
  for (auto& t : S().tables) out.push_back(t.code);
  return out;
}

const std::string& Localization::CurrentLanguage() {
  return S().current >= 0 ? S().tables[S().current].name : Empty();
}

const std::string& Localization::CurrentLanguageCode() {
  return S().current >= 0 ? S().tables[S().current].code : Empty();
}

bool Localization::HasLanguage(std::string_view nameOrCode) { return IndexOf(nameOrCode) >= 0; }

bool Localization::SetLanguage(std::string_view nameOrCode) {
  int i = IndexOf(nameOrCode);
  if (i < 0) {
    Log::Warning(Str("Localization: no language '", nameOrCode, "'"));
    return false;
  }
  Select(i);
  LocalizeAll();
  return true;
}

std::optional<std::string> Localization::TryGetTranslation(std::string_view term) {
  State& s = S();
  if (s.current < 0) return std::nullopt;
  auto& terms = s.tables[s.current].terms;
  auto it = terms.find(term);
  // An empty text counts as missing, so Get shows the term's name instead of a blank label.
  if (it == terms.end() || it->second.empty()) return std::nullopt;
  return it->second;
}

bool Localization::HasTranslation(std::string_view term, std::string_view languageCode) {
  int i = IndexOf(languageCode);
  if (i < 0) return false;
  auto& terms = S().tables[i].terms;
  auto it = terms.find(term);
  return it != terms.end() && !it->second.empty();
}

std::string Localization::Get(std::string_view term, const ParameterLookup& parameters) {
  if (auto t = TryGetTranslation(term)) return ApplyParameters(*t, parameters);
  std::string key = CurrentLanguageCode() + ":" + std::string(term);
  // insert reports true only for a new key, which limits the warning to the first miss.
  if (S().warned.insert(key).second)
    Log::Warning(Str("Localization: no text for term '", term, "' in language '", CurrentLanguageCode(), "'"));
  return std::string(term);
}

std::string Localization::Get(std::string_view term, const std::map<std::string, std::string>& parameters) {
  return Get(term, [&parameters](const std::string& name) -> std::optional<std::string> {
    auto it = parameters.find(name);
    if (it == parameters.end()) return std::nullopt;
    return it->second;
  });
}

std::string Localization::ApplyParameters(std::string_view text, const ParameterLookup& parameters) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find("{[", i);
    if (open == std::string_view::npos) break;
    size_t close = text.find("]}", open + 2);
    if (close == std::string_view::npos) break;
    out.append(text.substr(i, open - i));
    std::string name(text.substr(open + 2, close - open - 2));
    std::optional<std::string> value;
    // An empty lookup function tests false, which sends the name straight to the global sources.
    if (parameters) value = parameters(name);
    if (!value) {
      auto sources = S().sources;  // a source may add or remove sources
      for (auto& [token, source] : sources)
        if ((value = source(name))) break;
    }
    // An empty string is still an answer and removes the parameter from the text; only nullopt
    // keeps it as written.
    if (value) out += *value;
    else out.append(text.substr(open, close + 2 - open));
    i = close + 2;
  }
  // Copies what follows the last parameter, including a "{[" that is never closed.
  out.append(text.substr(std::min(i, text.size())));
  return out;
}

std::string Localization::Format(std::string_view text, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      size_t close = text.find('}', i + 1);
      // Allows one to three characters between the braces, which keeps n at 999 or less: "{0}" has
      // a distance of 2, "{123}" of 4.
      if (close != std::string_view::npos && close > i + 1 && close - i <= 4) {
        bool digits = true;
        size_t n = 0;
        for (size_t k = i + 1; k < close; ++k) {
          if (text[k] < '0' || text[k] > '9') digits = false;
          else n = n * 10 + static_cast<size_t>(text[k] - '0');
        }
        // An index without an argument is left as text: with two arguments "{1}" is filled and
        // "{2}" stays.
        if (digits && n < args.size()) {
          out += args[n];
          // The loop's own increment then steps past the closing brace.
          i = close;
          continue;
        }
      }
    }
    out += text[i];
  }
  return out;
}

int Localization::AddParameterSource(ParameterSource source) {
  int token = S().nextToken++;
  S().sources.emplace_back(token, std::move(source));
  LocalizeAll();
  return token;
}

void Localization::RemoveParameterSource(int token) {
  auto& v = S().sources;
  size_t before = v.size();
  std::erase_if(v, [token](auto& e) { return e.first == token; });
  // An unknown or already removed token changes nothing and raises no event.
  if (v.size() != before) LocalizeAll();
}

Event<void()>& Localization::onLocalize() {
  static Event<void()> event;
  return event;
}

// The pointer refers into the table itself, so use it before AddLanguage or Reset changes the
// tables.
const Culture* Localization::CultureOf(std::string_view code) {
  int i = IndexOf(code);
  if (i < 0 || !S().tables[i].hasCulture) return nullptr;
  return &S().tables[i].culture;
}

void TermTables::Load(const ContentFolder& folder, std::vector<ContentProblem>& problems) {
  tables_.clear();
  english_ = -1;
  std::set<std::string> codes;
  std::vector<std::string> files = folder.ListFiles("i18n", ".json");
  for (const std::string& file : files) {
    nlohmann::json j;
    ContentProblem p;
    if (!folder.ReadJson(file, j, p)) {
      problems.push_back(p);
      continue;
    }
    LanguageTable t;
    if (!ParseTable(j, file, t, problems)) continue;
    // The first file listed for a code wins; a later one is reported and dropped.
    if (!codes.insert(t.code).second) {
      problems.push_back({file, "/code", "a second table for language '" + t.code + "'"});
      continue;
    }
    // Taken before the push, when the size is the index the table is about to get.
    if (t.code == "en") english_ = static_cast<int>(tables_.size());
    tables_.push_back(std::move(t));
  }
  // English also counts as absent when its file exists but was refused above.
  if (files.empty()) problems.push_back({"i18n", "", "no language tables"});
  else if (english_ < 0) problems.push_back({"i18n", "", "no English table (code \"en\")"});
}

// Presence is enough here: a term with an empty text is known, although HasTranslation would deny
// it.
bool TermTables::Has(RefKind, std::string_view term) const {
  // A term is known when the English table (else any table) has it.
  if (english_ >= 0) return tables_[static_cast<size_t>(english_)].terms.count(term) > 0;
  for (auto& t : tables_)
    if (t.terms.count(term)) return true;
  return false;
}

}  // namespace engine
