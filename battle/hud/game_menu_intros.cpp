// The battle HUD's two cinematics and their text slides.
//
// Boss intro: slow motion while the camera visits the boss's camera shots, a freeze while
// the boss's name slides in, then everything returns. The intro moves the first in-game
// camera's own position while the camera follow (which moves the camera container)
// stands still; when it lets go it hands the displacement to the container and puts the
// camera back at its own place, so the view neither jumps nor stays displaced. It never
// lets the fixed physics step fall below the engine's floor, and a battle that ends
// during the intro gets its time scale, step and game audio back.
//
// Arena intro: the camera starts on the first opponent, the opponents' names slide
// through, the camera pans to the player while the names of the player's side slide
// through, and the arena layout fades in.
#include <algorithm>

#include "battle/bosses/boss_intro_settings.h"
#include "battle/camera/camera_zoom_settings.h"
#include "battle/controller/tank_game.h"
#include "battle/hud/game_menu.h"
#include "battle/hud/hud_curves.h"
#include "battle/hud/hud_widgets.h"
#include "battle/waves/enemy.h"
#include "core/audio/audio_manager.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "engine/core/time.h"
#include "engine/i18n/localization.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "services/messages/arena_records.h"
#include "services/platform/platform_manager.h"
#include "vehicles/tank_container.h"

namespace {

constexpr float kMovePhase = 0.5f;
constexpr float kSlide = 0.5f;
constexpr float kNamePause = 1;
constexpr float kZoomBack = 0.25f;
constexpr float kBossLead = 1.5f;
// The boss intro sets the game audio to this level, and the release sets it back to 0.
constexpr float kSilentDb = -80;
constexpr float kArenaSmooth = 0.5f;
// Stagger and rest together make 1 second, the length of one slide in AnimateTextIn and
// AnimateTextOut. That is why the slide-out starts only when the last slide-in has had its time;
// shortening either value makes the two overlap on the same text.
constexpr float kSlideStagger = 0.4f;
constexpr float kSlideRest = 0.6f;

using hud_widgets::RectOf;
using hud_widgets::SetShown;

// Never below 1, so the slides keep a non-zero distance to travel even when the screen reports no
// width.
float ScreenWidth() { return static_cast<float>(std::max(1, engine::Screen::width())); }

// The floor matters most in step 6 of the boss intro, where the interpolation starts from a step
// of 0.
void SetStep(float step) { engine::Time::SetFixedDeltaTime(std::max(engine::Time::kMinFixedDeltaTime, step)); }

// Puts the time scale, the fixed step and the game audio back when the intro's routine
// goes away before it released them (the battle ended or was unloaded meanwhile).
struct IntroRelease {
  float timeScale = 1, fixedStep = 0.02f;
  // Set while the intro owns time and audio. Step 8 clears it after restoring them by hand, so
  // that a routine destroyed during the zoom back does not overwrite values set since.
  bool held = false;
  ~IntroRelease() {
    if (!held) return;
    engine::Time::SetTimeScale(timeScale);
    SetStep(fixedStep);
    AudioManager::SetGameAudioTo(0);
  }
};

// A name as the intro shows it: through the name filter, as plain text.
std::string ShownName(const std::string& name) { return Challenge::NameMask ? Challenge::NameMask(name) : name; }

}  // namespace

// ---- Boss intro ----

engine::Routine GameMenu::OnBossIntro(TankGame* gamePtr, const Enemy* bossPtr) {
  // The routine is suspended many times, and the battle or the menu can go away in between. The
  // handles can be tested after a wait, which the raw pointers cannot.
  engine::Handle<TankGame> game(gamePtr);
  engine::Handle<GameMenu> self(this);
  if (!gamePtr || !bossPtr) co_return;
  // What the intro needs from the enemy record is taken here, before the first wait; bossPtr is
  // not read again after it.
  engine::Handle<Vehicle> bossVehicle = bossPtr->vehicleContainer;
  const std::string bossTerm = bossPtr->settings.name;

  // 1. Set-up.
  pauseBlocked = true;
  SetShown(progressBar, false);
  SetShown(otherThanBossContainer, false);
  SetShown(bossContainer, true);
  engine::Handle<engine::RectTransform> nameRect = RectOf(bossName.Get());
  if (engine::Text* name = bossName.Get()) {
    // A boss name without a translation is shown as its raw term.
    name->SetText(engine::Localization::TryGetTranslation(bossTerm).value_or(bossTerm));
    name->SetNativeSize();
  }
  // Step 7 slides the name to this recorded position, not to the one it is found at below, and
  // step 10 sets it exactly.
  const engine::Vec2 origPos{BossNameOriginalPosition.x, BossNameOriginalPosition.y};
  const engine::Vec3 origScale = BossNameOriginalScale;
  const engine::Vec3 largeScale = origScale * 2.2f;
  engine::Vec2 startPos, endPos;
  if (engine::RectTransform* r = nameRect.Get()) {
    // Both ends of the slide are offsets from where the name stands now. On a screen 1000 wide it
    // starts 2500 to the right and stops 300 to the left, both 250 lower, at 2.2 times its
    // original scale.
    engine::Vec2 at = r->anchoredPosition();
    startPos = at + engine::Vec2{2.5f * ScreenWidth(), -250};
    endPos = at + engine::Vec2{-300, -250};
    r->SetAnchoredPosition(startPos);
    r->transform().SetLocalScale(largeScale);
  }
  if (engine::Transform* base = bossHealthbarBase.Get()) base->gameObject().SetActive(false);
  engine::Handle<engine::Camera> camera = gamePtr->ingameCameras.empty() ? nullptr : gamePtr->ingameCameras[0];
  engine::Handle<engine::Camera> bgCamera = gamePtr->backgroundCamera;
  const float originalZoom = camera ? camera->orthographicSize : 5;
  // The sizes read here are what step 9 returns to; 5 stands in when a camera is missing. The
  // background goes to half its size during the shots, for example from 5 to 2.5.
  const float originalBGZoom = bgCamera ? bgCamera->orthographicSize : 5;
  const float targetBGZoom = originalBGZoom * 0.5f;
  // Local position, because step 8 measures how far the intro has moved the camera inside its
  // parent.
  const engine::Vec3 cameraHome = camera ? camera->transform().localPosition() : engine::Vec3{};
  std::vector<CameraZoomSettings> shots;
  if (Vehicle* b = bossVehicle.Get()) {
    // A boss without its own shots gets a single one: half a second on its follow transform, or on
    // the vehicle itself, at the current zoom.
    if (auto* intro = b->gameObject().GetComponentInChildren<BossIntroSettings>(true)) shots = intro->settings;
    if (shots.empty())
      shots.push_back({b->cameraFollowTransform ? b->cameraFollowTransform : engine::Handle<engine::Transform>(&b->transform()),
                       originalZoom, 0.5f});
  }

  // 2. Wait for both vehicles, bind the boss bar, stop the player.
  while (!bossVehicle.IsAlive() || !game || !game->PlayerVehicle()) {
    if (!game) co_return;
    co_await engine::NextFrame{};
  }
  if (Vehicle* b = bossVehicle.Get()) b->SetHealthBar(bossHealthbar.Get(), bossHealthbarBase.Get(), true);
  // Hidden again after the binding, so the bar stays out of sight until step 10 whatever the
  // binding does to it.
  if (engine::Transform* base = bossHealthbarBase.Get()) base->gameObject().SetActive(false);
  if (TankContainer* player = game->playerTankContainer.Get()) player->SetSpeed(0, 0);
  co_await engine::WaitForSecondsRealtime{kBossLead};
  // Last exit before time scale, fixed step and audio are changed; from step 3 on, leaving early
  // relies on the release object.
  if (!game) co_return;

  // 3. Slow motion and silence.
  SetShown(coinsContainer, false);
  // Stays set for as long as the intro moves the camera itself; step 8 clears it together with the
  // handover.
  game->arenaIntroCamera = true;
  AudioManager::SetGameAudioTo(kSilentDb);
  // Keeps the values in force now instead of assuming 1 and 0.02. As a local of the coroutine it
  // is destroyed with the routine, which is when an interrupted intro gives them back.
  IntroRelease release{engine::Time::timeScale(), engine::Time::fixedDeltaTime(), true};
  // Scale and step are halved together so that physics keeps its rate in real time: 0.02 at scale
  // 1 and 0.01 at scale 0.5 both give 50 steps per real second.
  const float halfScale = release.timeScale * 0.5f, halfStep = release.fixedStep * 0.5f;

  // Moves the camera in world x and y only; z keeps its current value, so the camera's depth is
  // unchanged.
  auto cameraAt = [&camera](engine::Vec3 from, engine::Vec3 to, float u) {
    if (engine::Camera* c = camera.Get()) {
      engine::Vec3 p = c->transform().position();
      c->transform().SetPosition({engine::Mathf::Lerp(from.x, to.x, u), engine::Mathf::Lerp(from.y, to.y, u), p.z});
    }
  };
  auto zoomAt = [&camera](float from, float to, float u) {
    if (engine::Camera* c = camera.Get()) c->orthographicSize = engine::Mathf::Lerp(from, to, u);
  };
  auto bgZoomAt = [&bgCamera](float from, float to, float u) {
    if (engine::Camera* c = bgCamera.Get()) c->orthographicSize = engine::Mathf::Lerp(from, to, u);
  };
  auto cameraPos = [&camera] { return camera ? camera->transform().position() : engine::Vec3{}; };
  auto cameraSize = [&camera, originalZoom] { return camera ? camera->orthographicSize : originalZoom; };
  // Real seconds covered by one fixed step, so the shots last as long as planned while time slows:
  // 0.01 at scale 0.5 counts as 0.02. At scale 0 the step itself is used, which avoids a division
  // by zero.
  auto realStep = [] {
    float scale = engine::Time::timeScale();
    return scale > 0 ? engine::Time::fixedDeltaTime() / scale : engine::Time::fixedDeltaTime();
  };
  // A target that has gone away yields the fallback, which the callers set to the starting
  // position, so the camera simply stays there.
  auto targetOf = [](const CameraZoomSettings& shot, engine::Vec3 fallback) {
    engine::Transform* t = shot.target.Get();
    return t ? t->position() : fallback;
  };

  // 4. The shots.
  for (const CameraZoomSettings& shot : shots) {
    // The previous shot ended near half speed; the travel to the next one runs at the original
    // speed again.
    engine::Time::SetTimeScale(release.timeScale);
    SetStep(release.fixedStep);
    engine::Vec3 fromPos = cameraPos();
    float fromSize = cameraSize();
    float fromBG = bgCamera ? bgCamera->orthographicSize : originalBGZoom;
    for (float t = 0; t < kMovePhase;) {
      co_await engine::WaitForFixedUpdate{};
      float u = hud_curves::EaseOutCirc(t / kMovePhase);
      // The target is looked up again on every step, so the camera homes in on a boss that is
      // still moving.
      cameraAt(fromPos, targetOf(shot, fromPos), u);
      zoomAt(fromSize, shot.zoom, u);
      bgZoomAt(fromBG, targetBGZoom, u);
      t += realStep();
    }
    // The travel loop ends just short of its full curve. Starting the dwell from where the camera
    // really stands avoids a jump.
    fromPos = cameraPos();
    fromSize = cameraSize();
    for (float t = 0; t < shot.time;) {
      // Time slows to half during the dwell, on the same curve as the camera. A shot time of 0
      // skips the loop, so nothing is divided by zero and that shot brings no slow-down.
      float u = hud_curves::EaseOutCirc(t / shot.time);
      cameraAt(fromPos, targetOf(shot, fromPos), u);
      zoomAt(fromSize, shot.zoom, u);
      engine::Time::SetTimeScale(engine::Mathf::Lerp(release.timeScale, halfScale, u));
      SetStep(engine::Mathf::Lerp(release.fixedStep, halfStep, u));
      co_await engine::WaitForFixedUpdate{};
      t += realStep();
    }
  }
  // The later steps keep aiming at the last shot. With no shots, the empty target holds the camera
  // in place at its original zoom.
  const CameraZoomSettings last = shots.empty() ? CameraZoomSettings{nullptr, originalZoom, 0.5f} : shots.back();

  // 5. Freeze; the name slides in.
  engine::Time::SetTimeScale(0);
  for (float t = 0; t < kSlide; t += engine::Time::unscaledDeltaTime()) {
    if (engine::RectTransform* r = nameRect.Get())
      r->SetAnchoredPosition(engine::Vec2::Lerp(startPos, endPos, hud_curves::EaseInOutCirc(t / kSlide)));
    co_await engine::NextFrame{};
  }
  // The loop stops before its curve reaches the end, so the final position is set explicitly.
  if (engine::RectTransform* r = nameRect.Get()) r->SetAnchoredPosition(endPos);
  co_await engine::WaitForSecondsRealtime{kNamePause};

  // 6. Back to half speed.
  {
    engine::Vec3 fromPos = cameraPos();
    float fromSize = cameraSize();
    for (float t = 0; t < kSlide; t += engine::Time::unscaledDeltaTime()) {
      float u = hud_curves::EaseInOutCirc(t / kSlide);
      // Time picks up from the freeze to half speed, not to full; the original speed returns only
      // in step 8, after the name has gone back.
      engine::Time::SetTimeScale(engine::Mathf::Lerp(0, halfScale, u));
      SetStep(engine::Mathf::Lerp(0, halfStep, u));
      cameraAt(fromPos, targetOf(last, fromPos), u);
      zoomAt(fromSize, last.zoom, u);
      co_await engine::NextFrame{};
    }
    // Sets the exact half values, which the last pass of the loop only comes close to.
    engine::Time::SetTimeScale(halfScale);
    SetStep(halfStep);
  }

  // 7. The name goes back while the game runs at half speed.
  for (float t = 0; t < kSlide; t += engine::Time::unscaledDeltaTime()) {
    float u = hud_curves::EaseInOutCirc(t / kSlide);
    if (engine::RectTransform* r = nameRect.Get()) {
      r->SetAnchoredPosition(engine::Vec2::Lerp(endPos, origPos, u));
      r->transform().SetLocalScale(engine::Vec3::Lerp(largeScale, origScale, u));
    }
    co_await engine::NextFrame{};
  }

  // 8. Release.
  if (!game) co_return;
  {
    Vehicle* b = bossVehicle.Get();
    Vehicle* player = game->PlayerVehicle();
    // The follow moves to the boss first, so the view does not leave it during the zoom back; the
    // player is only the fallback. Step 10 returns the follow to the player.
    if (b && b->cameraFollowTransform) game->cameraFollowTransform = b->cameraFollowTransform;
    else if (player) game->cameraFollowTransform = &player->transform();
  }
  engine::Time::SetTimeScale(release.timeScale);
  SetStep(release.fixedStep);
  AudioManager::SetGameAudioTo(0);
  // Time and audio are restored by now, so the destructor has nothing left to do.
  release.held = false;
  game->arenaIntroCamera = false;
  if (engine::Camera* c = camera.Get()) {
    // The container takes over where the camera stands; the camera goes home.
    engine::Vec3 moved = c->transform().localPosition() - cameraHome;
    // With the camera's home at local x 0, an intro that moved it to 4 and a container at 10, the
    // container goes to 14 and the camera back to 0, so it still stands at 14. No wait separates
    // the two moves, so no frame shows only one of them.
    if (engine::Transform* container = game->cameraContainer.Get())
      container->SetPosition(container->position() + engine::Vec3{moved.x, moved.y, 0});
    c->transform().SetLocalPosition(cameraHome);
  }

  // 9. Zoom back.
  for (float t = 0; t < kZoomBack; t += engine::Time::unscaledDeltaTime()) {
    float u = hud_curves::EaseOutCirc(t / kZoomBack);
    // Starts from the last shot's zoom, which steps 4 and 6 were easing towards.
    zoomAt(last.zoom, originalZoom, u);
    bgZoomAt(targetBGZoom, originalBGZoom, u);
    co_await engine::NextFrame{};
  }
  if (engine::Camera* c = camera.Get()) c->orthographicSize = originalZoom;
  if (engine::Camera* c = bgCamera.Get()) c->orthographicSize = originalBGZoom;
  co_await engine::WaitForSecondsRealtime{kZoomBack};

  // 10. Finish.
  GameMenu* hud = self.Get();
  // The menu may have gone during the waits; its members are touched below only if the handle
  // still finds it.
  if (!hud) co_return;
  SetShown(hud->otherThanBossContainer, true);
  if (engine::Transform* base = hud->bossHealthbarBase.Get()) base->gameObject().SetActive(true);
  // The health bar reappears with an empty fill.
  if (engine::Transform* bar = hud->bossHealthbar.Get())
    if (auto* image = bar->gameObject().GetComponent<engine::UiImage>()) image->SetFillAmount(0);
  // The next intro measures its slide from where the name stands, so it must be back at its exact
  // place and scale.
  if (engine::RectTransform* r = nameRect.Get()) {
    r->SetAnchoredPosition(origPos);
    r->transform().SetLocalScale(origScale);
  }
  if (game) {
    if (TankContainer* player = game->playerTankContainer.Get())
      game->cameraFollowTransform =
          player->cameraFollowTransform ? player->cameraFollowTransform.Get() : &player->transform();
  }
  hud->pauseBlocked = false;
  SetShown(hud->coinsContainer, true);
}

// ---- Arena intro ----

engine::Routine GameMenu::ArenaPan(float seconds, float xShift, float cameraSize, std::array<float, 4>& velocities) {
  // Eases both zooms and the camera container towards the follow target for a fixed time, without
  // guaranteeing arrival. The caller keeps the velocities (background zoom, camera zoom, x, y), so
  // a second pan carries on at the speed of the first instead of starting from rest.
  for (float t = 0; t < seconds; t += engine::Time::unscaledDeltaTime()) {
    // Looked up again each frame, so the pan ends by itself when the battle goes away.
    TankGame* game = TankGame::instance.Get();
    if (!game) co_return;
    float dt = engine::Time::unscaledDeltaTime();
    if (engine::Camera* bg = game->backgroundCamera.Get())
      bg->orthographicSize =
          engine::Mathf::SmoothDamp(bg->orthographicSize, cameraSize, velocities[0], kArenaSmooth, dt);
    if (!game->ingameCameras.empty())
      if (engine::Camera* c = game->ingameCameras[0].Get())
        c->orthographicSize =
            engine::Mathf::SmoothDamp(c->orthographicSize, cameraSize, velocities[1], kArenaSmooth, dt);
    engine::Transform* container = game->cameraContainer.Get();
    engine::Transform* target = game->cameraFollowTransform.Get();
    if (container && target) {
      engine::Vec3 at = container->position();
      engine::Vec3 to = target->position();
      // For a target at (10, 1), a shift of 0 aims the container at (10, 3) and a shift of 3 at
      // (13, 3); z is kept.
      at.x = engine::Mathf::SmoothDamp(at.x, to.x + xShift, velocities[2], kArenaSmooth, dt);
      at.y = engine::Mathf::SmoothDamp(at.y, to.y + 2, velocities[3], kArenaSmooth, dt);
      container->SetPosition(at);
    }
    co_await engine::NextFrame{};
  }
}

engine::Routine GameMenu::OnArenaIntro(TankGame* gamePtr) {
  engine::Handle<TankGame> game(gamePtr);
  if (!gamePtr) co_return;
  GameMode mode = PlayerDataManager::SelectedGameMode;

  // 1. First frame.
  pauseBlocked = true;
  SetShown(coinsContainer, false);
  SetShown(otherThanBossContainer, false);
  auto arenaGroup = [this] {
    return arenaContainer ? arenaContainer->GetComponent<engine::CanvasGroup>() : nullptr;
  };
  // Transparent until step 9, so the arena layout does not show during the names and pans.
  if (engine::CanvasGroup* group = arenaGroup()) group->alpha = 0;
  engine::Camera* first = gamePtr->ingameCameras.empty() ? nullptr : gamePtr->ingameCameras[0].Get();
  const float cameraSize = first ? first->orthographicSize : 5;
  std::array<float, 4> velocities{};
  TankContainer* opponent = gamePtr->arenaEnemies.empty() ? nullptr : gamePtr->arenaEnemies[0].Get();
  if (opponent) gamePtr->cameraFollowTransform = &opponent->transform();
  co_await engine::NextFrame{};
  if (!game) co_return;

  // 2. Start on the first opponent.
  if (opponent = gamePtr->arenaEnemies.empty() ? nullptr : gamePtr->arenaEnemies[0].Get(); opponent)
    if (engine::Transform* container = game->cameraContainer.Get()) {
      // A direct jump, not a smoothed move: an opponent at x 40 puts the container at x 33, with
      // its z unchanged.
      engine::Vec3 at = opponent->transform().position();
      container->SetPosition({at.x - 7, at.y, container->position().z});
    }
  // Both cameras start a tenth closer, for example 4.5 instead of 5, and the pans ease them back
  // out to the full size.
  if (engine::Camera* bg = game->backgroundCamera.Get()) bg->orthographicSize = cameraSize * 0.9f;
  if (first) first->orthographicSize = cameraSize * 0.9f;
  for (int i = 0; i < 3; ++i) co_await engine::NextFrame{};
  if (!game) co_return;

  // 3. The names.
  std::vector<std::string> side{TankPrefs::GetString("challengeName", PlatformManager::UserName())};
  std::vector<std::string> opponents;
  if (mode == GameMode::Arena2v2) {
    if (auto data = PlayerDataManager::ArenaMultiMatchData) {
      const auto& records = data->arenaPayload;
      // The first record is the ally, the next two are the opponents. Further records are ignored,
      // and a shorter list just shows fewer names.
      if (!records.empty()) side.push_back(records[0].name);
      for (size_t i = 1; i < records.size() && i < 3; ++i) opponents.push_back(records[i].name);
    }
  } else if (auto data = PlayerDataManager::ArenaMatchData) {
    opponents.push_back(data->arenaPayload.name);
  }
  for (auto* list : {&side, &opponents})
    for (std::string& name : *list) name = ShownName(name);
  // Awaited, so the camera stays with the opponent until the names are through. Without match data
  // the list is empty and this only waits out the two rests, 1.2 seconds.
  co_await AnimateTextRoutine(opponents, arenaOpponentNames);
  if (!game) co_return;

  // 4. Ratings.
  if (arenaPlayerHUDs.size() >= 2) {
    ArenaPlayerHUD* mine = arenaPlayerHUDs[0].Get();
    ArenaPlayerHUD* theirs = arenaPlayerHUDs[1].Get();
    if (mode == GameMode::Arena) {
      if (mine && mine->ratingText) {
        mine->ratingText->gameObject().SetActive(true);
        mine->ratingText->SetText(std::to_string(PlayerDataManager::GetRating(mode)));
      }
      if (theirs && theirs->ratingText) {
        theirs->ratingText->gameObject().SetActive(true);
        // The opponent's actual rating wins when it is not 0, otherwise the plain rating is shown;
        // without match data the text reads 0.
        int rating = 0;
        if (auto data = PlayerDataManager::ArenaMatchData)
          rating = data->arenaPayload.actualRating != 0 ? data->arenaPayload.actualRating : data->arenaPayload.rating;
        theirs->ratingText->SetText(std::to_string(rating));
      }
    } else if (mode == GameMode::Event) {
      // Event matches hide both ratings; modes other than these two leave the texts as they are.
      for (ArenaPlayerHUD* card : {mine, theirs})
        if (card && card->ratingText) card->ratingText->gameObject().SetActive(false);
    }
  }
  // Changing the target here is what makes the pans travel from the opponent to the player.
  if (TankContainer* player = game->playerTankContainer.Get()) game->cameraFollowTransform = &player->transform();

  // 5.-8. The pans and the side's names.
  co_await ArenaPan(0.5f, 0, cameraSize, velocities);
  // Started without waiting, so the names slide while the second pan runs. One name takes about 2
  // seconds and two take 2.8, longer than the pan and rest of 1.6, so the loop below waits for the
  // remainder.
  engine::RoutineHandle sideNames = StartRoutine(AnimateTextRoutine(side, arenaAllyNames));
  co_await ArenaPan(1.0f, 3, cameraSize, velocities);
  co_await engine::WaitForSecondsRealtime{kSlideRest};
  while (sideNames.IsRunning()) co_await engine::NextFrame{};

  // 9. The arena layout.
  SetShown(otherThanBossContainer, true);
  if (engine::CanvasGroup* group = arenaGroup()) group->alpha = 1;
}

// ---- Text slides ----

engine::Routine GameMenu::AnimateTextRoutine(std::vector<std::string> names,
                                             std::vector<engine::Handle<engine::Text>> uiTexts) {
  // Names without a text, or texts without a name, are left out. Both lists are passed by value,
  // so they outlive the caller's copies while the routine is suspended.
  size_t n = std::min(names.size(), uiTexts.size());
  std::vector<engine::Vec2> rest(n);
  for (size_t i = 0; i < n; ++i) {
    engine::Text* text = uiTexts[i].Get();
    engine::RectTransform* r = RectOf(text);
    // Recorded before the slide-in moves the text off screen.
    if (r) rest[i] = r->anchoredPosition();
    if (text) {
      // Rich text is off so that tags in a player's name appear as plain characters instead of
      // changing the display.
      text->richText = false;
      text->SetText(names[i]);
    }
    // Not awaited, so the next name sets off 0.4 seconds later while this one is still sliding.
    StartRoutine(AnimateTextIn(uiTexts[i]));
    co_await engine::WaitForSecondsRealtime{kSlideStagger};
  }
  co_await engine::WaitForSecondsRealtime{kSlideRest};
  for (size_t i = 0; i < n; ++i) {
    StartRoutine(AnimateTextOut(uiTexts[i]));
    co_await engine::WaitForSecondsRealtime{kSlideStagger};
  }
  co_await engine::WaitForSecondsRealtime{kSlideRest};
  // AnimateTextOut takes its resting place from where the text stands, which can be just short of
  // the true one. Writing the recorded positions back keeps such differences from adding up over
  // several intros.
  for (size_t i = 0; i < n; ++i)
    if (engine::RectTransform* r = RectOf(uiTexts[i].Get())) r->SetAnchoredPosition(rest[i]);
}

engine::Routine GameMenu::AnimateTextIn(engine::Handle<engine::Text> text) {
  engine::RectTransform* r = RectOf(text.Get());
  if (!r) co_return;
  engine::Handle<engine::RectTransform> rect(r);
  engine::Vec2 restAt = r->anchoredPosition();
  engine::Vec2 from = restAt + engine::Vec2{ScreenWidth(), 0};
  // Moved one screen width to the right before it is activated, so it never flashes at its resting
  // place.
  r->SetAnchoredPosition(from);
  r->gameObject().SetActive(true);
  // The slide lasts one second, so t serves directly as the curve's input.
  for (float t = 0; t < 1; t += engine::Time::unscaledDeltaTime()) {
    if (engine::RectTransform* rr = rect.Get()) rr->SetAnchoredPosition(engine::Vec2::Lerp(from, restAt, hud_curves::EaseInOutCirc(t)));
    co_await engine::NextFrame{};
  }
}

engine::Routine GameMenu::AnimateTextOut(engine::Handle<engine::Text> text) {
  engine::RectTransform* r = RectOf(text.Get());
  if (!r) co_return;
  engine::Handle<engine::RectTransform> rect(r);
  engine::Vec2 restAt = r->anchoredPosition();
  // Leaves to the left, opposite to the side it came in from, so the name crosses the whole
  // screen.
  engine::Vec2 to = restAt - engine::Vec2{ScreenWidth(), 0};
  for (float t = 0; t < 1; t += engine::Time::unscaledDeltaTime()) {
    if (engine::RectTransform* rr = rect.Get()) rr->SetAnchoredPosition(engine::Vec2::Lerp(restAt, to, hud_curves::EaseInExpo(t)));
    co_await engine::NextFrame{};
  }
  if (engine::RectTransform* rr = rect.Get()) {
    // Hidden first and then moved back, so the return is not seen and the next slide-in finds the
    // text at its place.
    rr->gameObject().SetActive(false);
    rr->SetAnchoredPosition(restAt);
  }
}
