/*
 * Connects the settings screen to sound, language, player id, cloud save and platform sign-in.
 * Start wires the buttons once, while OnEnable refreshes what may have changed since the last
 * visit. The player id lives in the "shortId" preference: OnEnter shows it, CopyId copies it, and
 * a routine started after a sign-in waits for it to change. The language list and the source of a
 * localization parameter are separate components that work on engine::Localization.
 */
#include "menus/settings/settings_menu.h"

#include "core/audio/audio_manager.h"
#include "core/helpers/extensions.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "core/startup/globals.h"
#include "core/startup/version_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/device/url_opener.h"
#include "engine/i18n/localization.h"
#include "engine/render/sprites.h"
#include "engine/storage/preferences.h"
#include "engine/ui/localize.h"
#include "menus/popups/need_to_be_online_popup.h"
#include "menus/settings/cloud_dialogs.h"
#include "menus/settings/name_change_popup.h"
#include "services/platform/platform_manager.h"

// Only a stored 1 turns the sound on; a missing entry counts as 0 and turns it off.
void SettingsMenu::InitAudio() {
  if (engine::Prefs::GetInt("audioOn", 0) == 1) AudioManager::SetSoundOn();
  else AudioManager::SetSoundOff();
}

// Without an icon name the image keeps its present sprite.
void SettingsMenu::ShowSoundIcon(bool on) {
  engine::UiImage* image = soundToggleImage.Get();
  const std::string& name = on ? audioOnIcon : audioOffIcon;
  if (image && !name.empty()) image->SetSprite(engine::Sprites::Get(name));
}

void SettingsMenu::SetSoundOn() {
  AudioManager::SetSoundOn();
  ShowSoundIcon(true);
}

void SettingsMenu::SetSoundOff() {
  AudioManager::SetSoundOff();
  ShowSoundIcon(false);
}

void SettingsMenu::SoundToggle() {
  // Goes by the actual listener volume and not by the stored preference, so a press always
  // reverses what is heard.
  if (engine::AudioListener::volume() != 0) SetSoundOff();
  else SetSoundOn();
}

void SettingsMenu::SetHelperTerm(const std::string& term) {
  if (!copyHelperText) return;
  // With a Localize component the term itself is set; without one the text is looked up once, in
  // the language current at this moment.
  if (auto* localize = copyHelperText->gameObject().GetComponent<engine::Localize>()) localize->SetTerm(term);
  else copyHelperText->SetText(engine::Localization::Get(term));
}

// Called on each opening and again when a sign-in has brought a new id. The id, its copy button
// and the hint appear or disappear together, so no empty id is offered for copying.
void SettingsMenu::OnEnter() {
  if (versionText)
    versionText->SetText(engine::Localization::Format(kVersionFormat, {VersionManager::CurrentVersionString}));
  std::string shortId = engine::Prefs::GetString("shortId", "");
  bool shown = !shortId.empty();
  if (idText) {
    idText->gameObject().SetActive(shown);
    if (shown) idText->SetText(engine::Localization::Format(kIdFormat, {shortId}));
  }
  if (idCopyButton) idCopyButton->SetActive(shown);
  if (copyHelperText) copyHelperText->gameObject().SetActive(shown);
}

// Reads the preference again instead of the label, which holds the id inside a formatted sentence.
// The "Copied" hint stays until OnEnable sets "TapToCopy" again.
void SettingsMenu::CopyId() {
  std::string shortId = engine::Prefs::GetString("shortId", "");
  if (shortId.empty()) return;
  Extensions::CopyToClipboard(shortId);
  SetHelperTerm("Copied");
}

void SettingsMenu::OnPrivacyButton() { engine::Device::OpenUrl(Globals::PrivacyPolicyLink); }

// Signs out at once when signed in; otherwise starts a sign-in whose outcome arrives through one
// of two callbacks. The toggle is disabled meanwhile, and both callbacks set it again.
void SettingsMenu::HandleGooglePlaySigning() {
  ToggleButton* toggle = googlePlayButton.Get();
  if (PlatformManager::IsSignedIn()) {
    PlayerDataManager::DeauthenticateGooglePlay();
    if (toggle) toggle->SetToggled(false);
    return;
  }
  if (toggle) toggle->SetDisabled();
  // Noted before the sign-in starts, so that UpdateShortIdAfterLogin can tell the new id from the
  // old one.
  previousId = engine::Prefs::GetString("shortId", "");
  engine::Handle<SettingsMenu> self(this);
  PlatformManager::ReconnectWithGooglePlay(
      [self] {
        SettingsMenu* s = self.Get();
        if (!s) return;
        if (ToggleButton* t = s->googlePlayButton.Get()) t->SetToggled(true);
        // The routine is only needed while the screen is showing; a later opening reads the id
        // afresh in OnEnter.
        if (s->isActiveAndEnabled()) s->StartRoutine(s->UpdateShortIdAfterLogin());
      },
      [self] {
        SettingsMenu* s = self.Get();
        if (ToggleButton* t = s ? s->googlePlayButton.Get() : nullptr) t->SetToggled(false);
      });
}

// Looks once per frame and refreshes the labels when the reconnect is over and the id differs from
// previousId. For example, with previousId empty and "A1" stored after the sign-in, "A1" is
// remembered, OnEnter shows it and the routine ends.
engine::Routine SettingsMenu::UpdateShortIdAfterLogin() {
  engine::Handle<SettingsMenu> self(this);
  while (true) {
    // Resolved again on every pass, because the menu may be destroyed while the routine waits for
    // the next frame.
    SettingsMenu* s = self.Get();
    if (!s) co_return;
    std::string shortId = engine::Prefs::GetString("shortId", "");
    if (!PlatformManager::ReconnectingWithGooglePlay && shortId != s->previousId) {
      s->previousId = shortId;
      s->OnEnter();
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

void SettingsMenu::Start() {
  // Has to come before the icon is set, since it applies the stored preference that IsSoundOn is
  // then asked about.
  InitAudio();
  ShowSoundIcon(AudioManager::IsSoundOn());
  engine::Handle<SettingsMenu> self(this);
  // Turns a member function into a listener that does nothing once the menu is gone.
  auto on = [self](void (SettingsMenu::*action)()) {
    return [self, action] {
      if (SettingsMenu* s = self.Get()) (s->*action)();
    };
  };
  if (soundToggleButton) soundToggleButton->AddListener(on(&SettingsMenu::SoundToggle));
  if (nameChangeButton) nameChangeButton->AddListener([] { MenuController::ShowMenu<NameChangePopup>(); });
  if (getCloudSaveButton)
    getCloudSaveButton->AddListener(
        [] { NeedToBeOnlinePopup::OnlineAction([] { MenuController::ShowMenu<CloudSavePopup>(); }); });
  // The handle is checked inside the online action, which may run later than the press. Both
  // toggle states get this same action, as HandleGooglePlaySigning decides by the real sign-in
  // state and not by how the toggle looks.
  auto signing = [self] {
    NeedToBeOnlinePopup::OnlineAction([self] {
      if (SettingsMenu* s = self.Get()) s->HandleGooglePlaySigning();
    });
  };
  if (googlePlayButton) {
    googlePlayButton->SetOnClick(ButtonState::Default, signing);
    googlePlayButton->SetOnClick(ButtonState::Toggled, signing);
  }
  if (facebookButton) {
    // Online there is nothing further to do; offline the need-to-be-online popup shows.
    auto social = [] { NeedToBeOnlinePopup::OnlineAction([] {}); };
    facebookButton->SetOnClick(ButtonState::Default, social);
    facebookButton->SetOnClick(ButtonState::Toggled, social);
  }
  if (languageButton) languageButton->AddListener([] { MenuController::ShowMenu<LanguageMenuPopup>(); });
  if (idCopyButton) idCopyButton->AddListener(on(&SettingsMenu::CopyId));
  if (privacyButton) privacyButton->AddListener(on(&SettingsMenu::OnPrivacyButton));
}

void SettingsMenu::OnEnable() {
  // The sign-in state can change while the screen is closed, so the toggle is set from the
  // platform on each opening.
  if (googlePlayButton) googlePlayButton->SetToggled(PlatformManager::IsSignedIn());
  previousId = engine::Prefs::GetString("shortId", "");
  SetHelperTerm("TapToCopy");
  ShowSoundIcon(AudioManager::IsSoundOn());
  OnEnter();
}

void SettingsMenu::Register() {
  MenuBase<SettingsMenu>::Register("SettingsMenu")
      .Field("audioOnIcon", &SettingsMenu::audioOnIcon, engine::RefKind::Sprite)
      .Field("audioOffIcon", &SettingsMenu::audioOffIcon, engine::RefKind::Sprite)
      .Field("soundToggleButton", &SettingsMenu::soundToggleButton)
      .Field("languageButton", &SettingsMenu::languageButton)
      .Field("getCloudSaveButton", &SettingsMenu::getCloudSaveButton)
      .Field("nameChangeButton", &SettingsMenu::nameChangeButton)
      .Field("privacyButton", &SettingsMenu::privacyButton)
      .Field("googlePlayButton", &SettingsMenu::googlePlayButton)
      .Field("facebookButton", &SettingsMenu::facebookButton)
      .Field("soundToggleImage", &SettingsMenu::soundToggleImage)
      .Field("versionText", &SettingsMenu::versionText)
      .Field("idText", &SettingsMenu::idText)
      .Field("copyHelperText", &SettingsMenu::copyHelperText)
      .Field("idCopyButton", &SettingsMenu::idCopyButton);
}

// Only switches the language; hiding the list is left to the button's listener. If the switch is
// refused, a warning is logged and the list closes all the same.
void TankSetLanguage::ApplyLanguageAndQuit() {
  if (!engine::Localization::SetLanguage(language))
    engine::Log::Warning("TankSetLanguage: no language \"" + language + "\" is shipped");
}

void TankSetLanguage::Register() {
  engine::ComponentRegistry::Register<TankSetLanguage>("TankSetLanguage").Field("language", &TankSetLanguage::language);
}

void LanguageMenuPopup::Awake() {
  // Emptied first, so that collecting again would not list a button twice.
  languageSetButtons.clear();
  for (TankSetLanguage* set : gameObject().GetComponentsInChildren<TankSetLanguage>(true))
    languageSetButtons.emplace_back(set);
}

void LanguageMenuPopup::Start() {
  if (languageSelectionBackButton)
    languageSelectionBackButton->AddListener([] { MenuController::HideMenu<LanguageMenuPopup>(); });
  for (const auto& handle : languageSetButtons) {
    TankSetLanguage* set = handle.Get();
    engine::Button* button = set ? set->gameObject().GetComponent<engine::Button>() : nullptr;
    if (!button) continue;
    // Each listener keeps its own handle, so it applies the language of its own button and does
    // nothing if that entry is gone.
    engine::Handle<TankSetLanguage> target = handle;
    // Applies the language, then hides the list.
    button->AddListener([target] {
      if (TankSetLanguage* t = target.Get()) t->ApplyLanguageAndQuit();
      MenuController::HideMenu<LanguageMenuPopup>();
    });
  }
}

// The button of the language in use cannot be pressed: with "en" current, the "en" entry is
// disabled and the others are enabled. A choice closes the list, so working this out on opening is
// enough.
void LanguageMenuPopup::OnEnable() {
  const std::string& current = engine::Localization::CurrentLanguageCode();
  for (const auto& handle : languageSetButtons) {
    TankSetLanguage* set = handle.Get();
    engine::Button* button = set ? set->gameObject().GetComponent<engine::Button>() : nullptr;
    if (button) button->interactable = set->language != current;
  }
}

void LanguageMenuPopup::Register() {
  MenuBase<LanguageMenuPopup>::Register("LanguageMenuPopup")
      .Field("languageSelectionBackButton", &LanguageMenuPopup::languageSelectionBackButton);
}

// Answers for a single parameter name; nullopt says that this source has no value for the one
// asked.
std::optional<std::string> TankLocalizationParams::GetParameterValue(const std::string& param) {
  if (param == kParameter) return std::string(kPlatformName);
  return std::nullopt;
}

void TankLocalizationParams::OnEnable() {
  // A token of 0 means not registered, so enabling twice does not add the source twice.
  if (token_ == 0) token_ = engine::Localization::AddParameterSource(&TankLocalizationParams::GetParameterValue);
}

void TankLocalizationParams::OnDisable() {
  if (token_ != 0) engine::Localization::RemoveParameterSource(token_);
  // Back to 0, so that the next OnEnable registers again and a second OnDisable removes nothing.
  token_ = 0;
}

void TankLocalizationParams::Register() {
  engine::ComponentRegistry::Register<TankLocalizationParams>("TankLocalizationParams");
}
