// The top bar's counters, and the shared menu operations: delays, flags, profile
// pictures and the VIP colour effect.
#include "tests/core/menu_test_support.h"

#include <httplib.h>

#include <cmath>
#include <thread>

#include "core/currency/animated_currency_controller.h"
#include "core/player/player_data_manager.h"
#include "engine/core/time.h"
#include "engine/render/image.h"
#include "engine/ui/graphic.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "services/backend/backend_manager.h"
#include "tests/core/catalogue_test_support.h"
#include "tests/support/logged_errors.h"

using namespace menu_test;

namespace {

// Adds a loaded catalogue to the menu scene and makes it the shared Variables, since the chest
// counts depend on the points it sets.
class MenuUtilitiesTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // The patch is an empty object, so the catalogue is loaded without changes.
    auto problems = catalogue_test::LoadPatched(nlohmann::json::object(), catalogue);
    ASSERT_TRUE(problems.empty()) << catalogue_test::Describe(problems);
    // The shared instance is a copy: changing the catalogue member afterwards would not reach the
    // code under test.
    Variables::SetInstance(std::make_shared<Variables>(catalogue));
  }
  void TearDown() override {
    // The shared instance is static and would otherwise still be set when the next test starts.
    Variables::SetInstance(nullptr);
    MenuTest::TearDown();
  }
  engine::UiImage* NewImage(bool active) {
    engine::GameObject* g = engine::GameObject::Create("Picture");
    g->AddComponent<engine::RectTransform>();
    g->SetActive(active);
    return g->AddComponent<engine::UiImage>();
  }
  // Runs frames until the request settles (the server answers in real time).
  void RunUntilDone(const std::function<bool()>& done) {
    // Gives up after 2000 rounds of at least 2 ms each, so after 4 seconds or more. It reports
    // nothing itself, so a caller has to check the outcome.
    for (int i = 0; i < 2000 && !done(); ++i) {
      game.RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  Variables catalogue;
};

// Gets encoded bytes by saving a 4 by 4 picture to the temporary folder and reading the file back.
// The checks use EXPECT because an ASSERT cannot stand in a function that returns a value.
std::string PngBytes() {
  engine::Image img(4, 4, engine::PackRGBA(255, 0, 0, 255));
  std::string path = ::testing::TempDir() + "/menu_picture.png";
  EXPECT_TRUE(img.SavePng(path));
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST_F(MenuUtilitiesTest, TopBarCountsCoinsGemsAndWholeChestBars) {
  PlayerDataManager::AddCoins(120);
  PlayerDataManager::AddGems(7);
  int pvp = Variables::instance().GetChestPointsNeeded(ChestProgressionType::Pvp);
  int adventure = Variables::instance().GetChestPointsNeeded(ChestProgressionType::Adventure);
  ASSERT_GT(pvp, 0);
  // This is two whole bars and one point over, and the next line adds exactly one bar, so the
  // counter must show 2 + 1 = 3; the odd point is dropped.
  PlayerDataManager::SetChestProgress(ChestProgressionType::Pvp, 2 * pvp + 1);
  PlayerDataManager::SetChestProgress(ChestProgressionType::Adventure, adventure);
  MenuController::UpdateTopMenu();
  MenuController& c = *MenuController::instance;
  EXPECT_EQ(c.topTotalCoinsText->GetComponent<engine::Text>()->text(), "120");
  EXPECT_EQ(c.topTotalGemsText->GetComponent<engine::Text>()->text(), "7");
  EXPECT_EQ(c.topTotalChestsText->currentCount, 3);

  // A top that shows chests without currencies leaves the chest counter as it was.
  PlayerDataManager::SetChestProgress(ChestProgressionType::Adventure, 0);
  MenuSettings chestsOnly;
  chestsOnly.showTopChests = true;
  Add<A>("A", chestsOnly);
  MenuController::ShowMenu<A>();
  EXPECT_TRUE(c.topTotalChestsContainer->activeSelf());
  // The stored progress is now worth only two chests, so a counter that had been refreshed would
  // read 2.
  EXPECT_EQ(c.topTotalChestsText->currentCount, 3);

  // Two full-to-the-limit bars count their whole bars, and the sum does not overflow.
  PlayerDataManager::SetChestProgress(ChestProgressionType::Pvp, INT_MAX);
  PlayerDataManager::SetChestProgress(ChestProgressionType::Adventure, INT_MAX);
  // The expected total is worked out in double, each bar rounded down before it is added, so that
  // the test's own sum cannot overflow either.
  double whole = 0;
  for (ChestProgressionType t : {ChestProgressionType::Pvp, ChestProgressionType::Adventure})
    whole += std::floor(static_cast<double>(INT_MAX) / Variables::instance().GetChestPointsNeeded(t));
  ASSERT_GT(whole, 0);
  // The tolerance is one millionth of the total plus one chest: for a total of 1000000 the count
  // may be off by 2.
  EXPECT_NEAR(MenuController::ReadyChestCount(), whole, whole * 1e-6 + 1) << "a huge bar never overflows the count";
}

TEST_F(MenuUtilitiesTest, HiddenCurrenciesTakeTheirPillsWithThem) {
  MenuController& c = *MenuController::instance;
  // The pill is the image on the counter's parent object. The two counters reach this lambda
  // through an auto parameter, which is why the call to GetComponent needs the template keyword.
  auto pill = [](const auto& counter) {
    return counter->transform().parent()->gameObject().template GetComponent<engine::UiImage>();
  };
  ASSERT_NE(pill(c.topTotalCoinsText), nullptr);
  ASSERT_NE(pill(c.topTotalGemsText), nullptr);
  // Going off, on and off again covers the change in both directions, so a pill that is hidden but
  // never brought back would be caught.
  for (bool shown : {false, true, false}) {
    MenuController::SetTopMenu(shown, shown, false, false, false, false);
    EXPECT_EQ(c.topTotalCoinsText->gameObject().activeSelf(), shown);
    // The counter is switched off as an object, but the pill only as a component, so the two are
    // read in different ways.
    EXPECT_EQ(pill(c.topTotalCoinsText)->enabled(), shown) << "coin pill, currencies shown " << shown;
    EXPECT_EQ(pill(c.topTotalGemsText)->enabled(), shown) << "gem pill, currencies shown " << shown;
  }
}

TEST_F(MenuUtilitiesTest, AnUnknownChestBarCountsNoChests) {
  Variables::SetInstance(std::make_shared<Variables>());  // a catalogue that needs no points
  PlayerDataManager::SetChestProgress(ChestProgressionType::Pvp, 50);
  // The points needed are the divisor of the count. With none needed, 50 stored points must give 0
  // chests instead of a division by zero.
  EXPECT_EQ(MenuController::ReadyChestCount(), 0);
}

TEST_F(MenuUtilitiesTest, DelayWaitsGameTime) {
  int ran = 0;
  engine::Time::SetTimeScale(0);
  MenuController::Delay(2, [&] { ++ran; });
  // Three seconds is longer than the whole delay, so a delay that used real time would have run by
  // now.
  game.RunSeconds(3);
  EXPECT_EQ(ran, 0) << "a frozen time scale holds the delay";
  engine::Time::SetTimeScale(1);
  // None of the frozen time counts: 1.9 seconds is still short of 2, and the further 0.2 brings
  // the total to 2.1.
  game.RunSeconds(1.9);
  EXPECT_EQ(ran, 0);
  game.RunSeconds(0.2);
  EXPECT_EQ(ran, 1);
}

TEST_F(MenuUtilitiesTest, CountryFlagsFallBackToTheUnknownFlag) {
  FlagData& data = MenuController::instance->flagData;
  auto first = std::make_shared<engine::Sprite>();
  first->name = "first";
  // The table is cut down to two entries, one of them without a sprite, so a code can fail by
  // having no entry or by having an empty one.
  data.flags = {{"AF", first}, {"AX", nullptr}};
  engine::UiImage* image = NewImage(true);
  struct Case {
    const char* code;
    bool known;
  };
  // Besides the known code, the cases are an empty code, a code that is no country, a lower-case
  // one, the entry without a sprite, and two real codes that this short table lacks.
  for (const Case& k : {Case{"AF", true}, Case{"", false}, Case{"XX", false}, Case{"af", false},
                        Case{"AX", false}, Case{"AD", false}, Case{"ZW", false}}) {
    // The same image serves each case. The first gives it a real flag, so the next one passes only
    // if the unknown flag is actively put in its place.
    MenuController::SetCountryFlag(k.code, image);
    EXPECT_EQ(image->sprite(), k.known ? first : data.unknownFlag) << "code '" << k.code << "'";
  }
}

TEST(FlagTable, TheFlagsFollowTheCountryCodeOrder) {
  // Entry i of the table is the flag of CountryCode i: a table in another order (here
  // by code, AD before AX) is a problem of the file that holds it.
  testing_support::TempDir dir;
  dir.Write("ui/flag_order.json", R"({"root": {"name": "Flags", "components": [{"type": "Canvas"},
    {"type": "MenuController", "flagData": {"unknownFlag": "menu_flag_unknown", "flags": [
      {"name": "AF", "sprite": "menu_flag_unknown"}, {"name": "AD", "sprite": "menu_flag_unknown"}]}}]}})");
  // The folder is declared before the game and so is destroyed after it, which keeps the overlay
  // files in place for as long as the game exists.
  testing_support::TestGame game({.contentOverlay = dir.path()});
  // The path counts components from zero, so 1 is the MenuController that follows the Canvas.
  testing_support::ExpectLoggedError("ui/flag_order.json:/root/components/1/flagData");
  std::vector<engine::ContentProblem> problems;
  engine::Log::SetStderr(false);
  // A table in the wrong order makes the whole load return null, with the reason in problems.
  EXPECT_EQ(engine::UiScreens::Load("flag_order", nullptr, &problems), nullptr);
  engine::Log::SetStderr(true);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].message, "flags/1: expected the flag of 'AX' here (the flags follow the CountryCode order), "
                                 "found 'AD'");
}

TEST_F(MenuUtilitiesTest, ProfilePictureDownloadsByEscapedIdAndKeepsThePictureOnFailure) {
  httplib::Server server;
  std::string png = PngBytes();
  std::string askedPath;
  // The route is matched against the decoded path, while target holds the request as it was sent.
  // Only target can show how the id was escaped.
  server.Get(R"(/(.+)/picture)", [&](const httplib::Request& req, httplib::Response& res) {
    askedPath = req.target;
    if (req.matches[1] == "missing") res.status = 404;
    else res.set_content(png, "image/png");
  });
  server.set_keep_alive_max_count(1);  // no idle connection holds the stop
  // Binding comes before the serving thread starts, because the chosen port has to be known to
  // build the address.
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  MenuController::instance->profilePictureAddress = "http://127.0.0.1:" + std::to_string(port) + "/";

  engine::UiImage* empty = NewImage(false);
  // No frame is run before the checks: with an empty id the default picture is in place as soon as
  // the routine has been started.
  MenuController::instance->StartRoutine(MenuController::SetFacebookProfilePhoto("", empty));
  EXPECT_EQ(empty->sprite(), MenuController::instance->defaultProfilePicture);
  EXPECT_FALSE(empty->gameObject().activeSelf()) << "the default picture does not activate the image";

  engine::UiImage* failed = NewImage(false);
  auto before = failed->sprite();
  auto run = MenuController::instance->StartRoutine(MenuController::SetFacebookProfilePhoto("missing", failed));
  RunUntilDone([&] { return !run.IsRunning(); });
  EXPECT_FALSE(run.IsRunning());
  // After the 404 the image keeps the sprite it had and stays inactive, so a failed download
  // changes nothing on screen.
  EXPECT_EQ(failed->sprite(), before);
  EXPECT_FALSE(failed->gameObject().activeSelf());

  engine::UiImage* ok = NewImage(false);
  run = MenuController::instance->StartRoutine(MenuController::SetFacebookProfilePhoto("a b/c", ok));
  RunUntilDone([&] { return !run.IsRunning(); });
  // The space becomes %20 and the slash %2F. Left as it is, the slash would split the id into two
  // path segments.
  EXPECT_EQ(askedPath, "/a%20b%2Fc/picture?type=square");
  ASSERT_TRUE(ok->sprite());
  // The width of 4 is that of the served picture, so the sprite really comes from the download. A
  // successful download also activates the image.
  EXPECT_EQ(ok->sprite()->texture->width(), 4);
  EXPECT_TRUE(ok->gameObject().activeSelf());

  server.stop();
  // The stop makes the listening call return, so the join can finish. A std::thread destroyed
  // before it is joined would end the program.
  serving.join();
}

TEST_F(MenuUtilitiesTest, VipGradientRunsTwoOneSecondPhases) {
  engine::GameObject* g = engine::GameObject::Create("Vip", &MenuController::instance->transform());
  g->AddComponent<engine::RectTransform>();
  engine::Text* text = g->AddComponent<engine::Text>();
  // Switched on so that the test can see the effect turn it off. The gradient flag is set within
  // the call itself, but autoSize is checked only after a frame.
  text->autoSize = true;
  MenuController::AnimateVipGradient(text, MenuController::instance.Get());
  EXPECT_TRUE(text->useCornerGradient);
  game.RunFrames(1);
  EXPECT_FALSE(text->autoSize);
  const engine::Color orange{1, 141.0f / 255, 39.0f / 255, 1}, yellow{1, 1, 141.0f / 255, 1}, white{1, 1, 1, 1};
  EXPECT_EQ(text->cornerTopLeft, orange) << "phase A at x = 0";
  EXPECT_EQ(text->cornerTopRight, yellow);
  EXPECT_EQ(text->cornerBottomLeft, white);
  EXPECT_EQ(text->cornerBottomRight, orange);

  game.RunSeconds(1.0);  // the end of phase A and start of phase B: white, orange, orange, white
  // Colours are compared with a tolerance of 0.02, because a frame need not land exactly on the
  // phase boundary. Alpha is not compared.
  auto near = [](engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
  };
  EXPECT_TRUE(near(text->cornerTopLeft, white));
  EXPECT_TRUE(near(text->cornerTopRight, orange));
  EXPECT_TRUE(near(text->cornerBottomLeft, orange));
  EXPECT_TRUE(near(text->cornerBottomRight, white));
  game.RunSeconds(0.5);
  // In phase B this corner goes from orange to yellow. Half way, green is (141 + 255) / 2 = 198
  // and blue is (39 + 141) / 2 = 90, both out of 255.
  EXPECT_TRUE(near(text->cornerBottomLeft, engine::Color::Lerp(orange, yellow, 0.5f))) << "phase B half way";

  // The effect was started with the controller as its second argument, and the controller outlives
  // the label, so the frames after this check that it copes with the label being gone.
  engine::Destroy(g);
  game.RunFrames(2);  // the effect ends with its label
}

TEST_F(MenuUtilitiesTest, ACloudRestoreOutsideABattleRefreshesTheTopBar) {
  MenuController& c = *MenuController::instance;
  // Adding coins does not touch the bar's text, so the text shows whether the restore refreshed
  // it.
  PlayerDataManager::AddCoins(45);
  BackendManager::OnCloudProfileRestored(true);
  EXPECT_NE(c.topTotalCoinsText->GetComponent<engine::Text>()->text(), "45") << "a battle reloads instead";
  BackendManager::OnCloudProfileRestored(false);
  EXPECT_EQ(c.topTotalCoinsText->GetComponent<engine::Text>()->text(), "45");
}
