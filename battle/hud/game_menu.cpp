/*
 * Runs the battle HUD: it lays out the widgets for the selected mode and turns events raised by
 * the battle into changes on screen. Enabling the HUD resets it, starts the score routine and
 * subscribes its handlers; disabling it removes them and clears what a match left on the name
 * texts and cards. Most of the work is event-driven, while the reload gauge is polled in each
 * Update. Handlers hold a handle to the HUD instead of a bare pointer, so an event raised after
 * its destruction does nothing. The score display runs on two shared counters, the total and the
 * part not yet shown, which the score event raises and the routine works off.
 */
#include "battle/hud/game_menu.h"

#include <cmath>

#include "battle/arena/arena_match.h"
#include "battle/controller/tank_game.h"
#include "battle/gameover/game_end_menu.h"
#include "battle/hud/hud_curves.h"
#include "battle/hud/hud_widgets.h"
#include "battle/level/node_list.h"
#include "core/currency/animated_currency_controller.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "menus/pause/pause_menu.h"
#include "vehicles/vehicle.h"

namespace {

// Tied to the factor 4 in ScorePop: 0.25 s times 4 is 1, the end of the blend. Change both
// together.
constexpr float kPopTime = 0.25f;
constexpr float kCountInterval = 0.1f;
constexpr float kProgressSmoothTime = 0.5f;
// The glow reaches full strength once the bar moves at 1/15 of its length per second, about 0.067.
constexpr float kHighlightGain = 15;
// Share of the remaining gap the cannon gauge closes at each update. From 0 towards 1 it goes 0.3,
// 0.51, 0.657, so its speed depends on the frame rate.
constexpr float kCannonFollow = 0.3f;

using hud_widgets::RectOf;
using hud_widgets::SetShown;

// Resets the name colours on the cards, so that a tint given during one match does not show in the
// next. Empty handles are skipped.
void Whiten(const std::vector<engine::Handle<ArenaPlayerHUD>>& cards) {
  for (const auto& card : cards)
    if (ArenaPlayerHUD* c = card.Get())
      if (engine::Text* name = c->nameText.Get()) name->color = engine::Color::White();
}

}  // namespace

// Remembers the resting scale of the score text before any pop has changed it; OnEnable restores
// it from here.
void GameMenu::Awake() {
  if (engine::Text* t = scoreText.Get()) scoreScaleOriginal = t->transform().localScale();
}

void GameMenu::OnEnable() {
  // AnimateGameCoins reaches the HUD through this shared handle, not through a pointer handed to
  // it.
  instance = this;
  // The HUD can be enabled many times but its pause button stays the same, so the flag keeps the
  // listener from being added again.
  if (!pauseListenerAdded_ && pauseButton) {
    pauseListenerAdded_ = true;
    engine::Handle<GameMenu> self(this);
    pauseButton->AddListener([self] {
      if (GameMenu* hud = self.Get()) hud->Pause();
    });
  }
  if (TouchScreenController* controls = touchScreenController.Get()) TankGame::AddPlayerController(controls);
  Subscribe();
  if (engine::RectTransform* name = RectOf(bossName.Get())) {
    engine::Vec2 at = name->anchoredPosition();
    BossNameOriginalPosition = {at.x, at.y, 0};
    BossNameOriginalScale = name->transform().localScale();
  }
  GameMode mode = PlayerDataManager::SelectedGameMode;
  // The star belongs to Adventure and the skull to Classic; in other modes both icons are hidden.
  SetShown(progressStarIcon, mode == GameMode::Adventure);
  SetShown(progressSkullIcon, mode == GameMode::Classic);
  SetShown(bossContainer, false);
  // Must come before ScoreUpdater measures the text, since it takes the scale it finds as its
  // base. A text left at 1.2 by an interrupted pop would otherwise rest at 1.2 and pop to 1.8.
  if (engine::Text* t = scoreText.Get()) t->transform().SetLocalScale(scoreScaleOriginal);
  StartRoutine(ScoreUpdater());
  score = 0;
  scoreToAdd = 0;
  if (engine::Button* surrender = arenaSurrenderButton.Get()) {
    // Clearing first leaves exactly one handler however often the HUD is enabled. It also drops
    // listeners added elsewhere.
    surrender->RemoveAllListeners();
    engine::Handle<GameMenu> self(this);
    surrender->AddListener([self] {
      if (GameMenu* hud = self.Get()) hud->Surrender();
    });
  }
  // Player-against-player matches cannot be paused. Both the pause button and the back key go
  // through Pause, so this one flag stops both.
  pauseBlocked = PlayerDataManager::IsSelectedGameModePvP();
}

void GameMenu::OnDisable() {
  Unsubscribe();
  // Iterates over pointers to the two lists, which avoids copying the vectors of handles.
  for (auto* names : {&arenaAllyNames, &arenaOpponentNames})
    for (const auto& handle : *names)
      if (engine::Text* text = handle.Get()) {
        text->SetText("");
        text->color = engine::Color::White();
        text->gameObject().SetActive(false);
      }
  Whiten(arenaPlayerHUDs);
  Whiten(arenaMultiplayerHUDs);
  SetShown(classicStageClearedContainer, false);
}

// Adds the HUD's handlers to the battle's events, once until Unsubscribe. The first thirteen
// tokens are kept by index and the rest as removal functions; a new event needs a removal in one
// of these two ways.
void GameMenu::Subscribe() {
  if (subscribed_) return;
  subscribed_ = true;
  engine::Handle<GameMenu> self(this);
  tokens_[0] = TankGame::OnSetHighscore.Add([self](int s) {
    if (GameMenu* h = self.Get()) h->OnSetHighscore(s);
  });
  tokens_[1] = TankGame::OnPlayerShot.Add([self](const BulletDefinition& d) {
    if (GameMenu* h = self.Get()) h->OnPlayerShot(d);
  });
  tokens_[2] = TankGame::OnBoosterUsed.Add([self] {
    if (GameMenu* h = self.Get()) h->OnBoosterUsed();
  });
  tokens_[3] = TankGame::OnScoreAdded.Add([self](int s) {
    if (GameMenu* h = self.Get()) h->OnScoreAdded(s);
  });
  tokens_[4] = TankGame::OnSetBossHealth.Add([self](float v) {
    if (GameMenu* h = self.Get()) h->OnSetBossHealth(v);
  });
  tokens_[5] = TankGame::OnSetStageProgress.Add([self](float t) {
    if (GameMenu* h = self.Get()) h->OnSetStageProgress(t);
  });
  // Events of this kind expect a routine back. When the HUD is gone the handler returns an empty
  // one.
  tokens_[6] = TankGame::OnBossIntro.Add([self](TankGame* g, const Enemy* b) -> engine::Routine {
    if (GameMenu* h = self.Get()) return h->OnBossIntro(g, b);
    return {};
  });
  tokens_[7] = TankGame::OnArenaIntro.Add([self](TankGame* g) -> engine::Routine {
    if (GameMenu* h = self.Get()) return h->OnArenaIntro(g);
    return {};
  });
  tokens_[8] = TankGame::OnGameBegin.Add([self](TankGame* g, GameMode m) -> engine::Routine {
    if (GameMenu* h = self.Get()) return h->OnGameBegin(g, m);
    return {};
  });
  tokens_[9] = TankGame::OnGameEnd.Add([self](TankGame* g, GameMode m) -> engine::Routine {
    if (GameMenu* h = self.Get()) return h->OnGameEnd(g, m);
    return {};
  });
  tokens_[10] = TankGame::OnGameTime.Add([self](TankGame* g, GameMode m, float t) -> engine::Routine {
    if (GameMenu* h = self.Get()) return h->OnGameTime(g, m, t);
    return {};
  });
  tokens_[11] = TankGame::OnSuddenDeath.Add([self](TankGame* g, GameMode m) -> engine::Routine {
    if (GameMenu* h = self.Get()) return h->OnSuddenDeath(g, m);
    return {};
  });
  tokens_[12] = TankGame::OnPlayerHealth.Add([self] {
    if (GameMenu* h = self.Get()) h->OnPlayerHealth();
  });
  // The other events: each handler reaches this HUD while it lives.
  auto link = [this, self](auto& event, auto handler) {
    // Forwards the event's arguments, whatever their number and types, to the given member
    // function. Its result is discarded, so this suits handlers that return nothing.
    int token = event.Add([self, handler](auto&&... args) {
      if (GameMenu* h = self.Get()) (h->*handler)(std::forward<decltype(args)>(args)...);
    });
    // Keeps the event by reference and the token by value. That works because the events linked
    // below are static and outlive the HUD.
    unlinks_.push_back([&event, token] { event.Remove(token); });
  };
  link(TankGame::OnCoinsFlown, &GameMenu::OnCoinsFlown);
  link(TankGame::OnTouchControlsWanted, &GameMenu::OnTouchControlsWanted);
  link(TankGame::OnBossComing, &GameMenu::OnBossComing);
  link(TankGame::OnBossDown, &GameMenu::OnBossDown);
  link(ArenaMatch::OnPlayersKnown, &GameMenu::OnPlayersKnown);
  link(ArenaMatch::OnBindHealthBar, &GameMenu::OnBindHealthBar);
  link(ArenaMatch::OnPlayerDown, &GameMenu::OnPlayerDown);
  link(ArenaMatch::OnTankDown, &GameMenu::OnTankDown);
  link(ArenaMatch::OnClock, &GameMenu::OnClock);
  // Added by hand instead of through `link`, because the banner's routine has to be returned to
  // the event.
  int banner = TankGame::OnStageClearedBanner.Add([self]() -> engine::Routine {
    if (GameMenu* h = self.Get()) return h->ToggleStageClearedText();
    return {};
  });
  unlinks_.push_back([banner] { TankGame::OnStageClearedBanner.Remove(banner); });
}

// Mirrors Subscribe: each token index must be removed from the same event it was added to, so
// reorder the two lists together. The flag makes a second call harmless.
void GameMenu::Unsubscribe() {
  if (!subscribed_) return;
  subscribed_ = false;
  TankGame::OnSetHighscore.Remove(tokens_[0]);
  TankGame::OnPlayerShot.Remove(tokens_[1]);
  TankGame::OnBoosterUsed.Remove(tokens_[2]);
  TankGame::OnScoreAdded.Remove(tokens_[3]);
  TankGame::OnSetBossHealth.Remove(tokens_[4]);
  TankGame::OnSetStageProgress.Remove(tokens_[5]);
  TankGame::OnBossIntro.Remove(tokens_[6]);
  TankGame::OnArenaIntro.Remove(tokens_[7]);
  TankGame::OnGameBegin.Remove(tokens_[8]);
  TankGame::OnGameEnd.Remove(tokens_[9]);
  TankGame::OnGameTime.Remove(tokens_[10]);
  TankGame::OnSuddenDeath.Remove(tokens_[11]);
  TankGame::OnPlayerHealth.Remove(tokens_[12]);
  for (auto& unlink : unlinks_) unlink();
  // Without this, the next disable would run the old removals again with tokens that are no longer
  // valid.
  unlinks_.clear();
}

void GameMenu::OnTouchControlsWanted() {
  // Registering again binds the controls once (the vehicle drops an earlier binding of
  // the same source).
  if (TouchScreenController* controls = touchScreenController.Get()) TankGame::AddPlayerController(controls);
}

void GameMenu::OnBossComing() { SetShown(otherThanBossContainer, false); }

void GameMenu::OnBossDown(GameMode mode, bool pauseOver) {
  if (!pauseOver) {
    SetShown(bossContainer, false);
    if (mode == GameMode::BossRush) SetShown(otherThanBossContainer, false);
    return;
  }
  if (mode != GameMode::Adventure) SetShown(otherThanBossContainer, false);
}

void GameMenu::OnEnter() {
  engine::Handle<GameMenu> self(this);
  // Makes the back key act like the pause button while this menu is on top. The action is one
  // shared slot, so OnLeave empties it again.
  MenuController::backButtonOverrideAction = [self] {
    if (GameMenu* hud = self.Get()) hud->Pause();
  };
}

void GameMenu::OnLeave() { MenuController::backButtonOverrideAction = nullptr; }

void GameMenu::Pause() {
  if (pauseBlocked) return;
  MenuController::ShowMenu<PauseMenu>();
}

// Does nothing when the menu has no canvas group.
void GameMenu::SetAlpha(float alpha) {
  if (engine::CanvasGroup* group = canvasGroup()) group->alpha = alpha;
}

// Hides the button first, so it cannot be pressed twice, and sets the surrender flag before
// opening the game-over menu, so the flag is already in place when that menu appears.
void GameMenu::Surrender() {
  if (engine::Button* surrender = arenaSurrenderButton.Get()) surrender->gameObject().SetActive(false);
  if (TankGame* game = TankGame::instance.Get()) game->PlayerSurrendered = true;
  MenuController::ShowMenu<GameEndMenu>();
}

// ---- Score, best score, coins ----

void GameMenu::OnSetHighscore(int highscore) {
  if (engine::Text* t = highscoreText.Get()) t->SetText(std::to_string(highscore));
}

// Keeps the rule that the number on screen is `score - scoreToAdd`. With 100 shown, adding 40
// gives a score of 140 with 40 pending, and ScoreUpdater counts the 40 down.
void GameMenu::OnScoreAdded(int addedScore) {
  score += addedScore;
  scoreToAdd += addedScore;
}

// Blends the score text between two scales in game time, so it stands still while the game does.
// The text is looked up again on each frame because it may go away during a wait.
engine::Routine GameMenu::ScorePop(engine::Vec3 from, engine::Vec3 to) {
  for (float time = 0; time < kPopTime; time += engine::Time::deltaTime()) {
    if (engine::Text* t = scoreText.Get()) t->transform().SetLocalScale(engine::Vec3::Lerp(from, to, time * 4));
    co_await engine::WaitForEndOfFrame{};
  }
  // The last frame rarely lands exactly on the end time, so the target scale is set outright.
  // ScoreUpdater relies on this, as it measures its next base from the result.
  if (engine::Text* t = scoreText.Get()) t->transform().SetLocalScale(to);
}

// Runs for as long as the score text exists: it waits for pending points, enlarges the text,
// counts up, and shrinks it back. Points that arrive during the shrink stay pending and start
// another round.
engine::Routine GameMenu::ScoreUpdater() {
  if (engine::Text* t = scoreText.Get()) t->SetText("0");
  for (;;) {
    while (scoreToAdd <= 0) co_await engine::WaitForEndOfFrame{};
    engine::Text* text = scoreText.Get();
    if (!text) co_return;
    engine::Vec3 base = text->transform().localScale();
    engine::Vec3 popped{base.x * 1.5f, base.y * 1.5f, base.z};
    co_await ScorePop(base, popped);
    // A quarter of the pending points, at least 1, fixed for the whole count. 100 points take four
    // steps of 25, and 3 points take three steps of 1. Points added during the count are worked
    // off with the same step, which only makes it longer.
    int step = engine::Mathf::RoundToInt(std::max(1.0f, static_cast<float>(scoreToAdd) * 0.25f));
    while (scoreToAdd > 0) {
      // Clamped at zero so that a last, partial step does not carry the display past the real
      // score: with 8 left and a step of 25 it lands on 0.
      scoreToAdd = std::max(0, scoreToAdd - step);
      if (engine::Text* t = scoreText.Get()) t->SetText(std::to_string(score - scoreToAdd));
      co_await engine::WaitForSeconds{kCountInterval};
    }
    if (engine::Text* t = scoreText.Get()) t->SetText(std::to_string(score));
    co_await ScorePop(popped, base);
  }
}

// The coins' destination in viewport coordinates, with a fixed spot to fall back on when the
// screen has no target widget.
engine::Vec3 GameMenu::CoinPositionViewport() const {
  if (engine::RectTransform* target = coinAnimationTarget.Get()) return target->ViewportPosition();
  return {0.08f, 0.93f, 0};
}

void GameMenu::AnimateGameCoins(int count, engine::Transform* from) {
  GameMenu* hud = instance.Get();
  TankGame* game = TankGame::instance.Get();
  // Skips the animation altogether when the HUD is hidden, the count is not positive, or there is
  // no camera or source to start from.
  if (!hud || !hud->isActiveAndEnabled() || !game || !from || count <= 0 || game->ingameCameras.empty()) return;
  engine::Camera* camera = game->ingameCameras.front().Get();
  if (!camera) return;
  engine::Vec3 start = camera->WorldToViewportPoint(from->position());
  // The callback can run after this call has returned, so it holds a handle to the counter and
  // checks it at each tick.
  engine::Handle<CountText> counter = hud->coinsText;
  AnimatedCurrencyController::AnimateCoins(
      count, {start.x, start.y, 0}, hud->CoinPositionViewport(), 1, nullptr,
      [counter](int value) {
        if (CountText* c = counter.Get()) c->Tick(value);
      },
      false);
}

// ---- Stage progress and reload gauge ----

void GameMenu::OnSetStageProgress(float t) {
  engine::UiImage* fill = progressBarFill.Get();
  if (!fill) return;
  // Eases the bar towards t. `progressBarVel` carries the speed from one call to the next, and the
  // step is one frame long, so the bar only keeps moving while the event goes on being raised.
  fill->SetFillAmount(engine::Mathf::SmoothDamp(fill->fillAmount(), t, progressBarVel, kProgressSmoothTime,
                                                engine::Time::deltaTime()));
  engine::UiImage* glow = progressBarFillHighlight.Get();
  engine::RectTransform* fillRect = RectOf(fill);
  engine::RectTransform* glowRect = RectOf(glow);
  if (!glow || !fillRect || !glowRect) return;
  engine::Vec2 at = fillRect->anchoredPosition();
  // Puts the glow at the moving end of the fill: a fill at x = -100, 200 wide and 0.75 full, gives
  // 50. This takes the fill's anchored position as its left end.
  glowRect->SetAnchoredPosition({at.x + fill->fillAmount() * fillRect->size().x, at.y});
  // The glow follows the bar's speed, so it fades as the bar settles. A speed of 0.02 per second
  // gives an alpha of 0.3.
  glow->SetAlpha(std::min(1.0f, std::fabs(progressBarVel * kHighlightGain)));
}

// Works out the gauge from its arguments alone. Cannons refill smoothly towards the reloaded
// share, while the other handled types show how much of `maxTime` is still unused.
float GameMenu::ReloadGaugeFill(BulletType type, float reloadTime, float statsReloadTime, float shootTimeTotal,
                        float maxTime, float current) {
  // Remaining share, from 0 to 1: 1 used of 4 gives 0.75. A total of zero or less counts as full
  // and avoids the division.
  auto share = [](float used, float total) { return total > 0 ? engine::Mathf::Clamp01(1 - used / total) : 1.0f; };
  switch (type) {
    case BulletType::Cannon:
      return engine::Mathf::Lerp(current, statsReloadTime > 0 ? 1 - reloadTime / statsReloadTime : 1, kCannonFollow);
    case BulletType::Flame:
    case BulletType::Missile:
    case BulletType::Lightning:
    case BulletType::Laser:
    case BulletType::Battery:
      return share(reloadTime, maxTime);
    case BulletType::Small:
      // This type is measured by its accumulated shooting time, not by its reload time.
      return share(shootTimeTotal, maxTime);
    case BulletType::Grenade:
    // Returning the current value leaves the gauge where it is for grenades and for types not
    // listed.
    default:
      return current;
  }
}

void GameMenu::UpdateReloadGauge() {
  TankGame* game = TankGame::instance.Get();
  engine::UiImage* gauge = reloadFillBar.Get();
  Vehicle* player = game ? game->PlayerVehicle() : nullptr;
  // `player` is null whenever there is no game, so testing it first makes the access to
  // `game->playerTank` valid.
  if (!gauge || !player || !game->playerTank) return;
  const BulletDefinition& bullet = game->playerTank->bullet;
  gauge->SetFillAmount(ReloadGaugeFill(bullet.type, player->ReloadTime, player->Stats().reloadTime,
                                         player->ShootTimeTotal, bullet.maxTime, gauge->fillAmount()));
}

void GameMenu::Update() { UpdateReloadGauge(); }

// ---- Game begin, banner, resize ----

engine::Routine GameMenu::OnGameBegin(TankGame*, GameMode mode) {
  // Starts the coin counter from the player's present balance.
  if (CountText* coins = coinsText.Get()) coins->Init(PlayerDataManager::GetCoins(), 0);
  SetShown(bossContainer, false);
  switch (mode) {
    case GameMode::Arena:
    case GameMode::Event:
    case GameMode::Arena2v2: {
      // The three player-against-player modes share one layout; this picks out the parts that
      // differ for two against two.
      bool two = mode == GameMode::Arena2v2;
      SetShown(arenaContainer, true);
      SetShown(arenaMultiplayerContainer, two);
      SetShown(hideDuringArenaMultiplayer, !two);
      SetShown(otherThanBossContainer, true);
      SetShown(adventureContainer, false);
      SetShown(coinsContainer, false);
      if (two) {
        // Here surrender is offered only after the player's own tank is down with an ally still
        // fighting; OnPlayerDown shows the button again.
        if (engine::Button* surrender = arenaSurrenderButton.Get()) surrender->gameObject().SetActive(false);
        for (const auto& card : arenaMultiplayerHUDs)
          if (ArenaPlayerHUD* c = card.Get()) SetShown(c->killedIcon, false);
      }
      break;
    }
    case GameMode::Adventure:
    case GameMode::Classic:
    case GameMode::BossRush: {
      bool rush = mode == GameMode::BossRush;
      SetShown(arenaContainer, false);
      SetShown(arenaMultiplayerContainer, false);
      SetShown(otherThanBossContainer, !rush);
      SetShown(adventureContainer, true);
      SetShown(coinsContainer, true);
      // Boss Rush hides the stage progress bar, along with the container for everything but the
      // boss.
      SetShown(progressBar, !rush);
      break;
    }
    default:
      break;
  }
  // The layout is complete before this wait, which also makes the function a coroutine, as the
  // event requires.
  co_await engine::NextFrame{};
}

// The HUD has nothing to do for this event, but the handler must still return a routine.
engine::Routine GameMenu::OnGameTime(TankGame*, GameMode, float) { co_await engine::NextFrame{}; }


// Scales a widget evenly along an easing curve in unscaled time, so it also runs while the game is
// held still. It ends early if the widget goes away. With a time of zero the loop is skipped, so
// nothing is divided by zero and the final scale is set at once.
engine::Routine GameMenu::ResizeElement(engine::Handle<engine::RectTransform> element, float scaleFrom, float scaleTo,
                                        float time) {
  for (float t = 0; t < time; t += engine::Time::unscaledDeltaTime()) {
    float s = engine::Mathf::LerpUnclamped(scaleFrom, scaleTo, hud_curves::EaseInExpo(t / time));
    if (engine::RectTransform* r = element.Get()) r->transform().SetLocalScale({s, s, s});
    else co_return;
    co_await engine::NextFrame{};
  }
  if (engine::RectTransform* r = element.Get()) r->transform().SetLocalScale({scaleTo, scaleTo, scaleTo});
}

// One event both shows and hides the banner, and the choice rests on whether it is active now.
// OnDisable hides it, so the first call after the HUD returns shows it again.
engine::Routine GameMenu::ToggleStageClearedText() {
  engine::GameObject* banner = classicStageClearedContainer.Get();
  engine::Handle<engine::RectTransform> rect = banner ? banner->GetComponent<engine::RectTransform>() : nullptr;
  if (!banner) co_return;
  if (banner->activeSelf()) {
    co_await ResizeElement(rect, 1, 0, 0.2f);
    // The banner is switched off only after it has shrunk, and is looked up again because it may
    // have gone during the animation.
    if (engine::GameObject* b = classicStageClearedContainer.Get()) b->SetActive(false);
  } else {
    // It has to be active before it grows from 0 to 1, or the animation would not be seen.
    banner->SetActive(true);
    co_await ResizeElement(rect, 0, 1, 0.4f);
  }
}

// Connects the screen file's property names to the HUD's members; a name changed here must change
// in the file as well.
void GameMenu::Register() {
  auto type = MenuBase<GameMenu>::Register("GameMenu");
  type.Field("touchScreenController", &GameMenu::touchScreenController)
      .Field("pauseButton", &GameMenu::pauseButton)
      .Field("arenaContainer", &GameMenu::arenaContainer)
      .Field("adventureContainer", &GameMenu::adventureContainer)
      .Field("bossContainer", &GameMenu::bossContainer)
      .Field("bossHealthbar", &GameMenu::bossHealthbar)
      .Field("bossHealthbarBase", &GameMenu::bossHealthbarBase)
      .Field("bossName", &GameMenu::bossName)
      .Field("progressBar", &GameMenu::progressBar)
      .Field("progressStarIcon", &GameMenu::progressStarIcon)
      .Field("progressSkullIcon", &GameMenu::progressSkullIcon)
      .Field("progressBarFill", &GameMenu::progressBarFill)
      .Field("progressBarFillHighlight", &GameMenu::progressBarFillHighlight)
      .Field("otherThanBossContainer", &GameMenu::otherThanBossContainer)
      .Field("reloadFillBar", &GameMenu::reloadFillBar)
      .Field("scoreText", &GameMenu::scoreText)
      .Field("highscoreText", &GameMenu::highscoreText)
      .Field("coinsContainer", &GameMenu::coinsContainer)
      .Field("coinAnimationTarget", &GameMenu::coinAnimationTarget)
      .Field("coinsText", &GameMenu::coinsText)
      .Field("classicStageClearedContainer", &GameMenu::classicStageClearedContainer)
      .Field("arenaMultiplayerContainer", &GameMenu::arenaMultiplayerContainer)
      .Field("hideDuringArenaMultiplayer", &GameMenu::hideDuringArenaMultiplayer)
      .Field("arenaVSText", &GameMenu::arenaVSText)
      .Field("arenaTimeText", &GameMenu::arenaTimeText)
      .Field("suddenDeathText", &GameMenu::suddenDeathText)
      .Field("arenaSurrenderButton", &GameMenu::arenaSurrenderButton);
  // These two lists go together: OnBindHealthBar uses the same index in both, and an index missing
  // from either leaves the tank with its own bar.
  battle_content::NodeList(type, "arenaPlayerHealthbar", &GameMenu::arenaPlayerHealthbar);
  battle_content::NodeList(type, "arenaPlayerHealthbarBase", &GameMenu::arenaPlayerHealthbarBase);
  // Cards are filled in the order of the match's players. For two against two, OnTankDown also
  // uses the tank's id as an index into its list, so the file's order decides which card gets the
  // killed icon.
  battle_content::NodeList(type, "arenaPlayerHUDs", &GameMenu::arenaPlayerHUDs);
  battle_content::NodeList(type, "arenaMultiplayerHUDs", &GameMenu::arenaMultiplayerHUDs);
  battle_content::NodeList(type, "arenaAllyNames", &GameMenu::arenaAllyNames);
  battle_content::NodeList(type, "arenaOpponentNames", &GameMenu::arenaOpponentNames);
}
