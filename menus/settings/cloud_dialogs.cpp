/*
 * Moves the two cloud dialogs from page to page by switching containers on and off and rewiring
 * buttons. CloudSavePopup starts a fetch or a sign-in each time it is enabled; a usable answer
 * fills in the dates and stores the callbacks that the buttons wired in Start run later.
 * CloudBackupPopup gets its date and callbacks through Init and hands them on inside the
 * listeners, so it keeps none as members. Popups are reached from listeners and late answers
 * through engine::Handle, resolved at the moment of use.
 */
#include "menus/settings/cloud_dialogs.h"

#include "battle/controller/tank_game.h"
#include "battle/hud/game_menu.h"
#include "core/audio/music_manager.h"
#include "core/menu/menu_controller.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/i18n/culture.h"
#include "engine/i18n/localization.h"
#include "menus/main/main_menu.h"
#include "menus/pause/pause_menu.h"
#include "services/backend/backend_manager.h"
#include "services/backend/cloud_sync.h"
#include "services/platform/platform_manager.h"

namespace {
// Does nothing when the handle resolves to no object, so callers can switch pages without checking
// each reference.
void Show(const engine::Handle<engine::GameObject>& page, bool shown) {
  if (engine::GameObject* g = page.Get()) g->SetActive(shown);
}
// Replaces the listeners instead of adding one, because pages wire their buttons again on later
// visits; otherwise one press would also run the callbacks of earlier visits.
void Listen(const engine::Handle<engine::Button>& button, std::function<void()> action) {
  if (engine::Button* b = button.Get()) {
    b->RemoveAllListeners();
    b->AddListener(std::move(action));
  }
}
}  // namespace

// Falls back to the invariant culture when the current language has none, so there is always a
// culture to format with.
std::string CloudDateText(int64_t localMs) {
  const engine::Culture* culture = engine::Localization::CultureOf(engine::Localization::CurrentLanguageCode());
  const engine::Culture& c = culture ? *culture : engine::Culture::Invariant();
  return c.Format(localMs, "d") + " " + c.Format(localMs, "t");
}

// ---- Cloud save --------------------------------------------------------------------------

void CloudSavePopup::Start() {
  engine::Handle<CloudSavePopup> self(this);
  // Wraps an action so that it runs only if the popup still exists when the button is pressed.
  auto with = [self](auto action) {
    return [self, action] {
      if (CloudSavePopup* p = self.Get()) action(*p);
    };
  };
  // Keeping the local copy needs no work: OnEnable passes nullptr for this callback, so the press
  // just closes the popup.
  Listen(useLocalSaveButton, with([](CloudSavePopup& p) {
    if (p.useLocal_) p.useLocal_();
    MenuController::HideMenu<CloudSavePopup>();
  }));
  // The callback loads the cloud copy, so it has to come before the top bar and the main menu are
  // asked to update. The popup stays open on its success page until OK is pressed.
  Listen(useCloudSaveButton, with([](CloudSavePopup& p) {
    if (p.useCloud_) p.useCloud_();
    SetActiveCloudSaveLoadedSuccessPopup();
    MenuController::UpdateTopMenu();
    if (MainMenu* main = MenuController::GetMenu<MainMenu>()) main->UpdatePlayMenu(true);
  }));
  Listen(cloudSaveLoadedOkButton, [] { MenuController::HideMenu<CloudSavePopup>(); });
}

void CloudSavePopup::OnEnable() {
  // Marks this opening. If the first opening (1) is closed and the popup is opened again (2), the
  // answer to the first request still carries 1, differs from generation_ and is ignored.
  int generation = ++generation_;
  Listen(cancelCloudSaveButton, [] { MenuController::HideMenu<CloudSavePopup>(); });
  // The containers keep the state of the last visit, so all of them are set again to begin on the
  // loading page.
  Show(cloudSaveLoadingContainer, true);
  Show(cloudSaveFailedText, false);
  Show(cloudSaveLoadedContainer, false);
  Show(cloudSaveLoadedSuccessContainer, false);
  engine::Handle<CloudSavePopup> self(this);
  // Late answers below go through this check, so one that arrives after the popup has closed can
  // neither change its pages nor hide a later opening.
  auto current = [self, generation]() -> CloudSavePopup* {
    CloudSavePopup* p = self.Get();
    return p && p->isActiveAndEnabled() && p->generation_ == generation ? p : nullptr;
  };
  if (BackendManager::IsAuthenticated()) {
    CloudSync::GetCloudSave([current](bool usable) {
      CloudSavePopup* p = current();
      if (!p) return;
      if (!usable) {
        p->ShowFailed();
        return;
      }
      // CloudFileTime is read here, once the fetch has answered, and not when it was requested.
      p->SetActiveCloudSavePopup(CloudDateText(TankPrefs::LocalFileTime()), CloudDateText(CloudSync::CloudFileTime),
                                 nullptr, [] { CloudSync::OverrideLocalWithCloudData(); });
    });
    return;
  }
  // No valid server session: sign in again; the player opens the dialog again after it.
  PlatformManager::ReconnectWithGooglePlay(
      [current] {
        if (current()) MenuController::HideMenu<CloudSavePopup>();
      },
      [current] {
        if (CloudSavePopup* p = current()) p->ShowFailed();
      });
}

void CloudSavePopup::ShowFailed() {
  Show(cloudSaveLoadingContainer, true);
  Show(cloudSaveFailedText, true);
}

void CloudSavePopup::SetActiveCloudSavePopup(const std::string& localDate, const std::string& cloudDate,
                                             std::function<void()> useLocalSaveCallback,
                                             std::function<void()> useCloudSaveCallback) {
  // The listeners from Start read these members at the press, so they must be in place before the
  // choice page shows. Either may be empty; the listeners test for that.
  useLocal_ = std::move(useLocalSaveCallback);
  useCloud_ = std::move(useCloudSaveCallback);
  Show(cloudSaveLoadingContainer, false);
  Show(cloudSaveLoadedSuccessContainer, false);
  Show(cloudSaveLoadedContainer, true);
  if (localSaveDateText) localSaveDateText->SetText(localDate);
  if (cloudSaveDateText) cloudSaveDateText->SetText(cloudDate);
}

// Being static, it has to find the popup itself, first through instance and then through the menu
// controller; with neither it does nothing. It only switches pages, so the load must already have
// been done by the caller.
void CloudSavePopup::SetActiveCloudSaveLoadedSuccessPopup() {
  CloudSavePopup* p = instance.Get();
  if (!p) p = MenuController::GetMenu<CloudSavePopup>();
  if (!p) return;
  Show(p->cloudSaveLoadingContainer, false);
  Show(p->cloudSaveLoadedContainer, false);
  Show(p->cloudSaveLoadedSuccessContainer, true);
}

void CloudSavePopup::Register() {
  MenuBase<CloudSavePopup>::Register("CloudSavePopup")
      .Field("cloudSaveLoadingContainer", &CloudSavePopup::cloudSaveLoadingContainer)
      .Field("cloudSaveLoadedContainer", &CloudSavePopup::cloudSaveLoadedContainer)
      .Field("cloudSaveLoadedSuccessContainer", &CloudSavePopup::cloudSaveLoadedSuccessContainer)
      .Field("cloudSaveFailedText", &CloudSavePopup::cloudSaveFailedText)
      .Field("localSaveDateText", &CloudSavePopup::localSaveDateText)
      .Field("cloudSaveDateText", &CloudSavePopup::cloudSaveDateText)
      .Field("cancelCloudSaveButton", &CloudSavePopup::cancelCloudSaveButton)
      .Field("useLocalSaveButton", &CloudSavePopup::useLocalSaveButton)
      .Field("useCloudSaveButton", &CloudSavePopup::useCloudSaveButton)
      .Field("cloudSaveLoadedOkButton", &CloudSavePopup::cloudSaveLoadedOkButton);
}

// ---- Cloud backup ------------------------------------------------------------------------

void CloudBackupPopup::OnEnable() {
  // Both dialogs decide between the same two copies, so the one opened by hand gives way. A fetch
  // it still has pending is dropped by its own check for being active.
  MenuController::HideMenu<CloudSavePopup>();
  // Held: leaving now could let a battle go on over a replaced profile.
  MenuController::backButtonOverrideAction = [] {};
}

// Undoes what OnEnable and Init changed outside the popup, so no button handler has to restore the
// back key or the time scale.
void CloudBackupPopup::OnDisable() {
  MenuController::backButtonOverrideAction = nullptr;
  // If this stayed set, Update would freeze the clock at the next opening even outside a battle.
  frozen_ = false;
  engine::Time::SetTimeScale(1);
  CloudSync::CloudSyncComplete = true;
}

// Repeats the freeze while the popup is open, in case other code sets the time scale to something
// else in the meantime.
void CloudBackupPopup::Update() {
  if (frozen_ && engine::Time::timeScale() != 0) engine::Time::SetTimeScale(0);
}

// Sets up the main page and is also the way back to it from the confirmation, which is why it
// hides the other pages and can run several times in one opening.
void CloudBackupPopup::Init(const std::string& cloudDate, std::function<void()> useLocalSaveCallback,
                            std::function<void()> useCloudSaveCallback) {
  if (TankGame::instance && TankGame::Running) {
    frozen_ = true;
    engine::Time::SetTimeScale(0);
  }
  Show(cloudBackupConfirmationHeader, false);
  Show(cloudBackupConfirmationContainer, false);
  Show(cloudBackupLoadedHeader, false);
  Show(cloudBackupLoadedContainer, false);
  if (cloudBackupDateText) cloudBackupDateText->SetText(cloudDate);
  engine::Handle<CloudBackupPopup> self(this);
  // A first "no" settles nothing yet. The date travels along only so that Init can show it again
  // if the player turns back.
  Listen(cloudBackupNoButton, [self, cloudDate, useLocalSaveCallback, useCloudSaveCallback] {
    if (CloudBackupPopup* p = self.Get())
      p->SetActiveCloudBackupConfirmation(cloudDate, useLocalSaveCallback, useCloudSaveCallback);
  });
  Listen(cloudBackupYesButton, [self, useLocalSaveCallback, useCloudSaveCallback] {
    // The callbacks swap places here: the method called takes first what follows a successful
    // load, then what follows a refused copy.
    if (CloudBackupPopup* p = self.Get()) p->SetActiveCloudBackupLoaded(useCloudSaveCallback, useLocalSaveCallback);
  });
  Show(cloudBackupMainHeader, true);
  Show(cloudBackupMainContainer, true);
}

void CloudBackupPopup::SetActiveCloudBackupConfirmation(const std::string& cloudDate,
                                                        std::function<void()> useLocalSaveCallback,
                                                        std::function<void()> useCloudSaveCallback) {
  Show(cloudBackupMainHeader, false);
  Show(cloudBackupMainContainer, false);
  Show(cloudBackupLoadedHeader, false);
  Show(cloudBackupLoadedContainer, false);
  engine::Handle<CloudBackupPopup> self(this);
  // Going back wires the main page's buttons, not this one, so the running listener does not
  // replace itself.
  Listen(cloudBackupConfirmNoButton, [self, cloudDate, useLocalSaveCallback, useCloudSaveCallback] {
    if (CloudBackupPopup* p = self.Get()) p->Init(cloudDate, useLocalSaveCallback, useCloudSaveCallback);
  });
  Listen(cloudBackupConfirmYesButton, [useLocalSaveCallback] {
    MenuController::HideMenu<CloudBackupPopup>();
    if (useLocalSaveCallback) useLocalSaveCallback();
  });
  Show(cloudBackupConfirmationHeader, true);
  Show(cloudBackupConfirmationContainer, true);
}

void CloudBackupPopup::SetActiveCloudBackupLoaded(std::function<void()> after, std::function<void()> ifRefused) {
  Show(cloudBackupMainHeader, false);
  Show(cloudBackupMainContainer, false);
  Show(cloudBackupConfirmationHeader, false);
  Show(cloudBackupConfirmationContainer, false);
  // The copy is loaded here, before OK is pressed. The result picks the text and what OK will do;
  // it no longer decides which profile is in use.
  bool loaded = CloudSync::OverrideLocalWithCloudData();
  Show(cloudBackupRefusedText, !loaded);
  Show(cloudBackupLoadedText, loaded);
  if (!loaded) {
    // The copy was refused and the local profile stays: OK goes on as a kept profile.
    Listen(cloudBackupLoadedOkButton, [ifRefused] {
      MenuController::HideMenu<CloudBackupPopup>();
      if (ifRefused) ifRefused();
    });
  } else {
    // A battle under way belongs to the profile just replaced, so it is not resumed: Running is
    // cleared, the pause and battle menus are hidden and the music goes over to the menu's.
    Listen(cloudBackupLoadedOkButton, [after] {
      if (after) after();
      TankGame::Running = false;
      MenuController::HideMenu<CloudBackupPopup>();
      MenuController::HideMenu<PauseMenu>();
      MenuController::HideMenu<GameMenu>();
      MusicManager::CrossFadeToMenu(3, true);
    });
  }
  Show(cloudBackupLoadedHeader, true);
  Show(cloudBackupLoadedContainer, true);
}

void CloudBackupPopup::Register() {
  MenuBase<CloudBackupPopup>::Register("CloudBackupPopup")
      .Field("cloudBackupMainHeader", &CloudBackupPopup::cloudBackupMainHeader)
      .Field("cloudBackupMainContainer", &CloudBackupPopup::cloudBackupMainContainer)
      .Field("cloudBackupConfirmationHeader", &CloudBackupPopup::cloudBackupConfirmationHeader)
      .Field("cloudBackupConfirmationContainer", &CloudBackupPopup::cloudBackupConfirmationContainer)
      .Field("cloudBackupLoadedHeader", &CloudBackupPopup::cloudBackupLoadedHeader)
      .Field("cloudBackupLoadedContainer", &CloudBackupPopup::cloudBackupLoadedContainer)
      .Field("cloudBackupLoadedText", &CloudBackupPopup::cloudBackupLoadedText)
      .Field("cloudBackupRefusedText", &CloudBackupPopup::cloudBackupRefusedText)
      .Field("cloudBackupDateText", &CloudBackupPopup::cloudBackupDateText)
      .Field("cloudBackupNoButton", &CloudBackupPopup::cloudBackupNoButton)
      .Field("cloudBackupYesButton", &CloudBackupPopup::cloudBackupYesButton)
      .Field("cloudBackupConfirmNoButton", &CloudBackupPopup::cloudBackupConfirmNoButton)
      .Field("cloudBackupConfirmYesButton", &CloudBackupPopup::cloudBackupConfirmYesButton)
      .Field("cloudBackupLoadedOkButton", &CloudBackupPopup::cloudBackupLoadedOkButton);
}
