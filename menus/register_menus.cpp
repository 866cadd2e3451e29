#include "menus/register_menus.h"

#include "battle/arena/arena_match.h"
#include "battle/controller/tank_game.h"
#include "battle/hud/game_menu.h"
#include "core/audio/music_manager.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "engine/scene/templates.h"
#include "menus/classic/classic_mode_menu.h"
#include "menus/garage/booster_popup.h"
#include "menus/garage/garage_menu.h"
#include "menus/loading/loading_screen.h"
#include "menus/main/chest_buttons.h"
#include "menus/main/main_menu.h"
#include "menus/pause/pause_menu.h"
#include "menus/popups/connection_error_popup.h"
#include "menus/popups/disk_full_popup.h"
#include "menus/popups/easter_egg.h"
#include "menus/popups/need_to_be_online_popup.h"
#include "menus/popups/rating_popups.h"
#include "menus/popups/small_popups.h"
#include "menus/popups/version_update_popup.h"
#include "menus/popups/whats_new_popup.h"
#include "menus/settings/cloud_dialogs.h"
#include "menus/settings/name_change_popup.h"
#include "menus/settings/settings_menu.h"
#include "menus/side/side_menu.h"
#include "rewards/events/event_menu.h"
#include "rewards/shop/shop_menu.h"
#include "services/backend/backend_manager.h"
#include "menus/sponsor/sponsor_screen.h"
#include "menus/widgets/register_widgets.h"

namespace {
int diskFullLink = 0;
int loadMenuLink = 0;
int loadingProgressLink = 0;
int cloudChoiceLink = 0;
int topBarLink = 0;
int settingsAppliedLink = 0;
int cloudRestoredLink = 0;
int backToMenuLink = 0;
int abortedLink = 0;
int fadeInLink = 0;
int fadeOutLink = 0;
int inViewLink = 0;

bool Shown(MenuScreen* screen) { return screen && screen->gameObject().activeInHierarchy(); }

// What the menu stack needs of the menus: the main menu when nothing else is open, the
// top bar's buy buttons opening the shop at their section, the play hub refreshed on
// every change of the top screen, and the screens in which menu time passes.
void LinkMenuStack() {
  MenuController::defaultScreen = [] { return MenuController::GetMenu<MainMenu>(); };
  MenuController::OnTopBarButton.Remove(topBarLink);
  topBarLink = MenuController::OnTopBarButton.Add([](MenuController::TopBarButton button) {
    ShopMenu::Section section = button == MenuController::TopBarButton::BuyGems    ? ShopMenu::Section::Gems
                                : button == MenuController::TopBarButton::BuyCoins ? ShopMenu::Section::Coins
                                                                                   : ShopMenu::Section::Chests;
    MenuController::ShowMenu<ShopMenu>();
    ShopMenu::ScrollToSection(section);
  });
  MenuController::OnMenuSettingsApplied.Remove(settingsAppliedLink);
  settingsAppliedLink = MenuController::OnMenuSettingsApplied.Add([] {
    GarageMenu::PaintShowcaseAhead();
    if (MainMenu* main = MenuController::GetMenu<MainMenu>())
      if (main->gameObject().activeInHierarchy() && main->enabled()) main->UpdatePlayMenu(!main->HaveStarsToAdd());
  });
  MenuController::menuTimeScreensUp = [] {
    MainMenu* main = MenuController::GetMenu<MainMenu>();
    if (!main) return false;
    return Shown(main) || Shown(MenuController::GetMenu<ShopMenu>()) ||
           Shown(MenuController::GetMenu<SettingsMenu>()) || Shown(MenuController::GetMenu<GarageMenu>());
  };
  // The cloud copy replaced the profile outside a battle: the bars and the play hub show
  // the restored profile (a running battle reloads into the main menu instead).
  BackendManager::OnCloudProfileRestored.Remove(cloudRestoredLink);
  cloudRestoredLink = BackendManager::OnCloudProfileRestored.Add([](bool battleWasRunning) {
    if (battleWasRunning || !MenuController::instance) return;
    MenuController::UpdateTopMenu();
    if (MainMenu* main = MenuController::GetMenu<MainMenu>()) main->UpdatePlayMenu(true);
  });
}

// The battle's way in and out: the loading screen's fades around a level change and its
// end when the battle begins in view; a match that ends without a result closes its
// screens; the way back reloads into the main menu with the menu music.
void LinkBattle() {
  TankGame::OnBackToMenu.Remove(backToMenuLink);
  backToMenuLink = TankGame::OnBackToMenu.Add([] {
    if (Shown(MenuController::GetMenu<GameMenu>())) MenuController::HideMenu<GameMenu>();
    LoadingScreen::ReloadGame([] {
      if (MainMenu* menu = MenuController::ShowMenu<MainMenu>()) menu->UpdatePlayMenu(true);
      MusicManager::CrossFadeToMenu(3, true);
    });
  });
  ArenaMatch::OnAborted.Remove(abortedLink);
  abortedLink = ArenaMatch::OnAborted.Add([] {
    MenuController::HideMenu<GameMenu>();
    if (Shown(EventMenu::instance.Get())) MenuController::HideMenu<EventMenu>();
  });
  TankGame::OnLevelFadeIn.Remove(fadeInLink);
  fadeInLink = TankGame::OnLevelFadeIn.Add(&LoadingScreen::FadeIn);
  TankGame::OnLevelFadeOut.Remove(fadeOutLink);
  fadeOutLink = TankGame::OnLevelFadeOut.Add(&LoadingScreen::FadeOut);
  TankGame::OnBattleInView.Remove(inViewLink);
  inViewLink = TankGame::OnBattleInView.Add(&LoadingScreen::HideForBattle);
}

}  // namespace

void RegisterMenuComponents() {
  RegisterWidgetComponents();
  LoadingScreen::Register();
  MainMenu::Register();
  ClassicModeMenu::Register();
  ClassicModeButton::Register();
  ProgressChestButton::Register();
  VideoChestButton::Register();
  SettingsMenu::Register();
  LanguageMenuPopup::Register();
  TankSetLanguage::Register();
  TankLocalizationParams::Register();
  NameChangePopup::Register();
  NameNotAllowedPopup::Register();
  CloudSavePopup::Register();
  CloudBackupPopup::Register();
  GarageMenu::Register();
  BoosterPopup::Register();
  BoosterItem::Register();
  MenuBase<NeedToBeOnlinePopup>::Register("NeedToBeOnlinePopup");
  MenuBase<DiskFullPopup>::Register("DiskFullPopup");
  WhatsNewPopup::Register();
  PauseMenu::Register();
  ConnectionErrorPopup::Register();
  VersionUpdatePopup::Register();
  FacebookPopup::Register();
  InfoButton::Register();
  InfoPopup::Register();
  EasterEgg::Register();
  EasterEggPopup::Register();
  QuitDialogPopup::Register();
  NotificationPopup::Register();
  GenericPopup::Register();
  GameCenterPopup::Register();
  RatingPopup::Register();
  AndroidRatingPopup::Register();
  CancelRatingPopup::Register();
  PrivacyPolicyPopup::Register();
  SideMenu::Register();
  LinkMenuStack();
  LinkBattle();
  SponsorScreen::Register();

  TankPrefs::OnDiskFull.Remove(diskFullLink);
  diskFullLink = TankPrefs::OnDiskFull.Add([] { DiskFullPopup::Show(); });
  PlayerDataManager::OnLoadMenu.Remove(loadMenuLink);
  loadMenuLink = PlayerDataManager::OnLoadMenu.Add([] {
    LoadingScreen::LoadMenu();
    return LoadingScreen::WhileLoading();
  });
  // The login found a cloud copy the profile is not in sync with: the player chooses.
  BackendManager::OnCloudRestoreChoice.Remove(cloudChoiceLink);
  cloudChoiceLink = BackendManager::OnCloudRestoreChoice.Add([](const BackendManager::CloudRestoreChoice& choice) {
    CloudBackupPopup* popup = MenuController::ShowMenu<CloudBackupPopup>();
    if (!popup) {
      // No menus to ask in: unless another listener answers, keeping the local profile
      // loses nothing and lets the game go on.
      if (BackendManager::OnCloudRestoreChoice.Count() != 1) return;
      engine::Log::Warning("Cloud copy: it differs from the local profile and no menu can ask; the local one is kept");
      if (choice.keepLocal) choice.keepLocal();
      return;
    }
    popup->Init(CloudDateText(choice.cloudSaveTime.UnixMs()), choice.keepLocal, choice.useCloud);
  });
  PlayerDataManager::OnLoadingProgress.Remove(loadingProgressLink);
  loadingProgressLink =
      PlayerDataManager::OnLoadingProgress.Add([](float step) { return LoadingScreen::AddProgress(step); });
}
