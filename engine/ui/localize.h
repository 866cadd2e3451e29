// Localized labels: Localize shows a term of the current language on the Text of its
// object and shows it again whenever the language or the parameter sources change;
// LocalizationParams holds the named parameters of that text ("AMOUNT", "SCORE", ...)
// and re-localizes it when one is set.
#pragma once

#include <map>
#include <string>

#include "engine/scene/component.h"

namespace engine {

class Localize : public Component {
 public:
  const std::string& term() const { return term_; }
  // Shows the term at once (when enabled).
  void SetTerm(const std::string& term);
  // Shows the term's text again (its parameters may have changed).
  void OnLocalize();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string term_;
  int token_ = 0;
};

class LocalizationParams : public Component {
 public:
  void SetParameterValue(const std::string& name, const std::string& value, bool localize = true);
  // The value, or nullptr when this holder has none.
  const std::string* GetParameterValue(const std::string& name) const;
  const std::map<std::string, std::string>& parameters() const { return params_; }

 private:
  std::map<std::string, std::string> params_;
};

}  // namespace engine
