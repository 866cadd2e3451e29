/*
 * Runs the arena name entry and its refusal notice as a loop. Opening the entry loads the stored
 * name and passes it through the same cleaning as typed text, which also sets the state of the OK
 * button. Ok checks the field once more and either stores the name or opens the notice, and
 * closing the notice opens the entry again. The masking lexicon is static and shared by all
 * entries.
 */
#include "menus/settings/name_change_popup.h"

#include <set>

#include "core/helpers/utilities.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "engine/ui/utf8.h"
#include "services/filter/name_word_lists.h"
#include "services/filter/profanity_filter.h"
#include "services/platform/platform_manager.h"

// Works on code points, so a masked letter of several bytes becomes one star. With the words "ab"
// and "abc", "abcab" becomes "**c**": the shorter word matches first at position 0 and its second
// occurrence is masked in the same step.
std::string NameChangePopup::ChangePlayerName(const std::string& name) {
  std::set<std::u32string> words;
  for (const std::string& w : lexicon) words.insert(engine::Utf8::Decode(w));
  std::u32string text = engine::Utf8::Decode(name);
  for (size_t s = 0; s < text.size(); ++s) {
    for (size_t len = 1; s + len <= text.size(); ++len) {
      std::u32string part = text.substr(s, len);
      if (!words.count(part)) continue;
      std::u32string stars(len, U'*');
      // The stars are as long as the word, so the text keeps its size and the positions of both
      // outer loops stay valid.
      for (size_t at = text.find(part); at != std::u32string::npos; at = text.find(part, at + len))
        text.replace(at, len, stars);
      s += len;
      break;
    }
  }
  return engine::Utf8::Encode(text);
}

// With the default limits of 3 and 16, "Al" is refused and "Ann" fits. An empty name fails even if
// the minimum is set to 0.
bool NameChangePopup::LengthFits(const std::string& name) const {
  size_t n = engine::Utf8::CodePointCount(name);
  return !name.empty() && n >= static_cast<size_t>(nameChangeLengthMin) && n <= static_cast<size_t>(nameChangeLengthMax);
}

void NameChangePopup::OnNameChangeInputChanged(const std::string& input) {
  std::string cleaned = Utilities::SanitizeInput(ChangePlayerName(input));
  // Cut last, so characters that were dropped do not use up the length. The max with 0 keeps a
  // negative limit from turning into a huge size_t.
  cleaned = engine::Utf8::Truncate(cleaned, static_cast<size_t>(std::max(0, nameChangeLengthMax)));
  // Written back only if cleaning changed something, so an acceptable text is left alone while it
  // is typed.
  if (nameChangeField && nameChangeField->text() != cleaned) nameChangeField->SetText(cleaned);
  bool fits = LengthFits(cleaned);
  if (nameChangeOkButton) nameChangeOkButton->gameObject().SetActive(fits);
  if (nameChangeOkButtonDisabled) nameChangeOkButtonDisabled->gameObject().SetActive(!fits);
}

void NameChangePopup::Ok() {
  if (!nameChangeField) return;
  // The field is read and checked again here instead of relying on the OK button having been
  // hidden in time.
  std::string name = Utilities::SanitizeInput(nameChangeField->text());
  if (!LengthFits(name)) return;
  if (!ProfanityFilter::Find(name)) {
    TankPrefs::SetString("challengeName", ChangePlayerName(name));
    TankPrefs::Save();
    PlayerDataManager::SaveToCloudOnNextInterval = true;
    MenuController::HideMenu<NameChangePopup>();
    return;
  }
  // Nothing is stored on this path. The entry is hidden first because the notice brings it back
  // when it closes.
  MenuController::HideMenu<NameChangePopup>();
  if (NameNotAllowedPopup* notice = MenuController::ShowMenu<NameNotAllowedPopup>())
    notice->SetName(ProfanityFilter::Filter(name, '*'));
}

void NameChangePopup::Awake() {
  // The flag, not the size of the list, tells that it was read, so an empty lexicon is not fetched
  // again either.
  if (lexiconLoaded) return;
  lexicon = NameWordLists::Current().lexicon();
  lexiconLoaded = true;
}

void NameChangePopup::Start() {
  engine::Handle<NameChangePopup> self(this);
  if (nameChangeField) {
    changedToken_ = nameChangeField->onValueChanged.Add([self](const std::string& text) {
      if (NameChangePopup* p = self.Get()) p->OnNameChangeInputChanged(text);
    });
  }
  if (nameChangeBackButton) nameChangeBackButton->AddListener([] { MenuController::HideMenu<NameChangePopup>(); });
  OnEnable();  // the field's handler is wired only now
}

void NameChangePopup::OnEnable() {
  // The platform's user name stands in until a name has been stored. After a refusal this puts the
  // stored name back in the field, not the refused one.
  std::string stored = TankPrefs::GetString("challengeName", PlatformManager::UserName());
  if (!stored.empty()) {
    if (nameChangePlaceholder) nameChangePlaceholder->SetText(stored);
    if (nameChangeField) nameChangeField->SetText(stored);
  }
  if (nameChangeField) OnNameChangeInputChanged(nameChangeField->text());
  if (nameChangeOkButton) {
    // OnEnable runs on each opening and once more from Start; without the removal one press would
    // call Ok several times.
    nameChangeOkButton->RemoveAllListeners();
    engine::Handle<NameChangePopup> self(this);
    nameChangeOkButton->AddListener([self] {
      if (NameChangePopup* p = self.Get()) p->Ok();
    });
  }
}

void NameChangePopup::Register() {
  MenuBase<NameChangePopup>::Register("NameChangePopup")
      .Field("nameChangeField", &NameChangePopup::nameChangeField)
      .Field("nameChangePlaceholder", &NameChangePopup::nameChangePlaceholder)
      .Field("nameChangeOkButton", &NameChangePopup::nameChangeOkButton)
      .Field("nameChangeOkButtonDisabled", &NameChangePopup::nameChangeOkButtonDisabled)
      .Field("nameChangeBackButton", &NameChangePopup::nameChangeBackButton)
      .Field("nameChangeLengthMin", &NameChangePopup::nameChangeLengthMin)
      .Field("nameChangeLengthMax", &NameChangePopup::nameChangeLengthMax);
}

void NameNotAllowedPopup::SetName(const std::string& name) {
  if (textComponent) textComponent->SetParameterValue("NAME", name);
}

void NameNotAllowedPopup::Start() {
  if (okButton) okButton->AddListener([] { MenuController::HideMenu<NameNotAllowedPopup>(); });
}

void NameNotAllowedPopup::OnEnable() {
  MenuController::backButtonOverrideAction = [] { MenuController::HideMenu<NameNotAllowedPopup>(); };
}

// Reopens the entry whichever way the notice was closed, by button or back key. The override is
// released first so that it does not outlast the notice.
void NameNotAllowedPopup::OnDisable() {
  MenuController::backButtonOverrideAction = nullptr;
  MenuController::ShowMenu<NameChangePopup>();
}

void NameNotAllowedPopup::Register() {
  MenuBase<NameNotAllowedPopup>::Register("NameNotAllowedPopup")
      .Field("okButton", &NameNotAllowedPopup::okButton)
      .Field("textComponent", &NameNotAllowedPopup::textComponent);
}
