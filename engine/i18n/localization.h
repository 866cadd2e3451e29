// Localization: term tables per language, the current language, named parameters.
//
// Each language is one file data/i18n/<code>.json:
//   { "code": "en", "name": "English",
//     "culture": { "abbreviatedDayNames": ["Sun", ...7], "dayNames": [...7],
//                  "shortTime": "h:mm tt", "am": "AM", "pm": "PM" },
//     "terms": { "LevelUp": "Level up", "ShareMessage": "I scored {[SCORE]}!" } }
//
// A text's named parameters are written "{[NAME]}". They are filled first from the
// values the caller (or the label's parameter holder) gives, then from the global
// parameter sources in the order they were added; each source answers only the
// parameters it knows (std::nullopt for the rest), so sources never shadow each other.
// A parameter nobody answers stays as written. Positional "{0}", "{1}" are filled by
// Format.
//
// A term missing from the current language shows as the term's name and logs a
// warning (once per language and term). Changing the language, or adding or removing
// a parameter source, raises onLocalize so every live label re-localizes at once.
// The chosen language is kept in the device preferences ("language").
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/event.h"
#include "engine/i18n/culture.h"

namespace engine {

struct LanguageTable {
  std::string code;
  std::string name;
  Culture culture;
  bool hasCulture = false;
  std::map<std::string, std::string, std::less<>> terms;
};

// The term tables of one content registry, every file of data/i18n read when it loads:
// one table per language code, and an English one. A language may lack terms on
// purpose.
class TermTables : public ContentKind {
 public:
  void Load(const ContentFolder& folder, std::vector<ContentProblem>& problems) override;
  bool Provides(RefKind kind) const override { return kind == RefKind::Term; }
  bool Has(RefKind kind, std::string_view term) const override;
  const std::vector<LanguageTable>& tables() const { return tables_; }

 private:
  std::vector<LanguageTable> tables_;
  int english_ = -1;
};

class Localization {
 public:
  using ParameterSource = std::function<std::optional<std::string>(const std::string& name)>;
  using ParameterLookup = std::function<std::optional<std::string>(const std::string& name)>;

  // Takes every table of the running engine's content once (later calls do nothing
  // until Reset) and picks the stored language, else English, else the first table.
  static void LoadAll();
  // Forgets tables, sources and the language (tests).
  static void Reset();
  // A table made by code; replaces one with the same code.
  static void AddLanguage(LanguageTable table);

  static std::vector<std::string> LanguageNames();
  static std::vector<std::string> LanguageCodes();
  static const std::string& CurrentLanguage();      // its name, "" when none is loaded
  static const std::string& CurrentLanguageCode();  // "en", "de", ...
  // By name or code. Unknown languages log a warning and change nothing.
  static bool SetLanguage(std::string_view nameOrCode);
  static bool HasLanguage(std::string_view nameOrCode);

  // The term's text in the current language; nullopt when it has none (or it is empty).
  static std::optional<std::string> TryGetTranslation(std::string_view term);
  static bool HasTranslation(std::string_view term, std::string_view languageCode);
  // The term's text with its parameters filled, or the term's name (and a warning).
  static std::string Get(std::string_view term, const ParameterLookup& parameters = nullptr);
  static std::string Get(std::string_view term, const std::map<std::string, std::string>& parameters);

  // Fills "{[NAME]}" parameters of a text as described above.
  static std::string ApplyParameters(std::string_view text, const ParameterLookup& parameters = nullptr);
  // Fills "{0}", "{1}", ... with the arguments; other braces are kept.
  static std::string Format(std::string_view text, const std::vector<std::string>& args);

  static int AddParameterSource(ParameterSource source);
  static void RemoveParameterSource(int token);

  // Raised after the language or the parameter sources change.
  static Event<void()>& onLocalize();
  static void LocalizeAll() { onLocalize().Invoke(); }

  // The culture of a language (its table's "culture"), or nullptr.
  static const Culture* CultureOf(std::string_view code);

};

}  // namespace engine
