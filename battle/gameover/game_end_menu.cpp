/*
 * Runs the game-over screen from its opening to the reload of the game. The PvE Init stores the
 * round's figures and starts ScoreRoll, which counts up score and then coins and ends in
 * FinishScoreRoll. Continue acts by state: it first cuts a running roll short, then shows the
 * promotion page if a rank was gained, and otherwise saves and reloads. The stored ranks, oldXp
 * and scoreGotten feed all these steps, so Init must come before them. Share works beside this
 * flow and leaves it unchanged.
 */
#include "battle/gameover/game_end_menu.h"

#include <cmath>

#include "battle/gameover/fill_target.h"
#include "battle/hud/hud_widgets.h"
#include "core/audio/audio_manager.h"
#include "core/audio/audio_map.h"
#include "core/audio/music_manager.h"
#include "core/catalogue/variables.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "core/types/enum_text.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/i18n/localization.h"
#include "engine/render/sprites.h"
#include "engine/ui/localize.h"
#include "menus/loading/loading_screen.h"
#include "rewards/events/event_menu.h"
#include "services/analytics/tank_analytics.h"
#include "services/sdk/native_share_tool.h"

namespace {

// Upper limit in seconds for each of the two rolls, however large the amount.
constexpr float kMaxRoll = 2;
// Seconds per point or coin: 12 points roll for 1.2 seconds, and from 20 on the limit of 2
// applies.
constexpr float kRollPerPoint = 0.1f;

using hud_widgets::SetParameter;
using hud_widgets::SetShown;
using hud_widgets::SetText;
using hud_widgets::ShowSprite;

bool ModeIsPvP() { return PlayerDataManager::IsSelectedGameModePvP(); }

}  // namespace

// ---- Life cycle ----

void GameEndMenu::Start() {
  // The listener holds a handle rather than this, so a click after the menu is gone does nothing.
  engine::Handle<GameEndMenu> self(this);
  if (engine::Button* share = shareButton.Get()) share->AddListener([self] {
    if (GameEndMenu* m = self.Get()) m->Share();
  });
}

void GameEndMenu::OnEnable() {
  SetText(coinsText, "");
  engine::Handle<GameEndMenu> self(this);
  auto next = [self] {
    if (GameEndMenu* m = self.Get()) m->Continue();
  };
  if (engine::Button* button = gameOverBackToMainButton.Get()) {
    // OnEnable can run many times on the same button; without the removal one click would call
    // Continue once per earlier opening.
    button->RemoveAllListeners();
    button->AddListener(next);
  }
  // The back button takes the same path as the on-screen button until OnDisable clears it.
  MenuController::backButtonOverrideAction = next;
}

void GameEndMenu::OnDisable() {
  MenuController::backButtonOverrideAction = nullptr;
  for (auto* cards : {&gameOverPlayerInfos, &gameOver2v2PlayerInfos, &gameOverChallengeInfos})
    for (auto& card : *cards)
      if (engine::Text* name = card.nameText.Get()) name->color = engine::Color::White();
}

void GameEndMenu::Init() {
  GameMode mode = PlayerDataManager::SelectedGameMode;
  // This container serves every mode that is not PvP, not just Adventure.
  SetShown(gameOverAdventureContainer, !ModeIsPvP());
  SetShown(gameOverArenaContainer, mode == GameMode::Arena);
  SetShown(gameOverArena2v2Container, mode == GameMode::Arena2v2);
  SetShown(challengeContainer, mode == GameMode::Event);
  SetShown(promotionContainer, false);
  MusicManager::CrossFadeToMenu(3, true);
}

// ---- PvE ----

void GameEndMenu::Init(int highscore, int xpBefore, int score, int coins, bool bossDefeated) {
  Init();
  SetShown(gameOverBossDefeatedContainer, bossDefeated);
  SetShown(gameOverDiedContainer, !bossDefeated);
  SetShown(newHighscoreAnnouncement.Get(), false);
  SetShown(gameOverShine.Get(), false);
  // Built from the experience before the round plus its score, and kept because the bar, Continue
  // and the promotion page all work from this list.
  ranks = Variables::instance().GetRanks(xpBefore, score);
  oldXp = xpBefore;
  oldHighscore = highscore;
  scoreGotten = score;
  coinsGotten = coins;
  SetText(newScoreText, std::to_string(score));
  SetParameter(oldScoreText, "SCORE", std::to_string(highscore));
  SetXpBar(ranks, oldXp, nullptr, nullptr, gameOverPrevRank.Get(), gameOverNextRank.Get(), gameOverXpContainer.Get(),
           gameOverLastRankImage.Get());
  if (nextRank) {
    // Sets the image and the smoothing target together; with the image alone, FillTarget would
    // pull the bar back to its old target.
    float fill = XpShare(oldXp);
    if (engine::UiImage* bar = gameOverXpBarFill.Get()) bar->SetFillAmount(fill);
    if (FillTarget* target = XpFill()) target->fillTarget = fill;
    PlaceOnBar(gameOverXpIndicator.Get(), gameOverXpBarFill.Get(), fill);
  }
  scoreRollRoutine = StartRoutine(ScoreRoll());
}

FillTarget* GameEndMenu::XpFill() const {
  engine::UiImage* bar = gameOverXpBarFill.Get();
  return bar ? bar->gameObject().GetComponent<FillTarget>() : nullptr;
}

// Share of the way from prevRank to nextRank, as SetXpBar last left them. With ranks at 100 and
// 300, 150 gives 0.25. Without a previous rank the window starts at 0; without a next one the bar
// is full. The result is not clamped, so xp should lie in the current window.
float GameEndMenu::XpShare(int xp) const {
  if (!nextRank) return 1;
  int x0 = prevRank ? prevRank->xp : 0;
  int x1 = nextRank->xp;
  return x1 > x0 ? static_cast<float>(xp - x0) / static_cast<float>(x1 - x0) : 1.0f;
}

void GameEndMenu::SetXpBar(const Ranks& list, int currentXp, engine::UiImage*, engine::UiImage*,
                           engine::UiImage* prevRankImage, engine::UiImage* nextRankImage,
                           engine::GameObject* xpBarContainer, engine::GameObject* lastRankImage) {
  prevRank.reset();
  nextRank.reset();
  // Relies on ranks sorted by rising xp: the last one at or below currentXp becomes prevRank and
  // the first above it nextRank. Experience equal to a threshold counts as reached.
  for (const Rank& r : list.ranks) {
    if (r.xp <= currentXp) {
      prevRank = r;
    } else {
      nextRank = r;
      break;
    }
  }
  if (xpBarContainer) xpBarContainer->SetActive(nextRank.has_value());
  if (lastRankImage) lastRankImage->SetActive(!nextRank.has_value());
  // Past the last rank the bar is hidden, so its two icons need no update.
  if (!nextRank) return;
  if (prevRankImage) {
    prevRankImage->SetEnabled(prevRank.has_value());
    if (prevRank) ShowSprite(prevRankImage, prevRank->smallSprite);
  }
  ShowSprite(nextRankImage, nextRank->smallSprite);
}

// Shows one step of the roll. SetXpBar has to run first, because XpShare measures within the
// window it selects.
void GameEndMenu::RollFrame(int shown) {
  SetXpBar(ranks, oldXp + shown, nullptr, nullptr, gameOverPrevRank.Get(), gameOverNextRank.Get(),
           gameOverXpContainer.Get(), gameOverLastRankImage.Get());
  SetText(newScoreText, std::to_string(shown));
  AudioMap::PlayClipAt("scoreroll", {0, 0, 0}, AudioMap::instance().uiMixerGroup);
  FillTarget* target = XpFill();
  if (!nextRank || !target) return;
  float f = XpShare(oldXp + shown);
  // A smaller share than the target means a rank was passed, for example from 0.95 to 0.05. The
  // bar then jumps to the new window's start instead of sliding backwards.
  if (f < target->fillTarget) target->Reset(f);
  else target->fillTarget = f;
}

engine::Routine GameEndMenu::ScoreRoll() {
  const float rollTime = std::min(kRollPerPoint * static_cast<float>(scoreGotten), kMaxRoll);
  // A short smoothing time keeps the bar close behind the rolling number.
  if (FillTarget* target = XpFill()) target->smoothTime = 0.066f;
  // A score of 0 skips the roll along with its sound and its one-second pause.
  if (rollTime > 0) {
    RollFrame(0);
    co_await engine::NextFrame{};
    co_await engine::WaitForSeconds{1};
    for (float t = 0;;) {
      int shown = engine::Mathf::RoundToInt(engine::Mathf::Lerp(0, static_cast<float>(scoreGotten), t / rollTime));
      t += engine::Time::deltaTime();
      // Leaves before drawing the last step; the exact score is written after the loop, so
      // rounding and frame length cannot alter it.
      if (t >= rollTime) break;
      RollFrame(shown);
      co_await engine::NextFrame{};
    }
  }
  SetText(newScoreText, std::to_string(scoreGotten));
  if (FillTarget* target = XpFill(); target && nextRank) target->fillTarget = XpShare(oldXp + scoreGotten);

  const float coinTime = std::min(kRollPerPoint * static_cast<float>(coinsGotten), kMaxRoll);
  if (coinTime > 0) {
    int shown = 0;
    for (float t = 0; t < coinTime;) {
      // Shows the value worked out in the previous pass, starting at 0. The full amount comes from
      // FinishScoreRoll.
      SetText(coinsText, std::to_string(shown));
      AudioMap::PlayClipAt("coinroll", {0, 0, 0}, AudioMap::instance().uiMixerGroup);
      shown = engine::Mathf::RoundToInt(engine::Mathf::Lerp(0, static_cast<float>(coinsGotten), t / coinTime));
      co_await engine::NextFrame{};
      t += engine::Time::deltaTime();
    }
  }
  // Cleared before finishing, so that the next press of Continue goes on instead of finishing the
  // roll a second time.
  scoreRollRoutine = {};
  FinishScoreRoll();
}

// Reached both from the end of ScoreRoll and from a skip in Continue. It writes every final value
// itself, since a skip can come before the coins have begun to roll.
void GameEndMenu::FinishScoreRoll() {
  SetText(coinsText, std::to_string(coinsGotten));
  SetText(newScoreText, std::to_string(scoreGotten));
  // Equalling the old highscore is not a new one.
  if (oldHighscore < scoreGotten) {
    StartRoutine(HighScoreIntro());
    // Only this endless routine is kept in a field, because Continue has to stop it; the intro
    // ends by itself after half a second.
    highscoreRoutine = StartRoutine(HighScoreRoutine());
    SetShown(newHighscoreAnnouncement.Get(), true);
    SetShown(gameOverShine.Get(), true);
    SetParameter(oldScoreText, "SCORE", std::to_string(scoreGotten));
  }
  SetXpBar(ranks, oldXp + scoreGotten, nullptr, nullptr, gameOverPrevRank.Get(), gameOverNextRank.Get(),
           gameOverXpContainer.Get(), gameOverLastRankImage.Get());
}

engine::Routine GameEndMenu::HighScoreIntro() {
  for (float t = 0; t < 0.5f; t += engine::Time::deltaTime()) {
    // Doubling t takes the scale from 0 to 1 in the intro's half second; the lines after the loop
    // set exactly 1, whatever the last frame's length.
    float s = engine::Mathf::Clamp01(2 * t);
    if (engine::UiImage* a = newHighscoreAnnouncement.Get()) a->transform().SetLocalScale({s, s, 1});
    if (engine::UiImage* shine = gameOverShine.Get()) shine->transform().SetLocalScale({s, s, 1});
    co_await engine::NextFrame{};
  }
  if (engine::UiImage* a = newHighscoreAnnouncement.Get()) a->transform().SetLocalScale({1, 1, 1});
  if (engine::UiImage* shine = gameOverShine.Get()) shine->transform().SetLocalScale({1, 1, 1});
}

engine::Routine GameEndMenu::HighScoreRoutine() {
  float angle = 0, pulse = 0, tau = 0;
  for (;;) {
    float dt = engine::Time::deltaTime();
    angle += 90 * dt;
    // Swings between -45 and 45 degrees, one second each way.
    if (engine::UiImage* a = newHighscoreAnnouncement.Get())
      a->transform().SetLocalRotation(engine::Mathf::PingPong(angle, 90) - 45);
    if (engine::UiImage* shine = gameOverShine.Get()) shine->transform().Rotate(45 * dt);
    // Waits out the intro, which sets the same scale; the two would otherwise overwrite each
    // other. After that the size moves between 1 and 1.5, half a second each way.
    if (tau > 0.5f) {
      pulse += dt;
      float s = 1 + engine::Mathf::PingPong(pulse, 0.5f);
      if (engine::UiImage* a = newHighscoreAnnouncement.Get()) a->transform().SetLocalScale({s, s, 1});
    }
    co_await engine::NextFrame{};
    tau += engine::Time::deltaTime();
  }
}

// ---- Continue and promotion ----

void GameEndMenu::Continue() {
  // The first press during a roll only completes it; leaving the screen takes another.
  if (scoreRollRoutine.IsRunning()) {
    StopRoutine(scoreRollRoutine);
    scoreRollRoutine = {};
    FinishScoreRoll();
    return;
  }
  if (highscoreRoutine.IsRunning()) StopRoutine(highscoreRoutine);
  // The visible containers serve as the state. InitPromotion hides them, so the next press finds
  // both flags false and goes on to the reload instead of opening the promotion again.
  bool pve = gameOverAdventureContainer && gameOverAdventureContainer->activeSelf();
  bool arena = (gameOverArenaContainer && gameOverArenaContainer->activeSelf()) ||
               (gameOverArena2v2Container && gameOverArena2v2Container->activeSelf());
  if ((pve && ranks.DidLevelUp) || (arena && didArenaLevelUp)) {
    InitPromotion();
    return;
  }
  ++PlayerDataManager::GamesThisSession;
  // Only an event stays selected across the reload; every other mode falls back to Adventure.
  if (PlayerDataManager::SelectedGameMode != GameMode::Event) PlayerDataManager::SelectedGameMode = GameMode::Adventure;
  // Saves the changed mode before the reload begins.
  TankPrefs::Save();
  // The callback captures nothing, so it does not depend on this menu still existing when it runs.
  LoadingScreen::ReloadGame([] {
    TankPrefs::CheckAndCreateLongtermBackup();
    MenuController::HideMenu<GameEndMenu>();
  });
}

void GameEndMenu::InitPromotion() {
  SetShown(gameOverAdventureContainer, false);
  SetShown(gameOverArenaContainer, false);
  SetShown(gameOverArena2v2Container, false);
  SetShown(promotionContainer, true);
  const Variables& vars = Variables::instance();
  GameMode mode = PlayerDataManager::SelectedGameMode;
  if (ModeIsPvP()) {
    // In PvP the page uses the player's stored rating, not the number RatingScroll had reached, so
    // a count cut short does not matter.
    int rating = PlayerDataManager::GetRating(mode);
    RankStats p = vars.GetPrevRankStats(rating), r = vars.GetRankStats(rating), n = vars.GetNextRankStats(rating);
    float span = static_cast<float>(r.maxTrophies - p.maxTrophies);
    float fill = span > 0 ? static_cast<float>(rating - p.maxTrophies) / span : 1;
    if (engine::UiImage* bar = promotionXpBarFill.Get()) bar->SetFillAmount(fill);
    PlaceOnBar(promotionXpIndicator.Get(), promotionXpBarFill.Get(), fill);
    SetText(promotionRankText, engine::Localization::Get(r.name));
    ShowSprite(newRank.Get(), mode == GameMode::Arena2v2 ? r.sprite2v2 : r.sprite);
    ShowSprite(promotionPrevRank.Get(), r.smallSprite);
    ShowSprite(promotionNextRank.Get(), n.smallSprite);
  } else {
    // The rank reached is the one the page shows, and the one reported.
    const Rank* reached = nullptr;
    if (!ranks.ranks.empty()) {
      // If the last rank lies above the new total it is only the next goal, and the one before it
      // has been reached. Of three ranks, index 1 is then chosen, otherwise index 2. The size
      // check keeps a list of one from giving a negative index.
      bool hasNext = ranks.ranks.back().xp > oldXp + scoreGotten;
      size_t index = ranks.ranks.size() - (hasNext && ranks.ranks.size() >= 2 ? 2 : 1);
      reached = &ranks.ranks[index];
    }
    if (reached) {
      if (ranks.DidLevelUp) TankAnalytics::PlayerPromotion(reached->name);
      SetText(promotionRankText, engine::Localization::Get(reached->name));
      ShowSprite(newRank.Get(), reached->sprite);
    }
    // As the bar has always shown it: one point past the experience, so that an exact
    // threshold already counts as the next window.
    SetXpBar(ranks, oldXp + scoreGotten + 1, nullptr, nullptr, promotionPrevRank.Get(), promotionNextRank.Get(),
             promotionXpContainer.Get(), nullptr);
    if (nextRank) {
      // The extra point chose the window only; the fill uses the true experience. Exactly on a
      // threshold the bar is therefore empty at the start of the next window.
      float fill = XpShare(oldXp + scoreGotten);
      if (engine::UiImage* bar = promotionXpBarFill.Get()) bar->SetFillAmount(fill);
      PlaceOnBar(promotionXpIndicator.Get(), promotionXpBarFill.Get(), fill);
    }
  }
  StartRoutine(PromotionAnimation());
  // Runs on the menu controller, so the music fade does not belong to this screen's own routines.
  if (MenuController* menus = MenuController::instance.Get())
    menus->StartRoutine(AudioManager::FadeMusicForSound("promotion"));
}

engine::Routine GameEndMenu::PromotionAnimation() {
  // Has no end of its own; it turns the shine by 45 degrees a second for as long as the routine is
  // kept running.
  for (;;) {
    co_await engine::WaitForEndOfFrame{};
    if (engine::UiImage* shine = newRankShine.Get()) shine->transform().Rotate(45 * engine::Time::deltaTime());
  }
}

// ---- Share ----

std::vector<GameEndMenu::GameOverPlayerInfo>* GameEndMenu::SharedCards() {
  switch (PlayerDataManager::SelectedGameMode) {
    case GameMode::Arena: return &gameOverPlayerInfos;
    case GameMode::Arena2v2: return &gameOver2v2PlayerInfos;
    case GameMode::Event: return &gameOverChallengeInfos;
    // PvE modes have no player cards, so Share then hides nothing.
    default: return nullptr;
  }
}

std::string GameEndMenu::ShareText() const {
  GameMode mode = PlayerDataManager::SelectedGameMode;
  std::string text;
  if (mode == GameMode::Arena || mode == GameMode::Arena2v2) {
    text = engine::Localization::Get(
        "ShareMessageArena", {{"AMOUNT", std::to_string(PlayerDataManager::GetRating(mode))},
                              {"GAMEMODE", mode == GameMode::Arena ? "1VS1" : "2VS2"}});
  } else if (mode == GameMode::Event) {
    EventMenu* events = MenuController::GetMenu<EventMenu>();
    // Without the event menu the message reports 0 wins.
    int wins = events ? events->CurrentWins : 0;
    text = engine::Localization::Get("ShareMessageEvent", {{"AMOUNT", std::to_string(wins)}});
  } else {
    text = engine::Localization::Get("ShareMessage", {{"SCORE", std::to_string(scoreGotten)}});
  }
  text += "\n\nGoogle Play: " + googlePlayLink + "\nApp Store: " + appStoreLink;
  return text;
}

void GameEndMenu::Share() {
  std::vector<GameOverPlayerInfo>* cards = SharedCards();
  std::vector<engine::Handle<engine::GameObject>> hidden;
  if (cards)
    for (auto& card : *cards)
      if (engine::GameObject* c = card.container.Get(); c && c->activeSelf()) {
        // Player cards are taken off the screen for the screenshot. Only those showing now are
        // noted, so cards that were already hidden stay hidden afterwards.
        c->SetActive(false);
        hidden.push_back(c);
      }
  NativeShareTool* tool = gameObject().GetComponent<NativeShareTool>();
  // The tool is added on the first share and found again on later ones.
  if (!tool) tool = gameObject().AddComponent<NativeShareTool>();
  // The callback owns a copy of the handles, so it can bring the cards back after Share has
  // returned and skips any that have since been removed.
  tool->ShareScreenshotWithText(ShareText(), [hidden] {
    for (const auto& c : hidden)
      if (engine::GameObject* g = c.Get()) g->SetActive(true);
  });
  TankAnalytics::ShareButtonClicked(std::string(EnumName(PlayerDataManager::SelectedGameMode)));
}
