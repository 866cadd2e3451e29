/*
 * Registers the card component with its six widget handles; IsVip is left out because code sets it
 * when the card is filled.
 */
#include "battle/hud/arena_player_hud.h"

#include "engine/scene/templates.h"

void ArenaPlayerHUD::Register() {
  engine::ComponentRegistry::Register<ArenaPlayerHUD>("ArenaPlayerHUD")
      .Field("nameText", &ArenaPlayerHUD::nameText)
      .Field("ratingText", &ArenaPlayerHUD::ratingText)
      .Field("profilePicture", &ArenaPlayerHUD::profilePicture)
      .Field("flag", &ArenaPlayerHUD::flag)
      .Field("rank", &ArenaPlayerHUD::rank)
      .Field("killedIcon", &ArenaPlayerHUD::killedIcon);
}
