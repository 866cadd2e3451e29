// The game-over screen's properties as its screen file writes them: plain widget paths,
// lists of paths, and the records of the player cards and rating panels, each an object
// of widget paths ({"container": "...", "nameText": "...", ...}).
#include <nlohmann/json.hpp>

#include "battle/gameover/fill_target.h"
#include "battle/gameover/game_end_menu.h"
#include "battle/level/node_list.h"

namespace {

using Menu = GameEndMenu;

// Resolves the node path at j[key], once the tree exists, into the handle `slot` finds.
template <typename U>
void Bind(engine::PropertyContext& ctx, const nlohmann::json& j, const std::string& key,
          std::function<engine::Handle<U>*()> slot) {
  // A missing key is no error: the handle keeps the value it had, so a screen file may leave out
  // widgets it does not have.
  if (!j.contains(key)) return;
  if (!j[key].is_string()) {
    ctx.Error(key + ": expected a node path, found " + engine::JsonKind(j[key]));
    return;
  }
  // The lookup runs later, so `slot` is a function that finds the handle at that moment. A plain
  // pointer taken here could dangle if the menu is destroyed or a card list is resized first; in
  // those cases `slot` returns null and the found node is dropped.
  battle_content::ResolveNodeLater<U>(ctx, j[key].get<std::string>(), ctx.path + "." + key, [slot](U* found) {
    if (engine::Handle<U>* target = slot()) *target = found;
  });
}

// Reports each key outside `keys`, so a misspelt widget name shows up as an error instead of a
// silently empty handle. It only reports: the caller goes on to bind the keys it knows, and has to
// test for a non-object itself.
void CheckKeys(engine::PropertyContext& ctx, const nlohmann::json& j, std::initializer_list<const char*> keys) {
  if (!j.is_object()) {
    ctx.Error("expected an object of widget paths, found " + engine::JsonKind(j));
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* k : keys) known = known || it.key() == k;
    if (!known) ctx.Error("unknown key '" + it.key() + "'");
  }
}

using Info = Menu::GameOverPlayerInfo;
using Panel = Menu::ArenaResultScreen;

// Sizes the list to the JSON array first, then binds each card's widgets by index. A second read
// of the same property replaces the earlier list with fresh, empty cards.
void ReadCards(Menu& menu, const nlohmann::json& j, engine::PropertyContext& ctx, std::vector<Info> Menu::*member) {
  if (!j.is_array()) {
    ctx.Error("expected an array of player cards, found " + engine::JsonKind(j));
    return;
  }
  (menu.*member).assign(j.size(), {});
  engine::Handle<Menu> self(&menu);
  for (size_t i = 0; i < j.size(); ++i) {
    const nlohmann::json& card = j[i];
    CheckKeys(ctx, card, {"container", "profileImage", "rankImage", "flagImage", "nameText", "ratingText"});
    // CheckKeys has already reported the entry. Skipping it leaves an empty card in its place, so
    // later cards keep their positions: with three entries and a bad second one, the third is
    // still card 2.
    if (!card.is_object()) continue;
    // Builds the `slot` function for one widget of card i. Taking the member pointer as `auto`
    // lets the same lambda serve object, image and text handles.
    auto field = [self, member, i](auto Info::*slot) {
      // The return type is spelt out because the two outcomes, a handle's address and nullptr,
      // have different types and would not deduce to one.
      return [self, member, i, slot]() -> decltype(&(std::declval<Info&>().*slot)) {
        Menu* m = self.Get();
        // Looks the card up afresh on each call. The bounds test covers a list that has become
        // shorter since this card was read.
        return m && i < (m->*member).size() ? &((m->*member)[i].*slot) : nullptr;
      };
    };
    // The widget type is given explicitly on these calls, since it cannot be deduced from a lambda
    // passed as a std::function.
    Bind<engine::GameObject>(ctx, card, "container", field(&Info::container));
    Bind<engine::UiImage>(ctx, card, "profileImage", field(&Info::profileImage));
    Bind<engine::UiImage>(ctx, card, "rankImage", field(&Info::rankImage));
    Bind<engine::UiImage>(ctx, card, "flagImage", field(&Info::flagImage));
    Bind<engine::Text>(ctx, card, "nameText", field(&Info::nameText));
    Bind<engine::Text>(ctx, card, "ratingText", field(&Info::ratingText));
  }
}

// Binds one rating panel. The panel is a direct member of the menu, so unlike a card it needs no
// index or bounds test when the node is found, only a menu that still lives.
void ReadPanel(Menu& menu, const nlohmann::json& j, engine::PropertyContext& ctx, Panel Menu::*member) {
  CheckKeys(ctx, j,
            {"container", "winStreakCountText", "winStreakBonusText", "ratingChangeText", "ratingText", "prevRank",
             "nextRank", "barContainer", "barFill", "barFillIndicator"});
  // CheckKeys has reported the wrong kind already; returning here keeps Bind from looking up keys
  // in something that is not an object.
  if (!j.is_object()) return;
  engine::Handle<Menu> self(&menu);
  auto field = [self, member](auto Panel::*slot) {
    return [self, member, slot]() -> decltype(&(std::declval<Panel&>().*slot)) {
      Menu* m = self.Get();
      return m ? &((m->*member).*slot) : nullptr;
    };
  };
  Bind<engine::GameObject>(ctx, j, "container", field(&Panel::container));
  Bind<engine::Text>(ctx, j, "winStreakCountText", field(&Panel::winStreakCountText));
  Bind<engine::Text>(ctx, j, "winStreakBonusText", field(&Panel::winStreakBonusText));
  Bind<engine::Text>(ctx, j, "ratingChangeText", field(&Panel::ratingChangeText));
  Bind<engine::Text>(ctx, j, "ratingText", field(&Panel::ratingText));
  Bind<engine::UiImage>(ctx, j, "prevRank", field(&Panel::prevRank));
  Bind<engine::UiImage>(ctx, j, "nextRank", field(&Panel::nextRank));
  Bind<engine::GameObject>(ctx, j, "barContainer", field(&Panel::barContainer));
  Bind<engine::UiImage>(ctx, j, "barFill", field(&Panel::barFill));
  Bind<engine::UiImage>(ctx, j, "barFillIndicator", field(&Panel::barFillIndicator));
}

}  // namespace

// Connects the property names of the screen file to the menu's members. Single widgets and the two
// link strings are plain fields, lists of widgets go through NodeList, and cards and panels get
// their own readers. Each name is the key the file must use, so renaming one means changing the
// screen file too.
void GameEndMenu::Register() {
  FillTarget::Register();
  auto type = MenuBase<GameEndMenu>::Register("GameEndMenu");
  type.Field("gameOverBackToMainButton", &Menu::gameOverBackToMainButton)
      .Field("shareButton", &Menu::shareButton)
      .Field("gameOverAdventureContainer", &Menu::gameOverAdventureContainer)
      .Field("oldScoreText", &Menu::oldScoreText)
      .Field("newScoreText", &Menu::newScoreText)
      .Field("coinsText", &Menu::coinsText)
      .Field("gameOverShine", &Menu::gameOverShine)
      .Field("newHighscoreAnnouncement", &Menu::newHighscoreAnnouncement)
      .Field("gameOverPrevRank", &Menu::gameOverPrevRank)
      .Field("gameOverNextRank", &Menu::gameOverNextRank)
      .Field("gameOverXpBarFill", &Menu::gameOverXpBarFill)
      .Field("gameOverXpIndicator", &Menu::gameOverXpIndicator)
      .Field("gameOverXpContainer", &Menu::gameOverXpContainer)
      .Field("gameOverLastRankImage", &Menu::gameOverLastRankImage)
      .Field("gameOverBossDefeatedContainer", &Menu::gameOverBossDefeatedContainer)
      .Field("gameOverDiedContainer", &Menu::gameOverDiedContainer)
      .Field("gameOverArenaContainer", &Menu::gameOverArenaContainer)
      .Field("gameOverArena2v2Container", &Menu::gameOverArena2v2Container)
      .Field("challengeContainer", &Menu::challengeContainer)
      .Field("winCountText", &Menu::winCountText)
      .Field("winStreakText", &Menu::winStreakText)
      .Field("promotionContainer", &Menu::promotionContainer)
      .Field("promotionRankText", &Menu::promotionRankText)
      .Field("promotionPrevRank", &Menu::promotionPrevRank)
      .Field("promotionNextRank", &Menu::promotionNextRank)
      .Field("promotionXpBarFill", &Menu::promotionXpBarFill)
      .Field("promotionXpIndicator", &Menu::promotionXpIndicator)
      .Field("newRank", &Menu::newRank)
      .Field("newRankShine", &Menu::newRankShine)
      .Field("promotionXpContainer", &Menu::promotionXpContainer)
      .Field("googlePlayLink", &Menu::googlePlayLink)
      .Field("appStoreLink", &Menu::appStoreLink);
  // The order of paths in the file becomes the order of the handles, and code that picks a widget
  // by index depends on it.
  battle_content::NodeList(type, "arenaGameOverTexts", &Menu::arenaGameOverTexts);
  battle_content::NodeList(type, "arena2v2GameOverTexts", &Menu::arena2v2GameOverTexts);
  battle_content::NodeList(type, "defeatCounters", &Menu::defeatCounters);
  battle_content::NodeList(type, "gameOverBanners", &Menu::gameOverBanners);
  // The outer lambda uses `type` by reference only while Register runs. The inner one is kept by
  // the registration, so it captures the member pointer by value.
  auto cards = [&type](const char* name, std::vector<Info> Menu::*member) {
    type.Property(name, [member](Menu& m, const nlohmann::json& j, engine::PropertyContext& ctx) {
      ReadCards(m, j, ctx, member);
    });
  };
  cards("gameOverPlayerInfos", &Menu::gameOverPlayerInfos);
  cards("gameOver2v2PlayerInfos", &Menu::gameOver2v2PlayerInfos);
  cards("gameOverChallengeInfos", &Menu::gameOverChallengeInfos);
  // Same pattern as `cards`, for a single panel instead of a list.
  auto panel = [&type](const char* name, Panel Menu::*member) {
    type.Property(name, [member](Menu& m, const nlohmann::json& j, engine::PropertyContext& ctx) {
      ReadPanel(m, j, ctx, member);
    });
  };
  panel("arenaWinResult", &Menu::arenaWinResult);
  panel("arenaOtherResult", &Menu::arenaOtherResult);
  panel("arena2v2WinResult", &Menu::arena2v2WinResult);
  panel("arena2v2OtherResult", &Menu::arena2v2OtherResult);
}
