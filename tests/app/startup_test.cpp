// Start-up: the start scene brings the managers up and the profile loads first.
#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "core/startup/globals.h"
#include "app/main_manager.h"
#include "core/startup/version_manager.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/storage/filesystem.h"
#include "menus/popups/whats_new_popup.h"
#include "services/backend/backend_manager.h"
#include "tests/support/expect_problem.h"
#include "tests/support/fake_game_server.h"
#include "tests/support/harness.h"

using testing_support::TestGame;

namespace {

// Plain globals, because the probe is created inside a completion callback and the test reads its
// findings only after the frames have run.
int g_probeStarts = 0;
bool g_initializedAtFirstStart = false;
bool g_appJustStartedAtFirstStart = false;
// Takes a snapshot in its own Start, so the test learns what was true at that moment. Reading the
// same flags after the frames would be too late: AppJustStarted is cleared soon afterwards on a
// first run.
struct Probe : engine::Component {
  void Start() override {
    ++g_probeStarts;
    g_initializedAtFirstStart = TankPrefs::IsInitialized;
    g_appJustStartedAtFirstStart = PlayerDataManager::AppJustStarted;
  }
};

TEST(Startup, TheProfileIsLoadedBeforeAnyFirstFrame) {
  // A probe made the moment the start scene exists starts with the scene's own objects,
  // in their first frame: the save store must have loaded while the scene was built.
  TestGame game;
  // The globals outlive a test, so values left by an earlier run in the same process must not
  // count as this run's.
  g_probeStarts = 0;
  g_initializedAtFirstStart = false;
  engine::AsyncOperation start;
  ASSERT_TRUE(app::StartGame(game.engine(), nullptr, &start));
  // The callback runs when the start operation completes, which is the earliest moment a component
  // can join the start scene's objects. Creating the probe before or after that would test a
  // different frame.
  start.OnCompleted([] { engine::GameObject::Create("probe")->AddComponent<Probe>(); });
  game.RunFrames(3);
  ASSERT_TRUE(start.succeeded());
  // Exactly one start is required before the flags are looked at: with none, they would still hold
  // their reset values and say nothing about the loading order.
  ASSERT_EQ(g_probeStarts, 1);
  EXPECT_TRUE(g_initializedAtFirstStart);
  ASSERT_TRUE(MainManager::instance);
  EXPECT_TRUE(BackendManager::instance);
  EXPECT_TRUE(PlayerDataManager::instance);
  EXPECT_TRUE(g_appJustStartedAtFirstStart) << "(a first run's start-up load clears it soon after)";
  // The manager must sit in the engine's persistent scene, not in the start scene that brought it
  // up.
  EXPECT_EQ(MainManager::instance->gameObject().scene(), &game.engine().scenes().persistentScene());
  EXPECT_TRUE(engine::Files::Exists(TankPrefs::SavePathAlt)) << "a first start writes its converted profile";
}

// The first run stores 321 coins and saves, then the game restarts and goes through the whole
// start again. Reading 321 afterwards shows that the second start took up the existing save
// instead of writing a new profile over it.
TEST(Startup, ASecondRunLoadsTheFirstRunsSave) {
  TestGame game;
  app::StartGame(game.engine());
  game.RunFrames(2);
  TankPrefs::SetInt("coins", 321);
  TankPrefs::Save();
  game.Restart();
  app::StartGame(game.engine());
  game.RunFrames(2);
  EXPECT_EQ(TankPrefs::GetInt("coins"), 321);
  EXPECT_TRUE(TankPrefs::LocalLoadSucceeded);
}

// Two pause and resume rounds differ only in AppJustStarted. With the flag set, the resume sends
// nothing; with it cleared, the resume sends exactly one fetchEventStatus request.
TEST(Startup, ResumeAfterTheFirstRunAsksForTheEventStatus) {
  TestGame game;
  testing_support::FakeGameServer server;
  app::StartGame(game.engine());
  server.Attach();
  game.RunFrames(2);
  // Pumps the replies before counting, so that requests still on their way are included. Counting
  // straight after the resume could miss them.
  auto statusRequests = [&] {
    testing_support::PumpReplies(game, server);
    return server.Count("fetchEventStatus");
  };
  // The start itself may already have asked for the status, so the expectations compare with this
  // count and not with zero.
  int before = statusRequests();
  PlayerDataManager::AppJustStarted = true;  // as before the start-up load ends
  game.engine().SetApplicationPaused(true);
  game.engine().SetApplicationPaused(false);
  EXPECT_EQ(statusRequests(), before) << "a returning player's resume stops early";
  PlayerDataManager::AppJustStarted = false;
  game.engine().SetApplicationPaused(true);
  game.engine().SetApplicationPaused(false);
  EXPECT_EQ(statusRequests(), before + 1);
  // The server host is static state; it is emptied so that later tests do not inherit the fake
  // server's address.
  Globals::SetServerHost("");
  EXPECT_EQ(Globals::StoreLink.rfind("https://", 0), 0u);
  EXPECT_EQ(Globals::PrivacyPolicyLink.rfind("https://", 0), 0u);
  EXPECT_NE(Globals::SupportEmail.find('@'), std::string::npos);
}

// Works on the save store alone, without StartGame. A stored version of 1 stays 1 after Process,
// and the save file must exist all the same. The popup part then shows that a request is needed,
// and that one request gives one showing.
TEST(Startup, VersionAndWhatsNew) {
  TestGame game;
  TankPrefs::Initialize();
  TankPrefs::SetInt("version", 1);
  auto alt = engine::Files::LastWriteTimeMs(TankPrefs::SavePath);
  VersionManager::Process();
  EXPECT_EQ(VersionManager::GetVersion(), 1);
  EXPECT_TRUE(engine::Files::Exists(TankPrefs::SavePath)) << "saves even when unchanged";
  (void)alt;
  // A static counter, set to zero so that showings from earlier tests are not counted.
  WhatsNewPopup::timesShown = 0;
  WhatsNewPopup::ShowWhatsNew();
  EXPECT_EQ(WhatsNewPopup::timesShown, 0);
  VersionManager::showWhatsNew = true;
  // Called twice on purpose: the second call must not show the popup again, so the count stays at
  // 1.
  WhatsNewPopup::ShowWhatsNew();
  WhatsNewPopup::ShowWhatsNew();
  EXPECT_EQ(WhatsNewPopup::timesShown, 1);
}

// Problems in other content files are passed over here; only those of the settings file fail the
// test.
TEST(Startup, ShippedSettingsLoadAndChooseTheGamesOwnServer) {
  TestGame game;
  for (auto& p : game.content().problems())
    if (p.file == Globals::kSettingsFile) ADD_FAILURE() << p.ToString();
  Globals::Load();
  EXPECT_TRUE(Globals::UsesEmbeddedServer()) << "a fresh machine plays against the game's own server";
  EXPECT_EQ(Globals::ServerAddress, "") << "no address until that server has started";
  // The host is given with a trailing slash, and the address must still have a single slash before
  // api.
  Globals::SetServerHost("http://127.0.0.1:40123/");
  EXPECT_EQ(Globals::ServerAddress, "http://127.0.0.1:40123/api/krv/");
  Globals::SetServerHost("");
}

// Every text carries one fault, and the problem must name the key that has it. StartGame is not
// called, since building the game over the overlay is enough to have the settings checked.
TEST(Startup, SettingsProblemsNameTheKey) {
  // The two entries a settings file cannot do without. Cases about another key include them, so
  // that a missing or malformed scramble string is not reported as well.
  const std::string scramble = R"("LocalSaveXORKey": "kemubc_rdlsbqgbcnnchcrnb_sdhuusbssmb",
                                  "LocalSaveXORSalt": "hbrejnerdsjr_vfdssugldrwcsbtgpvrnykos")";
  struct Case {
    std::string text;
    const char* path;
    const char* message;
  } cases[] = {
      {"{" + scramble + R"(, "serverHots": "http://127.0.0.1:1"})", "/serverHots", "unknown key"},
      {R"({"LocalSaveXORKey": "kemubc_rdlsbqgbcnnchcrnb_sdhuusbssmb"})", "/LocalSaveXORSalt", "missing field"},
      {"{" + scramble + R"(, "serverHost": "ftp://127.0.0.1"})", "/serverHost", "http:// or https://"},
      {R"({"LocalSaveXORKey": "short", "LocalSaveXORSalt": "hbrejnerdsjr_vfdssugldrwcsbtgpvrnykos"})",
       "/LocalSaveXORKey", "36 lower-case letters"},
      {"{" + scramble + R"(, "networkTimeHost": 5})", "/networkTimeHost", "expected a text"},
      // What the system's opener gets: web pages and a plain mail address only.
      {"{" + scramble + R"(, "storeLink": "file:///etc/passwd"})", "/storeLink", "http:// or https://"},
      {"{" + scramble + R"(, "privacyPolicyLink": "https://a.example/x y"})", "/privacyPolicyLink",
       "http:// or https://"},
      {"{" + scramble + R"(, "supportEmail": "help@a.example?cc=x@b.example"})", "/supportEmail", "mail address"},
      {"{" + scramble + R"(, "supportEmail": "no-at-sign"})", "/supportEmail", "mail address"},
  };
  for (const Case& c : cases) {
    testing_support::TempDir overlay;
    overlay.Write("settings.json", c.text);
    TestGame game({.contentOverlay = overlay.path()});
    testing_support::ExpectProblem("settings.json", c.path, c.message);
  }
}

}  // namespace
