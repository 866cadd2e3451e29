/*
 * Puts a localized term on the Text of the same object, filling named parameters from a
 * LocalizationParams there if one exists. The text is set again on enabling, on a new term, on a
 * parameter change and when the shared localization event fires; the subscription to that event
 * lasts from OnEnable to OnDisable.
 */
#include "engine/ui/localize.h"

#include "engine/core/log.h"
#include "engine/i18n/localization.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"

namespace engine {

void Localize::SetTerm(const std::string& term) {
  term_ = term;
  // A disabled label only stores the term; OnEnable shows it later.
  if (isActiveAndEnabled()) OnLocalize();
}

void Localize::OnLocalize() {
  Text* text = GetComponent<Text>();
  if (!text) {
    Log::Warning(Str("Localize on '", gameObject().name(), "' has no Text to show term '", term_, "'"));
    return;
  }
  if (term_.empty()) return;
  const LocalizationParams* params = GetComponent<LocalizationParams>();
  text->SetText(Localization::Get(term_, [params](const std::string& name) -> std::optional<std::string> {
    if (params)
      if (const std::string* v = params->GetParameterValue(name)) return *v;
    return std::nullopt;
  }));
}

void Localize::OnEnable() {
  // The callback captures a handle instead of this, so it can check that the component still
  // exists.
  Handle<Localize> self(this);
  token_ = Localization::onLocalize().Add([self] {
    if (Localize* l = self.Get()) l->OnLocalize();
  });
  OnLocalize();
}

void Localize::OnDisable() {
  Localization::onLocalize().Remove(token_);
  token_ = 0;
}

void LocalizationParams::SetParameterValue(const std::string& name, const std::string& value, bool localize) {
  params_[name] = value;
  // Passing false lets a caller set several parameters and refresh the text once, with the last.
  if (!localize) return;
  for (auto* l : gameObject().GetComponents<Localize>())
    if (l->isActiveAndEnabled()) l->OnLocalize();
}

const std::string* LocalizationParams::GetParameterValue(const std::string& name) const {
  auto it = params_.find(name);
  return it == params_.end() ? nullptr : &it->second;
}

}  // namespace engine
