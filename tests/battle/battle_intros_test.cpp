// The battle intros on the started game: the boss intro's timeline (time scale, fixed
// step, game audio and pause block at each checkpoint, the camera back at its own place
// and the battle's follow going on from where the intro left the view) and the arena
// intro's text slides.
#include "battle/bosses/boss_intro_settings.h"
#include "battle/waves/enemy.h"
#include "engine/ui/canvas.h"
#include "services/messages/arena_records.h"
#include "engine/scene/templates.h"
#include "tests/battle/hud_test_support.h"

namespace {

using hud_test::StartedBattle;

// Adds a helper that places a boss without waiting for the level to send one, so the intro can be
// raised at a moment and with a camera shot the test chooses.
class BattleIntros : public StartedBattle {
 protected:
  // A boss of the catalogue's first boss type at x, with one camera shot on itself.
  std::shared_ptr<Enemy> MakeBoss(float x, float zoom, float holdTime) {
    const Variables& vars = TankGame::variables();
    // rfind at position 0 matches only a prefix, so the search stops at the first enemy whose
    // prefab name begins with "boss".
    size_t type = 0;
    while (type < vars.enemies.size() && vars.enemies[type].prefab.rfind("boss", 0) != 0) ++type;
    // A function that returns a value cannot use the ASSERT macros, so a missing boss type is
    // reported here and at() then throws instead of reading past the end.
    EXPECT_LT(type, vars.enemies.size());
    const auto& settings = vars.enemies.at(type);
    float y = tankGame->GetGroundHeight(x, false) + 3;
    engine::GameObject* g = engine::Templates::Instantiate(settings.prefab, &tankGame->transform(), {x, y, 0}, 0);
    Vehicle* v = g ? g->GetComponentInChildren<Vehicle>() : nullptr;
    EXPECT_NE(v, nullptr);
    auto* intro = g->GetComponentInChildren<BossIntroSettings>(true);
    if (!intro) intro = g->AddComponent<BossIntroSettings>();
    // Replaces whatever shots the prefab brought, so the length of the intro follows from holdTime
    // and not from the prefab.
    intro->settings = {CameraZoomSettings{&v->transform(), zoom, holdTime}};
    // Only the settings and the vehicle are filled in. The caller has to destroy the vehicle's
    // object when done.
    auto boss = std::make_shared<Enemy>();
    boss->settings = settings;
    boss->vehicleContainer = v;
    return boss;
  }
};

// Records one sample per frame of the whole intro, checks the state at chosen times, and last
// checks that everything the intro took over is given back.
TEST_F(BattleIntros, TheBossIntroTimelineAndTheCameraItGivesBack) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  engine::Camera* camera = tankGame->ingameCameras.at(0).Get();
  // These are read before the event is raised, as the intro changes them and has to restore them.
  const float zoom = camera->orthographicSize;
  const float bgZoom = tankGame->backgroundCamera->orthographicSize;
  const float step = engine::Time::fixedDeltaTime();
  const engine::Vec3 home = camera->transform().localPosition();
  auto boss = MakeBoss(tankGame->playerTankContainer->transform().position().x + 25, zoom * 0.8f, 0.5f);
  engine::RoutineHandle intro = tankGame->StartRoutine(TankGame::OnBossIntro.Invoke(tankGame, boss.get()));
  ASSERT_TRUE(intro.IsRunning());

  struct Sample {
    double t;
    float scale, step, db, bgZoom;
    bool blocked, introCamera;
  };
  std::vector<Sample> samples;
  // Real time is used because the intro brings the time scale down to 0, where scaled time would
  // stop.
  const double start = engine::Time::unscaledTime();
  float smallestStep = step;
  // The cap of 1200 samples, 20 s at 60 frames a second, ends the loop if the intro hangs; the
  // assertion after it then fails.
  while (intro.IsRunning() && samples.size() < 1200) {
    game.RunFrames(1);
    smallestStep = std::min(smallestStep, engine::Time::fixedDeltaTime());
    samples.push_back({engine::Time::unscaledTime() - start, engine::Time::timeScale(), engine::Time::fixedDeltaTime(),
                       GameAudioDb(), tankGame->backgroundCamera->orthographicSize, hud->pauseBlocked,
                       tankGame->arenaIntroCamera});
  }
  ASSERT_FALSE(intro.IsRunning());
  // Gives the first sample at or after t, or the last one when t lies beyond the recording. There
  // is at least one sample, since the intro was running when the loop began.
  auto at = [&](double t) {
    for (const Sample& s : samples)
      if (s.t >= t) return s;
    return samples.back();
  };
  struct Checkpoint {
    const char* name;
    double t;
    float scaleMin, scaleMax;
    float db;
    bool blocked, introCamera;
  };
  // 1.5 s lead, 0.5 s move, 0.5 s hold, 0.5 s slide + 1 s frozen, 0.5 s ramp, 0.5 s name
  // back, 0.25 s zoom back, 0.25 s wait: 5.5 s of real time.
  const Checkpoint checkpoints[] = {
      {"lead", 0.7, 1, 1, 0, true, false},
      {"move", 1.75, 1, 1, -80, true, true},
      {"hold", 2.3, 0.5f, 0.95f, -80, true, true},
      {"frozen", 3.2, 0, 0, -80, true, true},
      {"ramp", 4.25, 0.01f, 0.49f, -80, true, true},
      {"name back", 4.75, 0.5f, 0.5f, -80, true, true},
      {"zoom back", 5.1, 1, 1, 0, true, false},
  };
  // Each time lies inside its phase, not on an edge: the ramp runs from 4.0 to 4.5 s, so at 4.25 s
  // the scale must be between 0 and 0.5.
  for (const Checkpoint& c : checkpoints) {
    Sample s = at(c.t);
    EXPECT_GE(s.scale, c.scaleMin - 1e-4f) << c.name;
    EXPECT_LE(s.scale, c.scaleMax + 1e-4f) << c.name;
    // The fixed step shrinks with the time scale, so at 0.5 it is half the normal step. The
    // tolerance leaves room for its lower limit; at scale 0 the product would be 0, below that
    // limit, so the check is skipped.
    if (s.scale > 0) { EXPECT_NEAR(s.step, step * s.scale, step * 0.05f + engine::Time::kMinFixedDeltaTime) << c.name; }
    EXPECT_EQ(s.db, c.db) << c.name;
    EXPECT_EQ(s.blocked, c.blocked) << c.name;
    EXPECT_EQ(s.introCamera, c.introCamera) << c.name;
  }
  // 2.1 s lies in the hold, just after the move has ended at 2.0 s.
  EXPECT_NEAR(at(2.1).bgZoom, bgZoom * 0.5f, bgZoom * 0.05f) << "the background camera halves during the shot";
  EXPECT_NEAR(samples.back().t, 5.5, 0.1) << "the whole intro";
  EXPECT_GE(smallestStep, engine::Time::kMinFixedDeltaTime);

  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), step);
  EXPECT_EQ(GameAudioDb(), 0);
  EXPECT_FALSE(hud->pauseBlocked);
  EXPECT_FLOAT_EQ(camera->orthographicSize, zoom);
  EXPECT_FLOAT_EQ(tankGame->backgroundCamera->orthographicSize, bgZoom);
  engine::Vec3 now = camera->transform().localPosition();
  EXPECT_NEAR(now.x, home.x, 1e-4f) << "the camera is back at its own place";
  EXPECT_NEAR(now.y, home.y, 1e-4f);
  EXPECT_TRUE(hud->otherThanBossContainer->activeSelf());
  EXPECT_TRUE(hud->bossContainer->activeSelf());
  // A tank may have no follow point of its own; the camera then follows the tank itself.
  EXPECT_EQ(tankGame->cameraFollowTransform.Get(), tankGame->playerTankContainer->cameraFollowTransform
                                                       ? tankGame->playerTankContainer->cameraFollowTransform.Get()
                                                       : &tankGame->playerTankContainer->transform());
  EXPECT_NEAR(hud->bossName->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition().x,
              hud->BossNameOriginalPosition.x, 1e-3f);
  engine::Destroy(&boss->vehicleContainer->gameObject());
}

TEST_F(BattleIntros, TheTextSlidesLastTwiceTheirStaggerAndRestAndShowNamesAsPlainText) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  struct Case {
    std::vector<std::string> names;
    double seconds;
  };
  // A second name adds 0.8 s: its stagger of 0.4 s counts once on the way in and once on the way
  // out, so 2.0 s becomes 2.8 s. The tags in the first name must appear as typed and not colour
  // the text.
  const Case cases[] = {{{"<color=red>Ann</color>"}, 2.0}, {{"Bo", "Cy"}, 2.8}};
  for (const Case& c : cases) {
    engine::RoutineHandle slide = hud->StartRoutine(hud->AnimateTextRoutine(c.names, hud->arenaOpponentNames));
    game.RunFrames(40);
    EXPECT_TRUE(hud->arenaOpponentNames[0]->gameObject().activeSelf());
    EXPECT_EQ(hud->arenaOpponentNames[0]->text(), c.names[0]);
    EXPECT_FALSE(hud->arenaOpponentNames[0]->richText);
    // Starts at 40 because the frames already run belong to the slide's length.
    int frames = 40;
    while (slide.IsRunning() && frames < 600) {
      game.RunFrames(1);
      ++frames;
    }
    EXPECT_NEAR(frames / 60.0, c.seconds, 0.05) << c.names.size() << " names";
    game.RunFrames(10);  // the last slide-out ends with the routine
    for (size_t i = 0; i < c.names.size(); ++i)
      EXPECT_FALSE(hud->arenaOpponentNames[i]->gameObject().activeSelf()) << "slid out";
  }
}

}  // namespace

namespace {

class ArenaIntro : public hud_test::StartedBattle {
 protected:
  // The match data and the name filter are static and would otherwise reach whichever test runs
  // next, so they are cleared before the base class takes the battle down.
  void TearDown() override {
    PlayerDataManager::ArenaMatchData = nullptr;
    PlayerDataManager::ArenaMultiMatchData = nullptr;
    Challenge::NameMask = nullptr;
    StartedBattle::TearDown();
  }
};

TEST_F(ArenaIntro, LastsItsSlidesAndPansAndShowsTheFilteredNamesAndRatings) {
  struct Case {
    GameMode mode;
    double seconds;
    bool ratingsShown;
  };
  // 2v2 lasts 1.6 s longer, as much as two slides gain from a second name at 0.8 s each. Of the
  // three, the event mode is the one without ratings.
  const Case cases[] = {{GameMode::Arena, 4.5, true}, {GameMode::Event, 4.5, false}, {GameMode::Arena2v2, 6.1, true}};
  for (const Case& c : cases) {
    const std::string name(EnumName(c.mode));
    // Later cases restart the game so that they do not begin with the HUD as the last intro left
    // it; the first has a new game already.
    if (&c != &cases[0]) game.Restart();
    ASSERT_NO_FATAL_FAILURE(Begin(c.mode));
    // The filter changes a single name, so the masked text proves that the name went through it.
    Challenge::NameMask = [](const std::string& n) { return n == "badword" ? std::string("*******") : n; };
    auto one = std::make_shared<ArenaMatchData>();
    one->arenaPayload.name = "badword";
    one->arenaPayload.rating = 420;
    // With actualRating at 0 the HUD falls back to rating, hence the 420 expected below.
    one->arenaPayload.actualRating = 0;
    PlayerDataManager::ArenaMatchData = one;
    auto many = std::make_shared<ArenaMultiMatchData>();
    // The first of the three is the teammate, so in 2v2 the masked second entry is the one
    // expected as the first opponent.
    many->arenaPayload.resize(3);
    many->arenaPayload[0].name = "Ally";
    many->arenaPayload[1].name = "badword";
    many->arenaPayload[2].name = "Third";
    PlayerDataManager::ArenaMultiMatchData = many;

    engine::RoutineHandle intro = tankGame->StartRoutine(TankGame::OnArenaIntro.Invoke(tankGame));
    EXPECT_TRUE(hud->pauseBlocked) << name;
    // The arena container stays invisible during the intro and is back at full alpha once the
    // routine ends.
    EXPECT_EQ(hud->arenaContainer->GetComponent<engine::CanvasGroup>()->alpha, 0) << name;
    game.RunFrames(60);
    EXPECT_EQ(hud->arenaOpponentNames[0]->text(), "*******") << name << ": through the name filter";
    int frames = 60;
    while (intro.IsRunning() && frames < 900) {
      game.RunFrames(1);
      ++frames;
    }
    EXPECT_NEAR(frames / 60.0, c.seconds, 0.15) << name;
    EXPECT_EQ(hud->arenaContainer->GetComponent<engine::CanvasGroup>()->alpha, 1) << name;
    EXPECT_TRUE(hud->otherThanBossContainer->activeSelf()) << name;
    EXPECT_TRUE(hud->pauseBlocked) << name << ": stays blocked for the match";
    // The opponent's card is the second of the one-on-one pair, which 2v2 does not use.
    if (c.mode != GameMode::Arena2v2) {
      ArenaPlayerHUD* theirs = hud->arenaPlayerHUDs[1].Get();
      EXPECT_EQ(theirs->ratingText->gameObject().activeSelf(), c.ratingsShown) << name;
      if (c.ratingsShown) { EXPECT_EQ(theirs->ratingText->text(), "420") << name << ": rating when actualRating is 0"; }
    }
  }
}

}  // namespace
