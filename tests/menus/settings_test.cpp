// The settings screen, the language list, the name entry with its refusal notice and the
// cloud dialogs on a started game, driven by node path; with TREADFIRE_SHOT_DIR set the
// screens are saved as PNGs at 1280x720 and 960x540 in English and German.
#include "battle/hud/game_menu.h"
#include "core/audio/music_manager.h"
#include "battle/controller/tank_game.h"
#include "core/helpers/helper_hooks.h"
#include "core/save/save_format.h"
#include "core/save/tank_prefs.h"
#include "core/startup/globals.h"
#include "core/startup/version_manager.h"
#include "engine/core/time.h"
#include "engine/i18n/localization.h"
#include "engine/input/input.h"
#include "engine/net/http_client.h"
#include "engine/storage/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "menus/popups/need_to_be_online_popup.h"
#include "menus/settings/cloud_dialogs.h"
#include "menus/settings/name_change_popup.h"
#include "menus/settings/settings_menu.h"
#include "services/backend/backend_manager.h"
#include "services/backend/cloud_sync.h"
#include "services/platform/platform_manager.h"
#include "tests/menus/loading_test_support.h"
#include "tests/support/fake_game_server.h"
#include "tests/support/recording_url_opener.h"
#include "tests/support/screen_views.h"

namespace {

using namespace loading_test;

// Drives the settings screen, its popups and the cloud dialogs by node path, and checks what they
// show against what is stored. The fixtures build on each other: SettingsTest resets the scripted
// platform and catches clipboard texts, and the name and cloud fixtures add helpers for their own
// popups. In most cloud tests a copy is put in place first, the dialog is opened with two counting
// callbacks, and buttons are then pressed until one callback has run. Platform script,
// reachability and language are static, so TearDown resets them. Two tests of plain functions need
// no game.
std::string Path(const std::string& screen, const std::string& node) {
  return "Menu/MenuCanvas/Container/" + screen + "/Panel/" + node;
}

// The null check covers a menu that GetMenu cannot supply, which counts as not shown.
template <typename T>
bool IsShown() {
  T* t = MenuController::GetMenu<T>();
  return t && t->isActiveAndEnabled();
}

class SettingsTest : public LoadingTest {
 protected:
  void SetUp() override {
    // The base goes first, so that the cleared script and the clipboard hook stand on top of
    // whatever it sets up.
    LoadingTest::SetUp();
    PlatformManager::Scripted().Clear();
    // The hook holds a pointer to this fixture, and the hooks object outlives it. TearDown
    // therefore has to take the hook out again, or a later copy would write into a destroyed
    // vector.
    HelperHooks::Get().copyToClipboard = [this](const std::string& s) { copied.push_back(s); };
  }
  void TearDown() override {
    HelperHooks::Get().copyToClipboard = nullptr;
    PlatformManager::Scripted().Clear();
    // A test may stop at an ASSERT while a reconnect is under way. Left at true, the flag would
    // keep the id line waiting in the next test.
    PlatformManager::ReconnectingWithGooglePlay = false;
    engine::Network::SetReachable(true);
    engine::Localization::SetLanguage("en");
  }
  void OpenSettings() {
    MenuController::ShowMenu<SettingsMenu>();
    game.RunFrames(2);
  }
  // The back key arrives as Escape. It goes down in one frame and up in the next, so a second call
  // counts as a new press.
  void PressBack() {
    engine::InputModule::Current()->QueueKey(engine::Key::Escape, true);
    game.RunFrames(1);
    engine::InputModule::Current()->QueueKey(engine::Key::Escape, false);
    game.RunFrames(1);
  }
  std::vector<std::string> copied;
};

TEST_F(SettingsTest, TheIdLineShowsOnlyWithAShortIdAndATapCopiesIt) {
  struct Case {
    const char* shortId;
    bool shown;
  };
  // An empty id has to hide the line, its copy button and the hint together, while the version is
  // shown in both cases.
  for (const Case& c : {Case{"", false}, Case{"K7Q2M9XA", true}}) {
    SCOPED_TRACE(c.shortId);
    engine::Prefs::SetString("shortId", c.shortId);
    OpenSettings();
    EXPECT_EQ(ui.Text(Path("SettingsMenu", "Version")), "krv1 " + VersionManager::CurrentVersionString);
    EXPECT_EQ(ui.IsActive(Path("SettingsMenu", "Id")), c.shown);
    EXPECT_EQ(ui.IsActive(Path("SettingsMenu", "IdCopy")), c.shown);
    EXPECT_EQ(ui.IsActive(Path("SettingsMenu", "CopyHint")), c.shown);
    if (c.shown) {
      EXPECT_EQ(ui.Text(Path("SettingsMenu", "Id")), std::string("id #") + c.shortId);
      EXPECT_EQ(ui.Text(Path("SettingsMenu", "CopyHint")), engine::Localization::Get("TapToCopy"));
      ASSERT_TRUE(ui.Press(Path("SettingsMenu", "IdCopy")));
      // What is copied is the bare id, without the "id #" that the line puts before it.
      EXPECT_EQ(copied, std::vector<std::string>{c.shortId});
      EXPECT_EQ(ui.Text(Path("SettingsMenu", "CopyHint")), engine::Localization::Get("Copied"));
    }
    // Closed after each case, so the next one opens the screen anew with its own stored id.
    MenuController::HideMenu<SettingsMenu>();
    game.RunFrames(1);
  }
}

TEST_F(SettingsTest, ASignInThatBringsANewShortIdUpdatesTheLineWithoutReopening) {
  // A known old id, so that the change to the served one can be told apart below.
  engine::Prefs::SetString("shortId", "OLD11111");
  OpenSettings();
  // The script has to stand before the press, because the player is expected to be signed in as
  // soon as Press returns.
  PlatformManager::Scripted().signInSucceeds = true;
  PlatformManager::Scripted().userId = "g-4711";
  ASSERT_TRUE(ui.Press(Path("SettingsMenu", "GameServices")));
  EXPECT_TRUE(PlatformManager::IsSignedIn());
  // The server logs the platform player in and its cloud check ends; the line follows
  // the short id the server handed out.
  ASSERT_TRUE(testing_support::Pump(game, nullptr, [] { return !PlatformManager::ReconnectingWithGooglePlay; }));
  game.RunFrames(2);
  const std::string served = engine::Prefs::GetString("shortId", "");
  // Makes sure the server did hand out another id. With the old one still stored, the next check
  // would pass on a line that never changed.
  ASSERT_NE(served, "OLD11111");
  EXPECT_EQ(ui.Text(Path("SettingsMenu", "Id")), "id #" + served);

  EXPECT_TRUE(ui.IsActive(Path("SettingsMenu", "GameServices/On")));

  // The same button signs out when the player is signed in, so one path serves both directions.
  ASSERT_TRUE(ui.Press(Path("SettingsMenu", "GameServices")));
  EXPECT_TRUE(ui.IsActive(Path("SettingsMenu", "GameServices/Off"))) << "signing out shows the sign-in again";
}

TEST_F(SettingsTest, TheIdLineWaitsWhileTheReconnectIsUnderWay) {
  // The server client sends nothing, so the reconnect stays under way until the test ends it.
  BackendManager::instance.Get()->SetEnabled(false);
  engine::Prefs::SetString("shortId", "OLD11111");
  OpenSettings();
  PlatformManager::Scripted().signInSucceeds = true;
  PlatformManager::Scripted().userId = "g-4711";
  ASSERT_TRUE(ui.Press(Path("SettingsMenu", "GameServices")));
  EXPECT_TRUE(PlatformManager::ReconnectingWithGooglePlay);
  // Stands in for the server's answer: the stored id changes while the reconnect flag is still
  // set.
  engine::Prefs::SetString("shortId", "NEW22222");
  // One frame more than the line is given to follow below, so an unchanged text means that it
  // waits and is not merely late.
  game.RunFrames(3);
  EXPECT_EQ(ui.Text(Path("SettingsMenu", "Id")), "id #OLD11111") << "the reconnect is still under way";
  PlatformManager::ReconnectingWithGooglePlay = false;
  game.RunFrames(2);
  EXPECT_EQ(ui.Text(Path("SettingsMenu", "Id")), "id #NEW22222");
  // The client is a shared instance, so it is switched on again for whatever runs next.
  BackendManager::instance.Get()->SetEnabled(true);
}

TEST_F(SettingsTest, AFailedSignInLeavesTheToggleUntoggledAndTheIdAsItWas) {
  engine::Prefs::SetString("shortId", "SAME3333");
  OpenSettings();
  // No sign-in result is scripted here. SetUp cleared the script, and a cleared script lets the
  // sign-in fail.
  ASSERT_TRUE(ui.Press(Path("SettingsMenu", "GameServices")));
  game.RunFrames(2);
  EXPECT_FALSE(PlatformManager::IsSignedIn());
  EXPECT_TRUE(ui.IsActive(Path("SettingsMenu", "GameServices/Off")));
  // A failed sign-in is stored in the same way as a sign-out by the player.
  EXPECT_EQ(engine::Prefs::GetInt("explicitSignOut", 0), 1);
  EXPECT_EQ(ui.Text(Path("SettingsMenu", "Id")), "id #SAME3333");
}

TEST_F(SettingsTest, OfflineCloudSaveGameServicesAndSocialShowTheNeedToBeOnlinePopup) {
  OpenSettings();
  for (const char* button : {"CloudSave", "GameServices", "Social"}) {
    SCOPED_TRACE(button);
    // Pressed at once after going offline: any answer of the game server would make the
    // device reachable again in the frames of a tap.
    engine::Network::SetReachable(false);
    ui.Find(Path("SettingsMenu", button))->GetComponent<engine::Button>()->Press();
    EXPECT_TRUE(IsShown<NeedToBeOnlinePopup>());
    // The notice has to come instead of the cloud dialog, not on top of it.
    EXPECT_FALSE(IsShown<CloudSavePopup>());
    MenuController::HideMenu<NeedToBeOnlinePopup>();
    game.RunFrames(1);
  }
  // Counted over all three buttons: offline, the platform must not even be asked to sign in.
  EXPECT_EQ(PlatformManager::Scripted().signInRequests, 0);
}

TEST_F(SettingsTest, TheSoundButtonSwitchesTheStoredSoundAndThePrivacyButtonOpensThePage) {
  testing_support::RecordingUrlOpener opener;
  OpenSettings();
  // The test does not assume that sound starts on or off. One press must change the stored value
  // and a second must bring it back.
  int before = engine::Prefs::GetInt("audioOn", 0);
  ASSERT_TRUE(ui.Press(Path("SettingsMenu", "Sound")));
  EXPECT_NE(engine::Prefs::GetInt("audioOn", 0), before);
  ASSERT_TRUE(ui.Press(Path("SettingsMenu", "Sound")));
  EXPECT_EQ(engine::Prefs::GetInt("audioOn", 0), before);
  std::string link = Globals::PrivacyPolicyLink;
  // The link is replaced by a known one for a single press, so the check does not depend on what
  // the settings hold.
  Globals::PrivacyPolicyLink = "https://treadfire.example/privacy";
  ASSERT_TRUE(ui.Press(Path("SettingsMenu", "Privacy")));
  Globals::PrivacyPolicyLink = link;
  EXPECT_EQ(opener.opened(), std::vector<std::string>{"https://treadfire.example/privacy"});
}

TEST_F(SettingsTest, TheLanguageListChangesEveryTextAtOnceAndTheCurrentOneCannotBeChosen) {
  OpenSettings();
  ASSERT_TRUE(ui.Press(Path("SettingsMenu", "Language")));
  auto* en = ui.Find(Path("LanguageMenuPopup", "Lang_en"))->GetComponent<engine::Button>();
  auto* de = ui.Find(Path("LanguageMenuPopup", "Lang_de"))->GetComponent<engine::Button>();
  // English is the current language here, so its button must refuse a tap while the German one
  // takes it.
  EXPECT_FALSE(en->interactable);
  EXPECT_TRUE(de->interactable);
  ASSERT_TRUE(ui.Press(Path("LanguageMenuPopup", "Lang_de")));
  EXPECT_EQ(engine::Localization::CurrentLanguageCode(), "de");
  EXPECT_FALSE(IsShown<LanguageMenuPopup>());
  // The settings screen was opened in English and has stayed open under the list, so German texts
  // here mean that nodes already on show are translated again.
  EXPECT_EQ(ui.Text(Path("SettingsMenu", "Title")), "Einstellungen");
  EXPECT_EQ(ui.Text(Path("SettingsMenu", "Name/Label")), "Namen ändern");
}

TEST(TankLocalizationParams, AnswersOnlyItsOwnParameter) {
  EXPECT_EQ(TankLocalizationParams::GetParameterValue("SOCIAL_PLATFORM"), "Google Play Games");
  // An unknown name gives nullopt and not an empty string, so a caller can tell "not mine" from a
  // value that happens to be empty. The empty name is treated like any other unknown one.
  for (const char* other : {"STAGE", "AMOUNT", "NAME", ""})
    EXPECT_EQ(TankLocalizationParams::GetParameterValue(other), std::nullopt) << other;
}

// ---- Name entry ------------------------------------------------------------------------

class NameTest : public SettingsTest {
 protected:
  void OpenEntry() {
    MenuController::ShowMenu<NameChangePopup>();
    game.RunFrames(2);
  }
  // Looks the field up on each call and dereferences it unchecked, so it may be used only when the
  // popup's nodes exist.
  engine::InputField& Field() { return *ui.Find(Path("NameChangePopup", "Field"))->GetComponent<engine::InputField>(); }
  // The usable and the greyed OK are two nodes. Asking for one on and the other off also catches
  // both showing at once.
  bool OkUsable() {
    return ui.IsActive(Path("NameChangePopup", "Ok")) && !ui.IsActive(Path("NameChangePopup", "OkDisabled"));
  }
};

TEST_F(NameTest, TypedNamesAreCleanedCutAndMaskedAndOkFollowsTheirLength) {
  struct Case {
    const char* typed;
    const char* shown;
    bool ok;
  };
  // Length is judged after cleaning: "a b" has three characters but leaves "ab", which is too
  // short. In the umlaut case the 16 letters kept are 32 bytes in UTF-8, so a cut by bytes would
  // halve the name.
  const Case cases[] = {
      {"a b", "ab", false},
      {"abcdefghijklmnopqrst", "abcdefghijklmnop", true},  // a 20-letter paste is cut to 16
      {"Zoë Öztürk!", "ZoëÖztürk", true},
      {"ÄÖÜäöüßÄÖÜäöüßÄÖÜ", "ÄÖÜäöüßÄÖÜäöüßÄÖ", true},  // counted in letters, not bytes
      {"admin_x_admin", "*****_x_*****", true},         // a lexicon word twice, both masked
      {"Ab", "Ab", false},
      {"Tank_Ace-7", "Tank_Ace-7", true},
  };
  OpenEntry();
  for (const Case& c : cases) {
    // SetText replaces the whole content, so one open entry serves the cases in turn. The frame
    // after it lets the OK button follow.
    Field().SetText(c.typed);
    game.RunFrames(1);
    EXPECT_EQ(Field().text(), c.shown) << c.typed;
    EXPECT_EQ(OkUsable(), c.ok) << c.typed;
  }
}

TEST_F(NameTest, AnAcceptedNameIsSavedAndARefusedOneShowsItsFilteredFormAndLeadsBack) {
  OpenEntry();
  Field().SetText("Rivet_9");
  game.RunFrames(1);
  ASSERT_TRUE(ui.Press(Path("NameChangePopup", "Ok")));
  EXPECT_EQ(TankPrefs::GetString("challengeName"), "Rivet_9");
  // An accepted name also marks the profile to be saved to the cloud at the next interval.
  EXPECT_TRUE(PlayerDataManager::SaveToCloudOnNextInterval);
  EXPECT_FALSE(IsShown<NameChangePopup>());

  // The notice can be left by its button or by the back key, and both ways have to end in the same
  // state.
  for (int road = 0; road < 2; ++road) {
    SCOPED_TRACE(road == 0 ? "OK" : "back key");
    OpenEntry();
    Field().SetText("BigShitTank");
    game.RunFrames(1);
    ASSERT_TRUE(ui.Press(Path("NameChangePopup", "Ok")));
    EXPECT_EQ(TankPrefs::GetString("challengeName"), "Rivet_9") << "a refused name is not stored";
    ASSERT_TRUE(IsShown<NameNotAllowedPopup>());
    // The body is a sentence around the name, so the masked form is searched for within it. Four
    // letters become four asterisks and the rest of the name stays readable.
    EXPECT_NE(ui.Text(Path("NameNotAllowedPopup", "Body")).find("Big****Tank"), std::string::npos)
        << ui.Text(Path("NameNotAllowedPopup", "Body"));
    if (road == 0) ASSERT_TRUE(ui.Press(Path("NameNotAllowedPopup", "Ok")));
    else PressBack();
    EXPECT_FALSE(IsShown<NameNotAllowedPopup>());
    EXPECT_TRUE(IsShown<NameChangePopup>());
    // The field is filled from the profile again. Otherwise the refused text would still stand
    // there, one tap away from the next refusal.
    EXPECT_EQ(Field().text(), "Rivet_9") << "the entry shows the stored name again";
    // Closed so that the second way starts with a newly opened entry, as the first did.
    MenuController::HideMenu<NameChangePopup>();
    game.RunFrames(1);
  }
}

// ---- Cloud backup ------------------------------------------------------------------------

class CloudTest : public SettingsTest {
 protected:
  // A cloud copy like the profile but with other coins.
  void UseCloudCopy(int coins, bool damaged = false) {
    // Builds a dictionary of its own from the profile, so that changing the coins below does not
    // touch the player's data.
    auto copy = std::make_shared<ProfileDictionary>(TankPrefs::data());
    // A damaged copy has the right key with the wrong kind of value. The coins argument is not
    // used then.
    copy->Set("coins", damaged ? ProfileValue::Text("lots") : ProfileValue::Int(coins));
    // The dialog works on this static copy, so a test has to put it in place before it presses
    // Yes.
    CloudSync::cloudData = copy;
  }
  // The first counter goes up when the local profile is kept, the second when the cloud copy is
  // used. The callbacks hold the raw pointers, so both counters must live as long as the dialog
  // can still call them.
  CloudBackupPopup& Open(int* kept, int* used) {
    auto* popup = MenuController::ShowMenu<CloudBackupPopup>();
    popup->Init("01/02/2026 10:00", [kept] { ++*kept; }, [used] { ++*used; });
    game.RunFrames(1);
    return *popup;
  }
};

TEST_F(CloudTest, NoThenNoReturnsToTheDateAndNoThenYesKeepsTheLocalProfile) {
  int coins = TankPrefs::GetInt("coins"), kept = 0, used = 0;
  // The 500 extra coins tell the two profiles apart, so reading the coins afterwards shows which
  // of them won.
  UseCloudCopy(coins + 500);
  Open(&kept, &used);
  ASSERT_TRUE(ui.Press(Path("CloudBackupPopup", "Main/No")));
  EXPECT_TRUE(ui.IsActive(Path("CloudBackupPopup", "Confirm")));
  ASSERT_TRUE(ui.Press(Path("CloudBackupPopup", "Confirm/No")));
  EXPECT_TRUE(ui.IsActive(Path("CloudBackupPopup", "Main")));
  // Going back has to bring the first page up as it was, with the date given to Init still in
  // place.
  EXPECT_EQ(ui.Text(Path("CloudBackupPopup", "Main/Date")), "01/02/2026 10:00");
  PressBack();
  EXPECT_TRUE(IsShown<CloudBackupPopup>()) << "the back key is held while the dialog shows";
  ASSERT_TRUE(ui.Press(Path("CloudBackupPopup", "Main/No")));
  ASSERT_TRUE(ui.Press(Path("CloudBackupPopup", "Confirm/Yes")));
  EXPECT_FALSE(IsShown<CloudBackupPopup>());
  // The confirm page was reached twice. Had its No counted as an answer, this would be 2, so the
  // one call comes from Yes.
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(TankPrefs::GetInt("coins"), coins);
  EXPECT_TRUE(CloudSync::CloudSyncComplete);
  // The dialog freezes the game while it shows, and keeping the local profile has to let time run
  // again.
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(CloudTest, YesReplacesTheProfileBeforeOkAndKeepsTheOldOneAsABackup) {
  int coins = TankPrefs::GetInt("coins"), kept = 0, used = 0;
  UseCloudCopy(coins + 500);
  Open(&kept, &used);
  ASSERT_TRUE(ui.Press(Path("CloudBackupPopup", "Main/Yes")));
  EXPECT_EQ(TankPrefs::GetInt("coins"), coins + 500) << "replaced before OK";
  // The old profile is written to this file when it is replaced. Only the file's existence is
  // checked, not what it holds.
  EXPECT_TRUE(engine::Files::Exists(CloudSync::kBeforeCloudFile));
  EXPECT_TRUE(ui.IsActive(Path("CloudBackupPopup", "Loaded/Text")));
  ASSERT_TRUE(ui.Press(Path("CloudBackupPopup", "Loaded/Ok")));
  // One call for the whole way through Yes and OK, so the two presses are not counted as two
  // answers.
  EXPECT_EQ(used, 1);
  EXPECT_FALSE(IsShown<CloudBackupPopup>());
  EXPECT_TRUE(CloudSync::CloudSyncComplete);
}

TEST_F(CloudTest, ADamagedCloudCopyIsRefusedAndTheLocalProfileStays) {
  int coins = TankPrefs::GetInt("coins"), kept = 0, used = 0;
  UseCloudCopy(0, /*damaged=*/true);
  Open(&kept, &used);
  ASSERT_TRUE(ui.Press(Path("CloudBackupPopup", "Main/Yes")));
  EXPECT_EQ(TankPrefs::GetInt("coins"), coins);
  // The last page holds a success text and a refusal text. Exactly one of them may show, so each
  // is checked.
  EXPECT_TRUE(ui.IsActive(Path("CloudBackupPopup", "Loaded/Refused")));
  EXPECT_FALSE(ui.IsActive(Path("CloudBackupPopup", "Loaded/Text")));
  ASSERT_TRUE(ui.Press(Path("CloudBackupPopup", "Loaded/Ok")));
  // The player pressed Yes, but nothing was taken over, so the caller must hear that the local
  // profile was kept.
  EXPECT_EQ(kept, 1) << "a refused copy goes on as a kept profile";
  EXPECT_EQ(used, 0);
}

TEST_F(CloudTest, InABattleTheGameStaysFrozenUntilOkEndsItIntoTheMainMenuWithItsMusic) {
  PlayAdventureFromTheMenu();
  int coins = TankPrefs::GetInt("coins"), kept = 0, used = 0;
  UseCloudCopy(coins + 500);
  auto* popup = MenuController::ShowMenu<CloudBackupPopup>();
  // The login's cloud action: the profile was restored while a battle ran.
  popup->Init("01/02/2026 10:00", [&kept] { ++kept; }, [&used] {
    // Runs when OK is pressed on the loaded page. Time is set going before the restored profile is
    // handled, which ends the battle.
    ++used;
    engine::Time::SetTimeScale(1);
    BackendManager::OnCloudProfileRestored(true);
  });
  game.RunFrames(1);
  // Taken after the first frame with the dialog up. At time scale 0 the following frames add
  // nothing, so the time can be compared exactly and not just nearly.
  const double frozenAt = engine::Time::time();
  game.RunFrames(30);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_EQ(engine::Time::time(), frozenAt) << "battle time stands still while the dialog shows";
  EXPECT_TRUE(TankGame::Running);

  ASSERT_TRUE(ui.Press(Path("CloudBackupPopup", "Main/Yes")));
  // The press has run frames of its own and changed the page, and neither may let battle time slip
  // on.
  EXPECT_EQ(engine::Time::time(), frozenAt) << "still frozen on the loaded page";
  ASSERT_TRUE(ui.Press(Path("CloudBackupPopup", "Loaded/Ok")));
  EXPECT_EQ(used, 1);
  EXPECT_EQ(kept, 0);
  EXPECT_FALSE(TankGame::Running);
  EXPECT_FALSE(IsShown<CloudBackupPopup>());
  EXPECT_FALSE(IsShown<GameMenu>());
  // Looks at where the fade is heading, not at the volume reached, since the fade has only just
  // begun.
  EXPECT_EQ(MusicManager::menuSource.fadeTo, MusicManager::instance.Get()->menuVolume) << "the menu music fades in";
  ASSERT_TRUE(game.RunUntil(InMainMenu, 600));
  // Read again once the main menu is reached: ending the battle must not write the old profile
  // over the restored one.
  EXPECT_EQ(TankPrefs::GetInt("coins"), coins + 500);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST(CloudCopyCheck, RefusesCopiesWithoutADateOrWithKeysOfTheWrongKind) {
  struct Case {
    const char* what;
    std::function<void(ProfileDictionary&)> change;
    bool refused;
  };
  // The first case changes nothing and has to pass. Without it, a check that refuses whatever it
  // is given would satisfy the other six, each of which breaks a single key.
  const Case cases[] = {
      {"sound", [](ProfileDictionary&) {}, false},
      {"no date", [](ProfileDictionary& d) { d.Remove("lastSaved"); }, true},
      {"date as a number", [](ProfileDictionary& d) { d.Set("lastSaved", ProfileValue::Int(20260102)); }, true},
      {"coins as text", [](ProfileDictionary& d) { d.Set("coins", ProfileValue::Text("9")); }, true},
      {"negative gems", [](ProfileDictionary& d) { d.Set("gems", ProfileValue::Int(-5)); }, true},
      {"name as number", [](ProfileDictionary& d) { d.Set("challengeName", ProfileValue::Int(3)); }, true},
      {"huge text", [](ProfileDictionary& d) { d.Set("note", ProfileValue::Text(std::string(70000, 'x'))); }, true},
  };
  for (const Case& c : cases) {
    ProfileDictionary d;
    d.Set("lastSaved", ProfileValue::Text("01/02/2026 10:00:00"));
    d.Set("coins", ProfileValue::Int(10));
    // Applied last, so that it can remove or overwrite a key of the sound copy built just above.
    c.change(d);
    // An empty problem text means that the copy is accepted. The same text is printed when a case
    // fails, to show what was objected to.
    EXPECT_EQ(!CloudSync::CloudCopyProblem(d).empty(), c.refused) << c.what << ": " << CloudSync::CloudCopyProblem(d);
  }
}

// ---- Views ---------------------------------------------------------------------------------

TEST_F(SettingsTest, ScreensInBothLanguagesAndSizes) {
  testing_support::ScreenViews view(game);
  // With a short id stored, the id line and its copy hint are part of the settings picture.
  engine::Prefs::SetString("shortId", "K7Q2M9XA");
  for (testing_support::ScreenSize size : {testing_support::ScreenSize{1280, 720}, {960, 540}, {960, 720}}) {
    for (const char* language : {"en", "de"}) {
      view.Use(size, language);
      OpenSettings();
      view.Shot("settings");
      // The popups are opened over the settings screen, which stays open until the end of the
      // pass, as it does for a player.
      MenuController::ShowMenu<LanguageMenuPopup>();
      view.Shot("language");
      MenuController::HideMenu<LanguageMenuPopup>();
      MenuController::ShowMenu<NameChangePopup>();
      view.Shot("name_change");
      MenuController::HideMenu<NameChangePopup>();
      // No name was refused here, so the notice is opened directly and given the masked name by
      // hand.
      if (auto* notice = MenuController::ShowMenu<NameNotAllowedPopup>()) notice->SetName("Big****Tank");
      view.Shot("name_not_allowed");
      MenuController::HideMenu<NameNotAllowedPopup>();
      MenuController::HideMenu<NameChangePopup>();
      auto* backup = MenuController::ShowMenu<CloudBackupPopup>();
      // The callbacks may be null because no button of the dialog is pressed in this test.
      backup->Init("01/02/2026 10:00", nullptr, nullptr);
      view.Shot("cloud_backup");
      MenuController::HideMenu<CloudBackupPopup>();
      auto* save = MenuController::ShowMenu<CloudSavePopup>();
      save->SetActiveCloudSavePopup("01/02/2026 09:00", "01/02/2026 10:00", nullptr, nullptr);
      view.Shot("cloud_save");
      // The two choices fit with room (16 px a side) within their buttons, German included.
      for (const char* choice : {"UseLocal", "UseCloud"}) {
        const std::string button = std::string("Menu/MenuCanvas/Container/CloudSavePopup/Panel/Choice/") + choice;
        // The term is put together from the node name: UseLocal has to show the term
        // CloudSaveUseLocal.
        testing_support::ScreenViews::ExpectFits(ui, button + "/Label", std::string("CloudSave") + choice);
        auto* label = ui.Find(button + "/Label")->GetComponent<engine::Text>();
        float need = engine::Fonts::Measure(label->font, label->bold, label->ResolvedFontSize(), label->text()).x;
        // A label 200 units wide needs a button of at least 232.
        EXPECT_GE(ui.Find(button)->GetComponent<engine::RectTransform>()->size().x - need, 32.0f) << choice;
      }
      MenuController::HideMenu<CloudSavePopup>();
      // Goes last, since it lies beneath the others, and is opened anew in the next size and
      // language.
      MenuController::HideMenu<SettingsMenu>();
      game.RunFrames(1);
    }
  }
}

}  // namespace
