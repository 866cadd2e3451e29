// The main menu screen: the screen the menu stack shows whenever nothing else is open.
// It holds what the menu framework and the profile rely on: the back-key fallback, the
// queue of stars won, the start of the menu music, and the end of currency flights when
// it stops being the top screen. Its one play button starts the road of an adventure
// battle: it selects the mode and opens the garage. Its chest buttons show the two
// progress chests and the video chest and open them.
#pragma once

#include <array>

#include "core/menu/menu_base.h"
#include "core/player/won_stars.h"
#include "core/types/shared_types.h"
#include "engine/scene/game_object.h"

namespace engine {
class Button;
}
class ProgressChestButton;
class VideoChestButton;

// The stars won and waiting for the star flight are WonStars' (MainMenu::starsToAdd is
// that queue).
class MainMenu : public MenuBase<MainMenu>, public WonStars {
 public:
  // The back key's fallback when only the main menu is open; it does nothing.
  static void ShowQuitDialog() {}

  // Refreshes the hub: with updateChests each progress chest's sprite, count and fill;
  // always whether the video chest shows (videos left today and one ready).
  void UpdatePlayMenu(bool updateChests);
  void OnEnter() override;
  // Another screen goes on top, or the main menu is hidden: currency flights stop.
  void OnLeave() override;

  engine::Handle<engine::Button> adventureButton;
  engine::Handle<ProgressChestButton> pvpChest;
  engine::Handle<ProgressChestButton> adventureChest;
  engine::Handle<VideoChestButton> videoChest;
  // Selects Adventure, hides the main menu and shows the garage.
  static void PlayAdventure();
  // A full progress chest: its points are taken, its next rarity drawn, and the chest
  // popup opens a chest of the rarity it had; nothing when it is not full.
  static void OpenProgressChest(ChestProgressionType type);
  // The video chest while it can be opened: a rewarded video, and on its success a Lite
  // chest and one video chest less for today; nothing on a failed video.
  static void OpenVideoChest();

  static void Register();

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  // Enter presses the adventure button while the main menu is the top screen.
  void Update() override;

 private:
  int quitToken_ = 0;
};
