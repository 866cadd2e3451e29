/*
 * Runs the hub the player returns to between battles: it starts the game modes, opens chests,
 * leads into the event and shows scores and progress. Button presses land in static handlers,
 * which reach the menu through instance. UpdatePlayMenu redraws the hub from the profile and the
 * backend's state; the life cycle methods, the chest handlers and the event reply call it. Stars
 * just won wait in starsToAdd, and while some are queued the adventure look and the chest bars
 * stay behind the profile. OnEnable starts the routines and hooks the back key, and OnDisable
 * drops the queued stars and unhooks it.
 */
#include "menus/main/main_menu.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "battle/level/node_list.h"
#include "core/audio/music_manager.h"
#include "core/catalogue/variables.h"
#include "core/currency/animated_currency_controller.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "core/startup/version_manager.h"
#include "engine/core/random.h"
#include "engine/i18n/localization.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/sprites.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/localize.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "menus/classic/classic_mode_menu.h"
#include "menus/garage/garage_menu.h"
#include "menus/loading/loading_screen.h"
#include "menus/main/chest_buttons.h"
#include "menus/popups/connection_error_popup.h"
#include "menus/popups/need_to_be_online_popup.h"
#include "menus/popups/version_update_popup.h"
#include "menus/popups/whats_new_popup.h"
#include "menus/settings/settings_menu.h"
#include "menus/widgets/field_holders.h"
#include "rewards/calendar/reward_calendar_popup.h"
#include "rewards/chests/chest_popup.h"
#include "rewards/events/event_info_popup.h"
#include "rewards/events/event_menu.h"
#include "rewards/leaderboard/leaderboard_popup.h"
#include "services/backend/backend_manager.h"
#include "services/notifications/notification_manager.h"
#include "services/sdk/mar_receive.h"
#include "services/sdk/pelmar_ad_client.h"
#include "services/sdk/pelmar_ad_manager.h"
#include "services/sdk/sdk.h"

namespace {

// Takes a handle to a game object or to a component; for a component its game object is switched.
// An unset handle is skipped.
template <typename C>
void Show(const engine::Handle<C>& c, bool on) {
  if (C* p = c.Get()) {
    if constexpr (std::is_same_v<C, engine::GameObject>) p->SetActive(on);
    else p->gameObject().SetActive(on);
  }
}

// A text with a Localize component is given the term itself; a plain text gets the term's
// translation in the language current at the time of the call.
void SetTerm(engine::Text* text, const char* term) {
  if (!text) return;
  if (auto* localize = text->GetComponent<engine::Localize>()) localize->SetTerm(term);
  else text->SetText(engine::Localization::Get(term));
}

// A [min, max] pair of the screen file into a MinMaxFloat member.
std::function<void(MainMenu&, const nlohmann::json&, engine::PropertyContext&)> ReadLimits(MinMaxFloat MainMenu::*member) {
  // The member pointer is captured, so one reader serves both the cell width and the spacing. A
  // value that can't be read is reported and the member keeps what it had.
  return [member](MainMenu& menu, const nlohmann::json& j, engine::PropertyContext& ctx) {
    engine::Vec2 pair;
    std::string err;
    if (!engine::ReadValue(j, pair, err)) ctx.Error(err);
    else menu.*member = MinMaxFloat(pair.x, pair.y);
  };
}

// Falls back to "en" while no language code is set, so event names are asked for with a usable
// code.
std::string LanguageCode() {
  const std::string& code = engine::Localization::CurrentLanguageCode();
  return code.empty() ? "en" : code;
}

}  // namespace

// ---- RectOpacityContainer ---------------------------------------------------------------

void RectOpacityContainer::SetColor(engine::Color color) const {
  // The setters of this container skip unset handles, so an element that
  // GetAdventureButtonElements could not fill can be passed through them without a check.
  for (const auto& image : images)
    if (engine::UiImage* i = image.Get()) i->color = color;
  if (engine::Text* t = text.Get()) t->color = color;
}

void RectOpacityContainer::SetScale(float scale) const {
  if (engine::RectTransform* r = rect.Get()) r->transform().SetLocalScale({scale, scale, 1});
}

void RectOpacityContainer::SetActive(bool active) const {
  if (engine::RectTransform* r = rect.Get()) r->gameObject().SetActive(active);
}

// ---- Creation and button roads ------------------------------------------------------------

void MainMenu::Awake() {
  // The button handlers below are static and find the menu through this handle, so it is set
  // before the listeners are added.
  instance = this;
  starsToAdd.fill(0);
  eventRewardIcons.clear();
  // The two lists are paired by index and the shorter one sets the length: three types with two
  // sprites give two icons.
  for (size_t i = 0; i < eventRewardIconTypes.size() && i < eventRewardIconSprites.size(); ++i) {
    EventRewardIcon icon;
    icon.type = eventRewardIconTypes[i];
    icon.icon = engine::Sprites::Get(eventRewardIconSprites[i]);
    eventRewardIcons.push_back(icon);
  }
  // Adds the handler only where both the mode button and its inner button are set.
  auto wire = [](const engine::Handle<GameModeButton>& b, void (*action)()) {
    if (b && b->button) b->button->AddListener(action);
  };
  wire(play1V1Button, &MainMenu::PlayArena);
  wire(play2V2Button, &MainMenu::PlayArena2v2);
  wire(playAdventureButton, &MainMenu::PlayAdventure);
  wire(classicModeButton, &MainMenu::OpenClassicMode);
  if (pvpChest && pvpChest->button) pvpChest->button->AddListener([] { OpenProgressChest(ChestProgressionType::Pvp); });
  if (adventureChest && adventureChest->button)
    adventureChest->button->AddListener([] { OpenProgressChest(ChestProgressionType::Adventure); });
  if (videoChest && videoChest->button) videoChest->button->AddListener(&MainMenu::OpenVideoChest);
  if (eventMainButton) eventMainButton->AddListener([] { NeedToBeOnlinePopup::OnlineAction(&MainMenu::EnterEvent); });
  for (const auto& info : eventInfoButtons)
    if (info) info->AddListener([] { MenuController::ShowMenu<EventInfoPopup>(); });
  if (leaderboardButton) leaderboardButton->AddListener([] { MenuController::ShowMenu<LeaderboardPopup>(); });
}

void MainMenu::PlayArena() {
  NeedToBeOnlinePopup::OnlineAction([] {
    PlayerDataManager::FetchCountryCode(false);
    PlayerDataManager::SelectedGameMode = GameMode::Arena;
    PlayerDataManager::ArenaMultiplayerAICount = 1;
    // The opponent is requested before the garage opens, so the reply can come in while the player
    // is still there; the loading screen waits for opponents when the match is about to start.
    BackendManager::GetChallenge(PlayerDataManager::GetRating(GameMode::Arena));
    MenuController::HideMenu<MainMenu>();
    MenuController::ShowMenu<GarageMenu>();
  });
}

void MainMenu::PlayArena2v2() {
  NeedToBeOnlinePopup::OnlineAction([] {
    PlayerDataManager::FetchCountryCode(false);
    PlayerDataManager::SelectedGameMode = GameMode::Arena2v2;
    // A 2v2 match has four places and the player takes one, so this count and the number of
    // challenges requested below are both 3. Change them together.
    PlayerDataManager::ArenaMultiplayerAICount = 3;
    BackendManager::GetChallenges(PlayerDataManager::GetRating(GameMode::Arena2v2), 3);
    MenuController::HideMenu<MainMenu>();
    MenuController::ShowMenu<GarageMenu>();
  });
}

// Unlike the arena modes, this does not pass through OnlineAction and requests no opponents.
void MainMenu::PlayAdventure() {
  PlayerDataManager::SelectedGameMode = GameMode::Adventure;
  MenuController::HideMenu<MainMenu>();
  MenuController::ShowMenu<GarageMenu>();
}

void MainMenu::OpenClassicMode() {
  MenuController::HideMenu<MainMenu>();
  MenuController::ShowMenu<ClassicModeMenu>();
}

void MainMenu::OpenProgressChest(ChestProgressionType type) {
  // The button can be pressed before the chest is ready; such a press does nothing.
  if (!PlayerDataManager::IsReadyToOpenChest(type)) return;
  // Read before ChestOpened records the opening, so the rarity is that of the chest being opened
  // and not of the one after it.
  Rarity rarity = PlayerDataManager::GetNextChestRarity(type);
  PlayerDataManager::ChestOpened(type);
  MenuController::ShowMenu<ChestPopup>();
  ChestPopup::OpenChest(rarity, nullptr, true);
  // Redraws with the chests included, so the bar and the count follow the points left after the
  // opening.
  if (MainMenu* menu = instance.Get()) menu->UpdatePlayMenu(true);
}

void MainMenu::OpenVideoChest() {
  MainMenu* menu = instance.Get();
  // The flag openable is kept by the button's own UpdateTimer, so a press during the countdown
  // ends here.
  if (!menu || !menu->videoChest || !menu->videoChest->openable) return;
  SDK* sdk = SDK::Instance();
  if (!sdk) return;
  sdk->Video(AReward::ADStructure(
      [](bool success, int) {
        // The chest is given only for a video reported as successful. This runs later than the
        // press, so the menu is looked up again below instead of being captured.
        if (!success) return;
        MenuController::ShowMenu<ChestPopup>();
        ChestPopup::OpenChest(Rarity::Lite, nullptr, false);
        // The opening is recorded before the redraw, which reads how many video chests are left.
        if (PelmarAdManager* ads = PelmarAdManager::Instance()) ads->OpenVideoChest();
        if (MainMenu* m = instance.Get()) m->UpdatePlayMenu(true);
      },
      AReward::ADtype::Vides, 0));
}

// ---- The event entry ----------------------------------------------------------------------

void MainMenu::OpenEventOrAskForUpdate() {
  // The minimum itself is enough: with a minimum of 50, version 49 gets the update popup and
  // version 50 goes on to the event.
  if (VersionManager::CurrentVersionNumber < BackendManager::eventMinVersion) {
    VersionUpdatePopup::Show(std::to_string(BackendManager::eventMinVersion));
    return;
  }
  PlayerDataManager::SelectedGameMode = GameMode::Event;
  MenuController::ShowMenu<EventMenu>();
}

// With an active event whose data is already here the player goes straight in. Otherwise the
// status is fetched first, and AfterEventStatus carries on when the reply arrives.
void MainMenu::EnterEvent() {
  if (BackendManager::IsEventActive() && BackendManager::eventData) {
    OpenEventOrAskForUpdate();
    return;
  }
  if (MainMenu* menu = instance.Get()) {
    Show(menu->eventLoadingContainer, true);
    Show(menu->eventNoneNotice, false);
    // Disabled so that a second press can't send another request while this one is pending.
    // AfterEventStatus enables it again when no event opens, and OnEnter does so when the menu is
    // entered again.
    if (menu->eventMainButton) menu->eventMainButton->interactable = false;
  }
  BackendManager::FetchEventStatus(&MainMenu::AfterEventStatus, true);
}

// Sorts the reply into four outcomes: an active event is opened, an invalid request brings the
// update popup, another error the connection popup, and a good reply without an event shows the
// notice. The last three also remove the loading marker and free the button.
void MainMenu::AfterEventStatus(const EventStatusResponse& reply) {
  // The reply can arrive when the menu no longer exists, so the uses of it below are guarded; the
  // popups are shown either way.
  MainMenu* menu = instance.Get();
  if (menu) menu->HandleEventStatus(reply);
  if (reply.error == BackendError::Ok && BackendManager::IsEventActive()) {
    // The marker stays until the main menu is the top screen again (OnEnter).
    OpenEventOrAskForUpdate();
    return;
  }
  if (reply.error == BackendError::InvalidRequest) {
    VersionUpdatePopup::Show(std::to_string(BackendManager::eventMinVersion));
  } else if (reply.error != BackendError::Ok) {
    MenuController::ShowMenu<ConnectionErrorPopup>();
  } else if (menu) {
    // The server answered and no event runs: nothing failed, so the panel says so.
    Show(menu->eventNoneNotice, true);
  }
  if (menu) {
    Show(menu->eventLoadingContainer, false);
    if (menu->eventMainButton) menu->eventMainButton->interactable = true;
  }
}

// A failed reply counts as no active event, so the panel goes to its inactive look. The chests are
// left out of the redraw, as the reply changes nothing about them.
void MainMenu::HandleEventStatus(const EventStatusResponse& serverResponse) {
  SetEventActive(serverResponse.error == BackendError::Ok && serverResponse.IsEventActive());
  UpdatePlayMenu(false);
}

void MainMenu::HandleEventData() {
  // Hidden first, so an event without a matching icon doesn't keep the picture of an earlier one.
  Show(eventRewardImage, false);
  const ChallengeEvent* event = BackendManager::eventData.get();
  if (!event) return;
  if (!event->eventName.empty() && eventNameText) eventNameText->SetText(event->GetLocalizedName(LanguageCode()));
  // A negative icon type means that no reward icon is shown; the name above has been set by then.
  if (event->iconType < 0) return;
  for (const EventRewardIcon& icon : eventRewardIcons) {
    if (static_cast<int>(icon.type) != event->iconType || !eventRewardImage) continue;
    eventRewardImage->SetSprite(icon.icon);
    Show(eventRewardImage, true);
    // The reward icon takes the place of the lock. UpdatePlayMenu shows the same icon but leaves
    // the lock alone.
    Show(eventLockContainer, false);
  }
}

// Switches the event panel between its two looks. The timer stays visible in both; its title tells
// whether it counts to the end or to the start.
void MainMenu::SetEventActive(bool active) {
  if (active) {
    // The unlock animation is for an event the player has not seen, on a menu that is visible.
    // Otherwise the active look is set directly, and an unlock still in progress is stopped so
    // that it can't go on changing the containers.
    if (!gameObject().activeInHierarchy() || PlayerDataManager::GetCurrentEventSeen()) {
      unlock_.Stop();
      Show(eventActiveContainer, true);
      Show(eventInactiveContainer, false);
    } else if (!unlock_.IsRunning()) {
      unlock_ = StartRoutine(EventUnlockRoutine());
    }
    SetTerm(eventTimerHeader.Get(), kTimerEndTerm);
    // Marked as seen and saved as soon as the unlock starts, not when it ends, so leaving the game
    // half way doesn't bring it back.
    PlayerDataManager::SetCurrentEventSeen();
    TankPrefs::Save();
  } else {
    // The unlock may be stopped part way, so the lock's scale and the container's opacity are put
    // back to full here.
    unlock_.Stop();
    SetTerm(eventTimerHeader.Get(), kTimerStartTerm);
    if (eventLockContainer) eventLockContainer->transform().SetLocalScale({1, 1, 1});
    if (engine::CanvasGroup* inactive = eventInactiveContainer.Get()) {
      inactive->alpha = 1;
      inactive->gameObject().SetActive(true);
    }
    Show(eventActiveContainer, false);
  }
  Show(eventTimerContainer, true);
}

// ---- The hub ------------------------------------------------------------------------------

std::array<RectOpacityContainer, 3> MainMenu::GetAdventureButtonElements(int level) const {
  // A negative level stands for the selected one.
  if (level < 0) level = PlayerDataManager::GetSelectedLevel(GameMode::Adventure);
  // The order is fixed: 0 is the theme logo, 1 the stage line, 2 the score box. An element whose
  // part is missing stays empty and keeps its place.
  std::array<RectOpacityContainer, 3> out;
  if (level >= 0 && level < static_cast<int>(adventureThemeLogos.size()))
    if (engine::Text* logo = adventureThemeLogos[static_cast<size_t>(level)].Get()) {
      out[0].rect = logo->GetComponent<engine::RectTransform>();
      out[0].text = logo;
    }
  if (engine::Text* stage = adventureStageText.Get()) {
    out[1].rect = stage->GetComponent<engine::RectTransform>();
    out[1].text = stage;
  }
  // The score text's parent is the box that gets scaled and hidden; the images under it are
  // collected so that they change colour with the text.
  if (GameModeButton* adventure = playAdventureButton.Get(); adventure && adventure->scoreText)
    if (engine::Transform* box = adventure->scoreText->transform().parent()) {
      out[2].rect = box->gameObject().GetComponent<engine::RectTransform>();
      for (engine::UiImage* image : box->gameObject().GetComponentsInChildren<engine::UiImage>(true))
        out[2].images.emplace_back(image);
      out[2].text = adventure->scoreText;
    }
  return out;
}

// Shows the logo at index level and hides the others; a level outside the list hides them all.
// With show false it stops there, and the scale, colour and visibility of the three elements stay
// as they are.
void MainMenu::ShowAdventureLook(int level, bool show) {
  for (size_t i = 0; i < adventureThemeLogos.size(); ++i)
    if (engine::Text* logo = adventureThemeLogos[i].Get()) logo->gameObject().SetActive(static_cast<int>(i) == level);
  if (!show) return;
  for (const RectOpacityContainer& element : GetAdventureButtonElements(level)) {
    element.SetScale(1);
    element.SetColor(engine::Color::White());
    element.SetActive(true);
  }
}

PlayGridLayout MainMenu::LayoutForAspect(float aspect, engine::Vec3 scaleMin, engine::Vec3 scaleMax,
                                         MinMaxFloat cellWidth, MinMaxFloat spacing) {
  // Places the aspect between 4:3 and 16:9. An aspect of 1.6 gives t = (1.6 - 1.333) / 0.444 =
  // 0.6, so cell width limits of 200 and 300 would give 260.
  float t = engine::Mathf::InverseLerp(4.0f / 3.0f, 16.0f / 9.0f, aspect);
  return {engine::Vec3::Lerp(scaleMin, scaleMax, t), engine::Mathf::Lerp(cellWidth.min, cellWidth.max, t),
          engine::Mathf::Lerp(spacing.min, spacing.max, t)};
}

void MainMenu::ApplyLayout() {
  engine::GridLayoutGroup* grid = buttonLayoutGroup.Get();
  // A height of 0 would make the division below fail, so the layout stays as it was.
  if (!grid || engine::Screen::height() <= 0) return;
  float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  PlayGridLayout layout = LayoutForAspect(aspect, ContainerScalingMin, ContainerScalingMax, CellWidthLimits,
                                          CellSpacingLimits);
  grid->transform().SetLocalScale(layout.scale);
  // Only the horizontal size and spacing follow the aspect; the vertical values of the grid are
  // not touched.
  grid->cellSize.x = layout.cellWidth;
  grid->spacing.x = layout.spacingX;
}

// Safe to repeat, as it writes the current state over the old one. Pass false for updateChests to
// leave the progress chests as they are, as OnEnable does while stars are still to fly.
void MainMenu::UpdatePlayMenu(bool updateChests) {
  // 1. Scores.
  auto score = [](const engine::Handle<GameModeButton>& b, int value) {
    if (b && b->scoreText) b->scoreText->SetText(std::to_string(value));
  };
  score(play1V1Button, PlayerDataManager::GetRating(GameMode::Arena));
  score(play2V2Button, PlayerDataManager::GetRating(GameMode::Arena2v2));
  score(playAdventureButton, PlayerDataManager::GetLeaderboardScore(LeaderboardID::Adventure));
  // 2. The selected level's look while no star flight is to come.
  if (!HaveStarsToAdd()) ShowAdventureLook(PlayerDataManager::GetSelectedLevel(GameMode::Adventure), true);
  // 3. The progress chests.
  if (updateChests) {
    for (ProgressChestButton* chest : {pvpChest.Get(), adventureChest.Get()}) {
      if (!chest) continue;
      ChestProgressionType type = chest->type;
      const Variables::ChestStruct* next = PlayerDataManager::GetNextChest(type);
      // The sprite goes on the image of the button itself; if the next chest is unknown or its
      // sprite doesn't exist, the present picture stays.
      if (engine::UiImage* image = chest->button ? chest->button->GetComponent<engine::UiImage>() : nullptr)
        if (next && engine::Sprites::Exists(next->sprite)) image->SetSprite(next->sprite);
      // Stars still to fly are already in the profile: the bar shows them when they land.
      int points = PlayerDataManager::GetChestProgress(type) - StarsToFlyInto(type);
      // With 12 points in the profile, 3 of them still flying, and 10 needed, points is 9 and the
      // bar stands at 0.9 until the stars land.
      int needed = Variables::instance().GetChestPointsNeeded(type);
      if (chest->progressText) chest->progressText->Init(points, needed);
      // A need of 0 gives an empty bar instead of a division by zero.
      chest->SetProgress(needed > 0 ? static_cast<float>(points) / static_cast<float>(needed) : 0);
    }
  }
  // 4. The video chest: videos left today and one ready.
  if (VideoChestButton* video = videoChest.Get()) {
    PelmarAdManager* ads = PelmarAdManager::Instance();
    MarReceive* bridge = MarReceive::GetInstance();
    // This decides whether the button is visible, not whether it can be opened: with chests left
    // today and the wait still running, it stays on screen with its countdown.
    video->gameObject().SetActive(ads && ads->GetVideoChestCountLeft() > 0 && bridge && bridge->getVideoFlag());
  }
  // 5. The run's highest wins and its defeats.
  if (BackendManager::activeRunFetched) {
    Show(eventStatsContainer, true);
    // May be null; then the wins show 0 and the loss counters keep their sprites.
    EventMenu* event = MenuController::GetMenu<EventMenu>();
    if (eventWinCount) eventWinCount->SetText(std::to_string(event ? event->HighestWins : 0));
    for (size_t i = 0; i < eventLossCounters.size(); ++i) {
      engine::UiImage* image = eventLossCounters[i].Get();
      if (!image || !event) continue;
      // With 2 losses, counters 0 and 1 get the defeated sprite and the rest the undefeated one.
      bool defeated = static_cast<int>(i) < event->CurrentLosses;
      const auto& sprite = defeated ? event->defeatedSprite : event->undefeatedSprite;
      if (sprite) image->SetSprite(sprite);
    }
  }
  // 6. The leaderboard button.
  Show(leaderboardButton, BackendManager::HaveLeaderboardData());
  // 7. The event's name and reward icon (the lock stays as it is).
  if (const ChallengeEvent* event = BackendManager::eventData.get()) {
    if (eventNameText) eventNameText->SetText(event->GetLocalizedName(LanguageCode()));
    for (const EventRewardIcon& icon : eventRewardIcons) {
      if (static_cast<int>(icon.type) != event->iconType || !eventRewardImage) continue;
      eventRewardImage->SetSprite(icon.icon);
      Show(eventRewardImage, true);
    }
  }
  // 8. The timer's title.
  SetTerm(eventTimerHeader.Get(), BackendManager::IsEventActive() ? kTimerEndTerm : kTimerStartTerm);
  // 9. The grid follows the screen's aspect.
  ApplyLayout();
}

// Both arena modes feed the PvP chest: 2 stars queued for Arena and 1 for Arena2v2 make 3. A
// negative entry counts as 0, so it can't raise the points shown.
int MainMenu::StarsToFlyInto(ChestProgressionType type) {
  auto queued = [](GameMode mode) { return std::max(0, starsToAdd[static_cast<size_t>(mode)]); };
  return type == ChestProgressionType::Adventure ? queued(GameMode::Adventure)
                                                 : queued(GameMode::Arena) + queued(GameMode::Arena2v2);
}

// Null when the mode button or the button inside it is unset; Update checks for that.
engine::Button* MainMenu::AdventureButton() const {
  return playAdventureButton ? playAdventureButton->button.Get() : nullptr;
}

void MainMenu::Update() {
  engine::Button* adventure = AdventureButton();
  // Return starts the adventure only when this menu is on top, no load is running and the button
  // could be clicked. It goes through the button's own Press, so the key has the same effect as a
  // click.
  if (engine::Input::GetKeyDown(engine::Key::Return) && MenuController::TopMenu() == this && !LoadingScreen::IsLoading &&
      adventure && adventure->IsInteractable() && adventure->gameObject().activeInHierarchy())
    adventure->Press();
}

// ---- Life cycle ---------------------------------------------------------------------------

void MainMenu::Start() {
  SettingsMenu::InitAudio();
  MusicManager::CrossFadeToMenu(3, true);
  // Hidden before the redraw, which shows it again if the active run has been fetched; the other
  // order would hide it after that.
  Show(eventStatsContainer, false);
  // The chests can be included even with stars still queued, because the redraw leaves those stars
  // out of the bars.
  UpdatePlayMenu(true);
}

void MainMenu::OnEnable() {
  // 1. The adventure look: the level just won while its stars are still to fly.
  int selected = PlayerDataManager::GetSelectedLevel(GameMode::Adventure);
  int logos = static_cast<int>(adventureThemeLogos.size());
  if (starsToAdd[static_cast<size_t>(GameMode::Adventure)] > 0) {
    // The selection has already moved on to the next level, so the one before it is shown: 3 gives
    // 2. From 0 it wraps to the last logo, 4 when there are five, and with no logos it stays at 0.
    adventureLogoLevel = selected > 0 ? selected - 1 : std::max(0, logos - 1);
    ShowAdventureLook(adventureLogoLevel, false);
  } else {
    adventureLogoLevel = selected;
    ShowAdventureLook(adventureLogoLevel, true);
  }
  // 2. The stage line.
  if (adventureStageText)
    if (auto* params = adventureStageText->GetComponent<engine::LocalizationParams>())
      params->SetParameterValue("STAGE", std::to_string(PlayerDataManager::GetCurrentStage() + 1));
  // 3. The hub.
  UpdatePlayMenu(!HaveStarsToAdd());
  // 4. The star flight and the shake.
  StartRoutine(AddStars());
  StartRoutine(CameraShakeRoutine());
  // 5. The back key and the top bar.
  quitToken_ = MenuController::backButtonFallbackAction.Add(&MainMenu::ShowQuitDialog);
  MenuController::UpdateTopMenu();
  // 6. The notification question after the first battle of this run.
  if (PlayerDataManager::GamesThisSession > 0 && !NotificationManager::NotificationRegistrationAsked())
    NotificationManager::TryFullInit();
  // 7. The timed cloud save.
  PlayerDataManager::SaveToCloudOnNextInterval = true;
  // 8. A new day's offers once the last ones ran out. Whether that happens depends on the
  // date, so the draw leaves the gameplay stream as it found it: a battle started after
  // the hub plays the same for a seed on any day.
  if (!PlayerDataManager::HasActiveDailyOffer()) {
    engine::RandomStream battleStream = engine::Random::Gameplay();
    PlayerDataManager::SetDailyOfferTime();
    PlayerDataManager::SetDailyOffers(PlayerDataManager::GenerateDailyOffers());
    engine::Random::Gameplay() = battleStream;
  }
  // 9. The event countdown.
  eventTimer_ = StartRoutine(EventTimerRoutine());
  // 10. The event reminders.
  if (BackendManager::eventData)
    NotificationManager::ScheduleEventReminders(BackendManager::eventStartTime, BackendManager::eventEndTime);
  // 11. The video chest's impression.
  if (videoChest && videoChest->gameObject().activeSelf())
    if (PelmarAdClient* client = PelmarAdClient::Instance()) client->eventLog("Ad", "chest_button", "impression", "");
}

// Leaves the hub settled for its next opening: glows at their start, no flights in progress and
// the bars level with the profile.
void MainMenu::OnDisable() {
  for (const auto& b : {play1V1Button, play2V2Button, playAdventureButton}) {
    if (!b || !b->glow) continue;
    b->glow->gameObject().SetActive(false);
    if (auto* rect = b->glow->rectTransform()) rect->SetAnchoredPosition(kGlowStart);
  }
  AnimatedCurrencyController::CancelAllAnimations();
  // Cleared before the redraw; otherwise UpdatePlayMenu would still subtract these stars and the
  // bars would stay behind the profile.
  starsToAdd.fill(0);
  UpdatePlayMenu(true);
  // The token from OnEnable takes out exactly this menu's handler, so the back key doesn't bring
  // up the quit dialog while the hub is hidden.
  MenuController::backButtonFallbackAction.Remove(quitToken_);
  quitToken_ = 0;
}

bool MainMenu::CalendarDue() { return RewardCalendarPopup::IsDue(); }

// Undoes what EnterEvent set while waiting. After a successful reply nothing else does so, since
// AfterEventStatus returns early once the event is opened.
void MainMenu::OnEnter() {
  Show(eventLoadingContainer, false);
  Show(eventNoneNotice, false);
  if (eventMainButton) eventMainButton->interactable = true;
  // One condition for the calendar and for the star flight that waits for it.
  if (CalendarDue()) RewardCalendarPopup::ShowWhenDue(this);
  else WhatsNewPopup::ShowWhatsNew();
}

// Stops the flights but keeps starsToAdd; the queue is emptied in OnDisable.
void MainMenu::OnLeave() { AnimatedCurrencyController::CancelAllAnimations(); }

void MainMenu::Register() {
  auto type = MenuBase<MainMenu>::Register("MainMenu")
                  .Field("ContainerScalingMin", &MainMenu::ContainerScalingMin)
                  .Field("ContainerScalingMax", &MainMenu::ContainerScalingMax)
                  .Property("CellWidthLimits", ReadLimits(&MainMenu::CellWidthLimits))
                  .Property("CellSpacingLimits", ReadLimits(&MainMenu::CellSpacingLimits))
                  .Field("buttonLayoutGroup", &MainMenu::buttonLayoutGroup)
                  .Field("play1V1Button", &MainMenu::play1V1Button)
                  .Field("play2V2Button", &MainMenu::play2V2Button)
                  .Field("playAdventureButton", &MainMenu::playAdventureButton)
                  .Field("classicModeButton", &MainMenu::classicModeButton)
                  .Field("adventureStageText", &MainMenu::adventureStageText)
                  .Field("pvpChest", &MainMenu::pvpChest)
                  .Field("adventureChest", &MainMenu::adventureChest)
                  .Field("videoChest", &MainMenu::videoChest)
                  .Field("eventActiveContainer", &MainMenu::eventActiveContainer)
                  .Field("eventInactiveContainer", &MainMenu::eventInactiveContainer)
                  .Field("eventLockContainer", &MainMenu::eventLockContainer)
                  .Field("lockBoltTransform", &MainMenu::lockBoltTransform)
                  .Field("eventMainButton", &MainMenu::eventMainButton)
                  .Field("eventTimerContainer", &MainMenu::eventTimerContainer)
                  .Field("eventTimerHeader", &MainMenu::eventTimerHeader)
                  .Field("eventTimerText", &MainMenu::eventTimerText)
                  .Field("eventStatsContainer", &MainMenu::eventStatsContainer)
                  .Field("eventWinCount", &MainMenu::eventWinCount)
                  .Field("leaderboardButton", &MainMenu::leaderboardButton)
                  .Field("eventLoadingContainer", &MainMenu::eventLoadingContainer)
                  .Field("eventNoneNotice", &MainMenu::eventNoneNotice)
                  .Field("eventNameText", &MainMenu::eventNameText)
                  .Field("eventRewardImage", &MainMenu::eventRewardImage)
                  .Property("eventRewardIconTypes",
                            [](MainMenu& menu, const nlohmann::json& j, engine::PropertyContext& ctx) {
                              // Emptied first so that a second read doesn't append to the old
                              // list. An invalid item ends the read and the types before it stay,
                              // so Awake pairs just those with sprites.
                              menu.eventRewardIconTypes.clear();
                              if (!j.is_array()) return ctx.Error("expected a list of reward types");
                              for (const auto& item : j) {
                                RewardType type{};
                                if (!item.is_string() || !EnumFromName(item.get<std::string>(), type))
                                  return ctx.Error("expected one of " + EnumNameList<RewardType>());
                                menu.eventRewardIconTypes.push_back(type);
                              }
                            })
                  .Field("eventRewardIconSprites", &MainMenu::eventRewardIconSprites, engine::RefKind::Sprite);
  battle_content::NodeList(type, "adventureThemeLogos", &MainMenu::adventureThemeLogos);
  battle_content::NodeList(type, "eventInfoButtons", &MainMenu::eventInfoButtons);
  battle_content::NodeList(type, "eventLossCounters", &MainMenu::eventLossCounters);
}
