// GameEndMenu: the game-over screen shown at the end of every battle. The battle shows it
// and fills it once through one of three initialisations: the PvE result (score, coins,
// best score, experience bar), the arena result (rating change, win streak, player cards)
// and the event result (match result, wins, defeats, streak, player cards). It only shows
// results the battle has already written to the profile, and animates them: the score
// and coin roll, the experience bar, the rating scroll, the new-best-score effects. It
// offers a share of a screenshot with a text, a promotion page when a new rank was
// reached, and on continue saves the profile and reloads into the menus.
//
// Files: game_end_menu.cpp (set-up, PvE, continue, promotion, share),
// game_end_arena.cpp (arena and event results, rating scroll).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/catalogue/catalogue_records.h"
#include "core/menu/menu_base.h"
#include "core/types/shared_types.h"
#include "engine/render/sprites.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

class FillTarget;

class GameEndMenu : public MenuBase<GameEndMenu> {
 public:
  // One player card.
  struct GameOverPlayerInfo {
    engine::Handle<engine::GameObject> container;
    engine::Handle<engine::UiImage> profileImage, rankImage, flagImage;
    engine::Handle<engine::Text> nameText;  // plain text
    engine::Handle<engine::Text> ratingText;
  };
  // One rating panel of the arena result.
  struct ArenaResultScreen {
    engine::Handle<engine::GameObject> container;
    engine::Handle<engine::Text> winStreakCountText, winStreakBonusText, ratingChangeText, ratingText;
    engine::Handle<engine::UiImage> prevRank, nextRank;
    engine::Handle<engine::GameObject> barContainer;
    engine::Handle<engine::UiImage> barFill, barFillIndicator;
  };
  // One card's content, built by the arena match from its HUD cards.
  struct ArenaGameOverStats {
    std::shared_ptr<const engine::Sprite> profileTexture, flagSprite, rankSprite;
    std::string name;
    std::string rating;
    bool isVip = false;
  };

  // ---- Widgets ----
  engine::Handle<engine::Button> gameOverBackToMainButton, shareButton;
  engine::Handle<engine::GameObject> gameOverAdventureContainer;
  engine::Handle<engine::Text> oldScoreText, newScoreText, coinsText;
  engine::Handle<engine::UiImage> gameOverShine, newHighscoreAnnouncement;
  engine::Handle<engine::UiImage> gameOverPrevRank, gameOverNextRank;
  engine::Handle<engine::UiImage> gameOverXpBarFill, gameOverXpIndicator;
  engine::Handle<engine::GameObject> gameOverXpContainer, gameOverLastRankImage;
  engine::Handle<engine::GameObject> gameOverBossDefeatedContainer, gameOverDiedContainer;
  engine::Handle<engine::GameObject> gameOverArenaContainer;
  std::vector<engine::Handle<engine::Text>> arenaGameOverTexts;
  ArenaResultScreen arenaWinResult, arenaOtherResult;
  std::vector<GameOverPlayerInfo> gameOverPlayerInfos;
  engine::Handle<engine::GameObject> gameOverArena2v2Container;
  std::vector<engine::Handle<engine::Text>> arena2v2GameOverTexts;
  ArenaResultScreen arena2v2WinResult, arena2v2OtherResult;
  std::vector<GameOverPlayerInfo> gameOver2v2PlayerInfos;
  engine::Handle<engine::GameObject> challengeContainer;
  std::vector<engine::Handle<engine::UiImage>> defeatCounters;
  engine::Handle<engine::Text> winCountText, winStreakText;
  std::vector<engine::Handle<engine::GameObject>> gameOverBanners;  // loss, tie, win
  std::vector<GameOverPlayerInfo> gameOverChallengeInfos;
  engine::Handle<engine::GameObject> promotionContainer;
  engine::Handle<engine::Text> promotionRankText;
  engine::Handle<engine::UiImage> promotionPrevRank, promotionNextRank;
  engine::Handle<engine::UiImage> promotionXpBarFill, promotionXpIndicator;
  engine::Handle<engine::UiImage> newRank, newRankShine;
  engine::Handle<engine::GameObject> promotionXpContainer;
  // The store links appended to the share text (settings of the screen).
  std::string googlePlayLink, appStoreLink;

  // ---- State ----
  bool didArenaLevelUp = false;
  Ranks ranks;
  std::optional<Rank> prevRank, nextRank;
  int oldXp = 0, oldHighscore = 0, scoreGotten = 0, coinsGotten = 0;
  engine::RoutineHandle scoreRollRoutine, highscoreRoutine;

  // ---- Initialisations ----
  void Init();
  void Init(int highscore, int oldXp, int score, int coins, bool bossDefeated);
  void Init(int ratingBefore, int ratingDifference, const std::vector<ArenaGameOverStats>& playerStats,
            int winStreakCount, int winStreakBonus, bool showWinStreak);
  void Init(MatchResult result, int winCount, int defeatCount, int winStreak,
            const std::vector<ArenaGameOverStats>& playerStats);

  // The continue button and the back key: cuts the roll short, opens the promotion page,
  // or saves and reloads into the menus.
  void Continue();
  void Share();
  // The share text of the selected mode (without the store links' lines when unset).
  std::string ShareText() const;
  // The rank window around currentXp: prevRank and nextRank, and the bar's icons.
  void SetXpBar(const Ranks& ranks, int currentXp, engine::UiImage* xpBarFill, engine::UiImage* xpIndicator,
                engine::UiImage* prevRankImage, engine::UiImage* nextRankImage, engine::GameObject* xpBarContainer,
                engine::GameObject* lastRankImage);
  void InitPromotion();
  // The share of the way from the previous rank's experience to the next's at xp.
  float XpShare(int xp) const;

  engine::Routine ScoreRoll();
  void FinishScoreRoll();
  engine::Routine RatingScroll(int ratingBefore, int difference, int winStreakCount, int winStreakBonus,
                               bool showWinStreak);

  static void Register();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void RollFrame(int shown);
  engine::Routine HighScoreIntro();
  engine::Routine HighScoreRoutine();
  engine::Routine PromotionAnimation();
  void FillCards(std::vector<GameOverPlayerInfo>& cards, const std::vector<ArenaGameOverStats>& stats,
                 bool withRating);
  void ShowBand(ArenaResultScreen& panel, int rating);
  std::vector<GameOverPlayerInfo>* SharedCards();
  FillTarget* XpFill() const;
};
