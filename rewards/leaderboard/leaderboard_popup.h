// The event leaderboard, a screen of the menu stack: the top players, or the top five
// and the three places around the player when the player is further down, the day's
// best player and the best win streak, a countdown to the event's end and a share of
// the player's place. The rows come from the server client's cached reply.
#pragma once

#include <string>
#include <vector>

#include "core/menu/menu_base.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
class Button;
class LocalizationParams;
class Text;
class UiImage;
}  // namespace engine

class LeaderboardEntryElement : public engine::Component {
 public:
  engine::Handle<engine::UiImage> profileImage, flagImage;
  engine::Handle<engine::Text> rankText, nameText, scoreText;
  engine::Handle<engine::GameObject> arrowContainer;

  // Fills and shows the row. A social id that is not all digits fetches no picture (the
  // default picture shows instead).
  void SetValues(bool self, const std::string& facebookId, const std::string& countryCode, int rank,
                 const std::string& name, int score);
  void SetVisible(bool visible);
  // Only digits, and at least one: the form of the picture service's ids.
  static bool IsPictureId(const std::string& facebookId);

  static void Register();
};

class LeaderboardPopup : public MenuBase<LeaderboardPopup> {
 public:
  static constexpr int kSplitAfter = 8;  // places past this show the top five and the player's neighbours
  static constexpr int kTopRowsInSplit = 5;

  engine::Handle<engine::GameObject> loadingContainer, emptyContainer, contentContainer;
  engine::Handle<engine::Transform> leaderboardElementsParent;  // its children are the rows
  std::vector<engine::Handle<LeaderboardEntryElement>> leaderboardElements;
  engine::Handle<engine::GameObject> top8Separator;
  engine::Handle<engine::GameObject> dailyTopContainer, topWinstreakContainer;
  engine::Handle<LeaderboardEntryElement> dailyTopPlayer, topWinstreakPlayer;
  engine::Handle<engine::LocalizationParams> timerParams;
  engine::Handle<engine::Button> shareButton;
  std::string googlePlayLink, appStoreLink;
  bool elementDataSet = false;

  void ShowLeaderboard();
  void Share();
  // The share's text for the cached place.
  std::string ShareText() const;

  static void Register();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine ShowRoutine();
  engine::Routine TimerRoutine();
  void FillPlain();
  void FillSplit();
};
