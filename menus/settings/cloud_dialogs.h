// The two dialogs between the profile on the device and the copy kept on the game
// server.
//
// CloudSavePopup, opened from the settings: fetches the cloud copy, shows the dates of
// both copies and keeps the local one or loads the cloud one (loading → choice →
// success). When no usable copy arrives or the sign-in fails, its loading page says so.
//
// CloudBackupPopup, opened when the login finds a usable cloud copy the profile is not
// in sync with: asks whether to restore it, confirms a refusal (main ⇄ confirmation →
// closed), or loads it at once (main → loaded → closed). While it shows, the back key is
// held (the profile may be being replaced) and, in a battle, the game time is frozen;
// when it closes by any road the time scale is 1 again and the copies count as settled.
#pragma once

#include <functional>
#include <string>

#include "core/menu/menu_base.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

class CloudSavePopup : public MenuBase<CloudSavePopup> {
 public:
  engine::Handle<engine::GameObject> cloudSaveLoadingContainer, cloudSaveLoadedContainer, cloudSaveLoadedSuccessContainer;
  engine::Handle<engine::GameObject> cloudSaveFailedText;  // on the loading page, shown when it failed
  engine::Handle<engine::Text> localSaveDateText, cloudSaveDateText;
  engine::Handle<engine::Button> cancelCloudSaveButton, useLocalSaveButton, useCloudSaveButton, cloudSaveLoadedOkButton;

  void SetActiveCloudSavePopup(const std::string& localDate, const std::string& cloudDate,
                               std::function<void()> useLocalSaveCallback, std::function<void()> useCloudSaveCallback);
  static void SetActiveCloudSaveLoadedSuccessPopup();
  void ShowFailed();

  static void Register();

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  std::function<void()> useLocal_, useCloud_;
  int generation_ = 0;  // a fetch answered after the popup was closed and reopened is dropped
};

class CloudBackupPopup : public MenuBase<CloudBackupPopup> {
 public:
  engine::Handle<engine::GameObject> cloudBackupMainHeader, cloudBackupMainContainer;
  engine::Handle<engine::GameObject> cloudBackupConfirmationHeader, cloudBackupConfirmationContainer;
  engine::Handle<engine::GameObject> cloudBackupLoadedHeader, cloudBackupLoadedContainer;
  engine::Handle<engine::GameObject> cloudBackupLoadedText;
  engine::Handle<engine::GameObject> cloudBackupRefusedText;  // in its place when the copy was refused
  engine::Handle<engine::Text> cloudBackupDateText;
  engine::Handle<engine::Button> cloudBackupNoButton, cloudBackupYesButton, cloudBackupConfirmNoButton,
      cloudBackupConfirmYesButton, cloudBackupLoadedOkButton;

  void Init(const std::string& cloudDate, std::function<void()> useLocalSaveCallback,
            std::function<void()> useCloudSaveCallback);
  void SetActiveCloudBackupConfirmation(const std::string& cloudDate, std::function<void()> useLocalSaveCallback,
                                        std::function<void()> useCloudSaveCallback);
  void SetActiveCloudBackupLoaded(std::function<void()> after, std::function<void()> ifRefused);

  static void Register();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool frozen_ = false;
};

// A moment shown as the current language's short date and time.
std::string CloudDateText(int64_t localMs);
