// The main menu screen: the screen the menu stack shows whenever nothing else is open.
// It holds what the menu framework and the profile rely on: the back-key fallback, the
// queue of stars won, the start of the menu music, and the end of currency flights when
// it stops being the top screen. Its one play button starts the road of an adventure
// battle: it selects the mode and opens the garage. Its progress-chest entry shows while
// a chest bar is full and opens that bar's chest.
#pragma once

#include <array>

#include "core/menu/menu_base.h"
#include "core/player/won_stars.h"
#include "core/types/shared_types.h"
#include "engine/scene/game_object.h"

namespace engine {
class Button;
class UiImage;
}

// The stars won and waiting for the star flight are WonStars' (MainMenu::starsToAdd is
// that queue).
class MainMenu : public MenuBase<MainMenu>, public WonStars {
 public:
  // The back key's fallback when only the main menu is open; it does nothing.
  static void ShowQuitDialog() {}

  // Refreshes the play buttons and, when asked, the progress-chest entry.
  void UpdatePlayMenu(bool updateChests);
  void OnEnter() override;
  // Another screen goes on top, or the main menu is hidden: currency flights stop.
  void OnLeave() override;

  engine::Handle<engine::Button> adventureButton;
  engine::Handle<engine::Button> progressChestButton;
  engine::Handle<engine::UiImage> progressChestImage;
  // Opens the chest of the first full bar (adventure, then the arena modes): the bar
  // gives up its points and rolls its next chest, and the chest popup opens the chest.
  static void OpenProgressChest();
  // Selects Adventure, hides the main menu and shows the garage.
  static void PlayAdventure();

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
