// The HUD's part of an arena or event match, as the match raises it: the player cards,
// the one-against-one health bars, the player's tank down (with the surrender button
// while the side fights on), a two-against-two tank's killed icon, the clock and the
// sudden-death banner.
#include <algorithm>

#include "battle/arena/arena_match.h"
#include "battle/arena/arena_rules.h"
#include "battle/controller/tank_game.h"
#include "battle/hud/game_menu.h"
#include "core/menu/menu_controller.h"
#include "core/types/country_code.h"
#include "engine/core/time.h"
#include "engine/render/sprites.h"
#include "engine/tween/easing.h"
#include "vehicles/vehicle.h"

namespace {

constexpr float kBannerTime = 0.7f;
constexpr float kBannerStartScale = 10;

std::shared_ptr<const engine::Sprite> FlagSprite(const std::string& code) {
  MenuController* menus = MenuController::instance.Get();
  const FlagData* flags = menus ? &menus->flagData : nullptr;
  TankGame* game = TankGame::instance.Get();
  if (game && (!game->flagData.flags.empty() || game->flagData.unknownFlag)) flags = &game->flagData;
  if (!flags) return nullptr;
  CountryCode value{};
  if (!code.empty() && EnumFromName(code, value)) {
    size_t i = static_cast<size_t>(value);
    if (i < flags->flags.size() && flags->flags[i].sprite) return flags->flags[i].sprite;
  }
  return flags->unknownFlag;
}

void FillCard(TankGame& game, ArenaPlayerHUD* card, const ArenaMatch::Player& p, bool oneAgainstOne) {
  if (!card) return;
  if (card->profilePicture)
    game.StartRoutine(MenuController::SetFacebookProfilePhoto(p.facebookId, card->profilePicture));
  if (engine::UiImage* flag = card->flag.Get())
    if (auto sprite = FlagSprite(p.countryCode)) flag->SetSprite(sprite);
  if (engine::UiImage* rank = card->rank.Get()) {
    std::string name = TankGame::variables().GetRankStats(p.rating).inGameSprite;
    if (engine::Sprites::Exists(name)) {
      rank->SetSprite(engine::Sprites::Get(name));
      rank->SetNativeSize();
    }
  }
  if (engine::Text* text = card->nameText.Get()) text->SetText(arena::CardName(p.name, oneAgainstOne));
  if (!oneAgainstOne)
    if (engine::Text* text = card->ratingText.Get()) text->SetText(std::to_string(p.rating));
  if (card->killedIcon) card->killedIcon->SetActive(false);
  card->IsVip = p.isVip;
}

}  // namespace

void GameMenu::OnPlayersKnown(TankGame& game, const ArenaMatch& match) {
  auto& cards = match.oneAgainstOne ? arenaPlayerHUDs : arenaMultiplayerHUDs;
  for (size_t i = 0; i < match.players.size() && i < cards.size(); ++i)
    FillCard(game, cards[i].Get(), match.players[i], match.oneAgainstOne);
}

// Plain bars: the tank's own bar hides, its health shows on the HUD's bar i.
void GameMenu::OnBindHealthBar(Vehicle& v, size_t i) {
  if (i >= arenaPlayerHealthbar.size() || i >= arenaPlayerHealthbarBase.size()) return;
  if (v.healthBarBase) v.healthBarBase->gameObject().SetActive(false);
  engine::Transform* bar = arenaPlayerHealthbar[i].Get();
  engine::Transform* base = arenaPlayerHealthbarBase[i].Get();
  if (!bar || !base) return;
  v.SetHealthBar(bar, base, false);
  TankGame::OnPlayerHealth.Invoke();
}

void GameMenu::OnPlayerDown(bool alliesLeft) {
  if (otherThanBossContainer) otherThanBossContainer->SetActive(false);
  if (alliesLeft && arenaSurrenderButton) arenaSurrenderButton->gameObject().SetActive(true);
}

void GameMenu::OnTankDown(size_t id) {
  if (id >= arenaMultiplayerHUDs.size()) return;
  if (ArenaPlayerHUD* card = arenaMultiplayerHUDs[id].Get(); card && card->killedIcon) card->killedIcon->SetActive(true);
}

void GameMenu::OnClock(int seconds, engine::Color color) {
  if (engine::Text* text = arenaTimeText.Get()) {
    text->color = color;
    text->SetText(std::to_string(seconds));
  }
}

// The banner zooms in from ten times its size and out to nothing, in real time (the
// match holds the game still meanwhile).
engine::Routine GameMenu::OnSuddenDeath(TankGame*, GameMode) {
  engine::Text* text = suddenDeathText.Get();
  if (!text) co_return;
  engine::Handle<engine::Text> handle(text);
  engine::Vec3 rest = text->transform().localScale();
  text->transform().SetLocalScale(rest * kBannerStartScale);
  text->gameObject().SetActive(true);
  for (int phase = 0; phase < 2; ++phase) {
    float t = 0;
    while (t < kBannerTime) {
      co_await engine::NextFrame{};
      if (!handle) co_return;
      t += engine::Time::unscaledDeltaTime();
      float x = std::min(1.0f, t / kBannerTime);
      float s = phase == 0 ? engine::Easing::EaseOutExpo(kBannerStartScale, 1, x) : engine::Easing::EaseInExpo(1, 0, x);
      handle->transform().SetLocalScale(rest * s);
    }
  }
  handle->transform().SetLocalScale(rest);
  handle->gameObject().SetActive(false);
}
