/*
 * Turns the results of a finished battle or match into the game-over menu, and a battle's opening
 * into the HUD. Both result handlers hide the HUD, show the menu and hand it the figures through
 * an Init overload that suits the mode. A match also needs the player cards, which are read from
 * the HUD's own widgets.
 */
#include "battle/hud/register_battle_screens.h"

#include "battle/arena/arena_match.h"
#include "battle/controller/tank_game.h"
#include "battle/gameover/game_end_menu.h"
#include "battle/hud/arena_player_hud.h"
#include "battle/hud/game_menu.h"
#include "battle/hud/revive_popup.h"
#include "core/menu/menu_controller.h"

namespace {

// Ids of the current subscriptions, kept so that registering again replaces each handler instead
// of adding a second one.
int openedLink = 0;
int pveResultsLink = 0;
int arenaResultsLink = 0;

// The game-over cards, copied from the HUD's cards of the match (with the rating in
// Arena2v2).
std::vector<GameEndMenu::ArenaGameOverStats> Cards(const ArenaMatch::Results& r) {
  std::vector<GameEndMenu::ArenaGameOverStats> out;
  GameMenu* hud = GameMenu::instance.Get();
  if (!hud) return out;
  bool multi = r.mode == GameMode::Arena2v2;
  const auto& cards = multi ? hud->arenaMultiplayerHUDs : hud->arenaPlayerHUDs;
  // At least one card is tried even when the results list no players; the loop's second bound
  // keeps the index inside the HUD's list.
  int players = std::max(1, static_cast<int>(r.players.size()));
  for (int i = 0; i < players && i < static_cast<int>(cards.size()); ++i) {
    const ArenaPlayerHUD* card = cards[static_cast<size_t>(i)].Get();
    // A missing card is skipped rather than left blank, so later entries move up and their index
    // may differ from the player's.
    if (!card) continue;
    GameEndMenu::ArenaGameOverStats s;
    if (card->profilePicture) s.profileTexture = card->profilePicture->sprite();
    if (card->flag) s.flagSprite = card->flag->sprite();
    if (card->rank) s.rankSprite = card->rank->sprite();
    if (card->nameText) s.name = card->nameText->text();
    if (multi && card->ratingText) s.rating = card->ratingText->text();
    s.isVip = card->IsVip;
    out.push_back(std::move(s));
  }
  return out;
}

// Shows only the result text of the result (0 Loss, 1 Tie, 2 Win).
void ShowResultText(std::vector<engine::Handle<engine::Text>>& texts, MatchResult result) {
  // The result values start one below the text indices: a Win of 1 gives 1 + 1 = 2, so text 2 is
  // activated and texts 0 and 1 are deactivated.
  for (size_t i = 0; i < texts.size(); ++i)
    if (texts[i]) texts[i]->gameObject().SetActive(static_cast<int>(i) == static_cast<int>(result) + 1);
}

bool ShowArenaResults(const ArenaMatch::Results& r) {
  std::vector<GameEndMenu::ArenaGameOverStats> cards = Cards(r);
  MenuController::HideMenu<GameMenu>();
  GameEndMenu* end = MenuController::ShowMenu<GameEndMenu>();
  if (!end) return false;
  // An Event match is reported by wins, losses and streak instead of a rating, and returns before
  // any of the result texts is switched.
  if (r.mode == GameMode::Event) {
    end->Init(r.result, r.wins, r.losses, r.streak, cards);
    return true;
  }
  end->Init(r.ratingBefore, r.ratingDifference, cards, r.winStreakCount, r.winStreakBonus, r.showWinStreak);
  ShowResultText(r.mode == GameMode::Arena ? end->arenaGameOverTexts : end->arena2v2GameOverTexts, r.result);
  return true;
}

bool ShowBattleResults(const TankGame::BattleResults& r) {
  MenuController::HideMenu<GameMenu>();
  GameEndMenu* end = MenuController::ShowMenu<GameEndMenu>();
  if (!end) return false;
  end->Init(r.highscore, r.oldXp, r.score, r.coins, r.bossDefeated);
  return true;
}

}  // namespace

void RegisterBattleScreens() {
  GameMenu::Register();
  ArenaPlayerHUD::Register();
  RevivePopup::Register();
  GameEndMenu::Register();

  TankGame::OnBattleOpened.Remove(openedLink);
  openedLink = TankGame::OnBattleOpened.Add([] { MenuController::ShowMenu<GameMenu>(); });
  TankGame::OnShowBattleResults.Remove(pveResultsLink);
  pveResultsLink = TankGame::OnShowBattleResults.Add(ShowBattleResults);
  ArenaMatch::OnArenaResults.Remove(arenaResultsLink);
  arenaResultsLink = ArenaMatch::OnArenaResults.Add(ShowArenaResults);
}
