// The game-over screen's arena and event results: the player cards, the rating panel with
// its change, win-streak texts and the rating that counts to its new value through the
// trophy bands, and the event's banner, defeat counters and win texts.
#include <cstdlib>

#include "battle/gameover/fill_target.h"
#include "battle/gameover/game_end_menu.h"
#include "battle/hud/hud_widgets.h"
#include "core/catalogue/variables.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "engine/render/sprites.h"
#include "engine/ui/localize.h"
#include "rewards/events/event_menu.h"

namespace {

// Seconds the old rating stands before the count begins.
constexpr float kScrollPause = 1;
// Seconds per rating point: a change of 30 counts for about three seconds.
constexpr float kScrollStep = 0.1f;

using hud_widgets::SetParameter;
using hud_widgets::SetShown;
using hud_widgets::SetText;
using hud_widgets::ShowSprite;

// Only positive values need a sign added; negative ones bring their own and 0 stays bare.
std::string Signed(int v) { return v > 0 ? "+" + std::to_string(v) : std::to_string(v); }

}  // namespace

void GameEndMenu::Init(int ratingBefore, int ratingDifference, const std::vector<ArenaGameOverStats>& playerStats,
                       int winStreakCount, int winStreakBonus, bool showWinStreak) {
  Init();
  StartRoutine(RatingScroll(ratingBefore, ratingDifference, winStreakCount, winStreakBonus, showWinStreak));
  GameMode mode = PlayerDataManager::SelectedGameMode;
  if (mode == GameMode::Arena) FillCards(gameOverPlayerInfos, playerStats, false);
  else if (mode == GameMode::Arena2v2) FillCards(gameOver2v2PlayerInfos, playerStats, true);
}

void GameEndMenu::Init(MatchResult result, int winCount, int defeatCount, int winStreak,
                       const std::vector<ArenaGameOverStats>& playerStats) {
  Init();
  for (const auto& banner : gameOverBanners) SetShown(banner, false);
  // Shifts the result by one so that a value of -1 picks banner 0. Anything lower turns into a
  // huge unsigned index and fails the bounds check, leaving all banners hidden.
  size_t index = static_cast<size_t>(static_cast<int>(result) + 1);
  if (index < gameOverBanners.size()) SetShown(gameOverBanners[index], true);
  EventMenu* events = MenuController::GetMenu<EventMenu>();
  // Counters fill from the front: with defeatCount 2, counters 0 and 1 get the defeated sprite and
  // the rest the undefeated one. Without the event menu they keep their sprites.
  for (size_t i = 0; i < defeatCounters.size(); ++i)
    if (engine::UiImage* counter = defeatCounters[i].Get(); counter && events) {
      const auto& sprite = static_cast<int>(i) < defeatCount ? events->defeatedSprite : events->undefeatedSprite;
      if (sprite) counter->SetSprite(sprite);
    }
  SetText(winCountText, std::to_string(winCount));
  SetParameter(winStreakText, "AMOUNT", std::to_string(winStreak));
  // A single win is not yet called a streak; the text appears from 2 on.
  SetShown(winStreakText.Get(), winStreak > 1);
  FillCards(gameOverChallengeInfos, playerStats, false);
}

void GameEndMenu::FillCards(std::vector<GameOverPlayerInfo>& cards, const std::vector<ArenaGameOverStats>& stats,
                            bool withRating) {
  // Stops at the shorter list, so surplus stats are dropped and surplus cards keep what they
  // showed.
  for (size_t i = 0; i < stats.size() && i < cards.size(); ++i) {
    GameOverPlayerInfo& card = cards[i];
    const ArenaGameOverStats& s = stats[i];
    if (engine::UiImage* picture = card.profileImage.Get()) {
      // A missing picture hides its image, whereas a missing flag or rank sprite below leaves the
      // former one in place.
      picture->gameObject().SetActive(s.profileTexture != nullptr);
      if (s.profileTexture) picture->SetSprite(s.profileTexture);
    }
    if (engine::UiImage* flag = card.flagImage.Get(); flag && s.flagSprite) flag->SetSprite(s.flagSprite);
    if (engine::UiImage* rank = card.rankImage.Get(); rank && s.rankSprite) rank->SetSprite(s.rankSprite);
    if (engine::Text* name = card.nameText.Get()) {
      name->richText = false;  // a player's name is outside input
      name->SetText(s.name);
    }
    if (withRating) SetText(card.ratingText, s.rating);
  }
}

// RatingScroll calls this for every rating it counts through, so the icons and bar switch bands at
// the moment a threshold is crossed.
void GameEndMenu::ShowBand(ArenaResultScreen& panel, int rating) {
  const Variables& vars = Variables::instance();
  RankStats p = vars.GetPrevRankStats(rating), r = vars.GetRankStats(rating), n = vars.GetNextRankStats(rating);
  // The left icon is the current band's own; p serves only as the lower end of the bar.
  ShowSprite(panel.prevRank.Get(), r.smallSprite);
  if (engine::UiImage* next = panel.nextRank.Get()) {
    bool has = !n.sprite.empty() && engine::Sprites::Get(n.sprite) != nullptr;
    next->gameObject().SetActive(has);
    if (has) ShowSprite(next, n.smallSprite);
  }
  // The bar spans from the previous band's maximum to this band's. With maxima of 100 and 200, a
  // rating of 150 fills 0.5. A span of 0 or less shows a full bar and avoids dividing by zero.
  float span = static_cast<float>(r.maxTrophies - p.maxTrophies);
  float fill = span > 0 ? engine::Mathf::Clamp01(static_cast<float>(rating - p.maxTrophies) / span) : 1;
  if (engine::UiImage* bar = panel.barFill.Get()) bar->SetFillAmount(fill);
  PlaceOnBar(panel.barFillIndicator.Get(), panel.barFill.Get(), fill);
  // The top band is recognised by name, and its bar is hidden.
  bool lastBand = !vars.rankStats.empty() && r.name == vars.rankStats.back().name;
  SetShown(panel.barContainer, !lastBand);
}

engine::Routine GameEndMenu::RatingScroll(int ratingBefore, int difference, int winStreakCount, int winStreakBonus,
                                          bool showWinStreak) {
  // All four panels are hidden first, so one left visible from before cannot stand beside the
  // chosen one.
  for (ArenaResultScreen* p : {&arenaWinResult, &arenaOtherResult, &arena2v2WinResult, &arena2v2OtherResult})
    SetShown(p->container, false);
  bool two = PlayerDataManager::SelectedGameMode == GameMode::Arena2v2;
  // The win panel needs both a gain and a streak to show; a gain without the streak display uses
  // the other panel.
  bool win = difference > 0 && showWinStreak;
  ArenaResultScreen& panel = two ? (win ? arena2v2WinResult : arena2v2OtherResult)
                                 : (win ? arenaWinResult : arenaOtherResult);
  SetShown(panel.container, true);
  SetText(panel.ratingText, std::to_string(ratingBefore));
  SetShown(panel.ratingChangeText.Get(), true);
  SetShown(panel.winStreakCountText.Get(), showWinStreak);
  if (difference < 0) {
    SetText(panel.ratingChangeText, std::to_string(difference));
  } else if (difference > 0) {
    // The difference includes the streak bonus, which has a text of its own. A gain of 35 with a
    // bonus of 5 reads "+30" and "+5".
    SetText(panel.ratingChangeText, Signed(difference - winStreakBonus));
    if (showWinStreak) {
      SetParameter(panel.winStreakCountText, "AMOUNT", std::to_string(winStreakCount));
      SetText(panel.winStreakBonusText, "+" + std::to_string(winStreakBonus));
    }
  } else {
    SetShown(panel.ratingChangeText.Get(), false);
  }
  const Variables& vars = Variables::instance();
  // Decided before the first wait, so the flag does not depend on the count reaching its end;
  // Continue reads it to choose the promotion page. Falling into a lower band gives false.
  didArenaLevelUp =
      vars.GetRankStats(ratingBefore).maxTrophies < vars.GetRankStats(ratingBefore + difference).maxTrophies;
  ShowBand(panel, ratingBefore);
  // Real time keeps the pause and the count independent of the game's time scale.
  co_await engine::WaitForSecondsRealtime{kScrollPause};
  // For a difference of 0 the sign does not matter, since the loop below then runs no step.
  int sign = difference > 0 ? 1 : -1;
  for (int i = 1; i <= std::abs(difference); ++i) {
    int rating = ratingBefore + i * sign;
    SetText(panel.ratingText, std::to_string(rating));
    ShowBand(panel, rating);
    co_await engine::WaitForSecondsRealtime{kScrollStep};
  }
}
