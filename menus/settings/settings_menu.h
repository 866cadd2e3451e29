// The settings screen, opened by the side bar: the sound switch, the platform sign-in
// and sign-out, the name entry, the cloud-save dialog, the language list and the
// privacy page, with the game's version and the player's short id, which a tap copies
// to the clipboard.
//
// LanguageMenuPopup lists the shipped languages, the current one not choosable;
// TankSetLanguage is the button hook that applies a language; TankLocalizationParams
// answers the texts' "SOCIAL_PLATFORM" parameter while it is enabled.
#pragma once

#include <string>
#include <vector>

#include "core/menu/menu_base.h"
#include "engine/routine/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "menus/widgets/toggle_button.h"
#include "menus/widgets/touch_area_button.h"

class SettingsMenu : public MenuBase<SettingsMenu> {
 public:
  static constexpr const char* kVersionFormat = "krv1 {0}";
  static constexpr const char* kIdFormat = "id #{0}";

  std::string audioOnIcon, audioOffIcon;  // sprite names
  engine::Handle<engine::Button> soundToggleButton, languageButton, getCloudSaveButton, nameChangeButton, privacyButton;
  engine::Handle<ToggleButton> googlePlayButton, facebookButton;
  engine::Handle<engine::UiImage> soundToggleImage;
  engine::Handle<engine::Text> versionText, idText, copyHelperText;
  engine::Handle<TouchAreaButton> idCopyButton;
  std::string previousId;  // the short id seen before a sign-in

  // Sound on exactly when the device preference "audioOn" is 1.
  static void InitAudio();
  void SetSoundOn();
  void SetSoundOff();
  void SoundToggle();
  void OnEnter() override;
  void HandleGooglePlaySigning();
  void CopyId();
  void OnPrivacyButton();
  // Once the reconnect is over and the short id differs from previousId, shows it.
  engine::Routine UpdateShortIdAfterLogin();

  static void Register();

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  void ShowSoundIcon(bool on);
  void SetHelperTerm(const std::string& term);
};

class TankSetLanguage : public engine::Component {
 public:
  std::string language;  // a language code of data/i18n ("en", "de")
  void ApplyLanguageAndQuit();
  static void Register();
};

class LanguageMenuPopup : public MenuBase<LanguageMenuPopup> {
 public:
  engine::Handle<engine::Button> languageSelectionBackButton;
  // Every language button of the list: the TankSetLanguage hooks below the popup.
  std::vector<engine::Handle<TankSetLanguage>> languageSetButtons;
  static void Register();

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
};

class TankLocalizationParams : public engine::Component {
 public:
  static constexpr const char* kParameter = "SOCIAL_PLATFORM";
  static constexpr const char* kPlatformName = "Google Play Games";
  // The platform's name for "SOCIAL_PLATFORM"; nothing for any other parameter, so the
  // other sources and the labels' own values answer those.
  static std::optional<std::string> GetParameterValue(const std::string& param);
  static void Register();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int token_ = 0;
};
