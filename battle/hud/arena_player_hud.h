// ArenaPlayerHUD: the card of one arena player on the battle HUD (name, rating, picture,
// flag, rank, the killed icon). The arena set-up fills it before the match; the
// game-over screen copies its cards from it. The name is shown as plain text.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

class ArenaPlayerHUD : public engine::Component {
 public:
  engine::Handle<engine::Text> nameText;
  engine::Handle<engine::Text> ratingText;
  engine::Handle<engine::UiImage> profilePicture;
  engine::Handle<engine::UiImage> flag;
  engine::Handle<engine::UiImage> rank;
  engine::Handle<engine::GameObject> killedIcon;
  bool IsVip = false;

  static void Register();
};
