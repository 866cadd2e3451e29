// The player's arena name entry and the notice that refuses a name.
//
// NameChangePopup cleans the name while it is typed: words of the masking lexicon are
// masked, characters outside the allowed classes dropped (letters, decimal digits and
// ". _ - *"), and the text cut to the longest length. OK is usable for a name of the
// allowed length, counted in code points, and stores it under "challengeName" when
// the name filter finds nothing in it; otherwise NameNotAllowedPopup shows the
// filtered name and leads back to the entry.
#pragma once

#include <string>
#include <vector>

#include "core/menu/menu_base.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/localize.h"
#include "engine/ui/text.h"

class NameChangePopup : public MenuBase<NameChangePopup> {
 public:
  static constexpr int kDefaultLengthMin = 3;
  static constexpr int kDefaultLengthMax = 16;

  engine::Handle<engine::InputField> nameChangeField;
  engine::Handle<engine::Text> nameChangePlaceholder;
  engine::Handle<engine::Button> nameChangeOkButton;
  engine::Handle<engine::Button> nameChangeOkButtonDisabled;
  engine::Handle<engine::Button> nameChangeBackButton;
  // The allowed name lengths in code points; both the typing and OK use them.
  int nameChangeLengthMin = kDefaultLengthMin;
  int nameChangeLengthMax = kDefaultLengthMax;

  // The masking lexicon, read once when the first entry is created.
  static inline std::vector<std::string> lexicon;
  static inline bool lexiconLoaded = false;

  // The name with lexicon words masked by '*' (the shortest word at each position, every
  // occurrence of it at once).
  static std::string ChangePlayerName(const std::string& name);
  void OnNameChangeInputChanged(const std::string& input);
  bool LengthFits(const std::string& name) const;
  void Ok();

  static void Register();

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;

 private:
  int changedToken_ = 0;
};

class NameNotAllowedPopup : public MenuBase<NameNotAllowedPopup> {
 public:
  engine::Handle<engine::Button> okButton;
  engine::Handle<engine::LocalizationParams> textComponent;

  void SetName(const std::string& name);

  static void Register();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
};
