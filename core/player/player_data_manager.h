// The player profile's named operations over the save store (TankPrefs): the session
// state of this run, progress (levels, stages, ratings, streaks, experience, best scores,
// counters, country), the wallet, and the tank collection (cards, levels, skins,
// boosters). Every screen and the battle go through these static members; none of them
// knows a profile key.
//
// Saving: most setters change the profile in memory only and the caller decides when to
// save. These save by themselves: a tank's level (so every tank upgrade), a booster
// purchase, a skin purchase with UnlockSkin(..., true), storing the daily offers and the
// rating-prompt flag save at once; AddCoins and AddGems save when asked; AddXP and a
// country-code reply ask for the save three frames later.
//
// Amounts saturate at the ends of 32 bits instead of wrapping, and values from the
// server, mails or an old save are checked before they index anything.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogue/catalogue_records.h"
#include "core/catalogue/variables.h"
#include "core/helpers/date_time.h"
#include "core/save/tank_prefs.h"
#include "core/startup/manager.h"
#include "core/types/shared_types.h"
#include "engine/core/event.h"
#include "core/shop/shop_item.h"
#include "services/messages/arena_records.h"
#include "services/messages/event_records.h"

struct BackendReward;

class PlayerDataManager : public Manager<PlayerDataManager> {
 public:
  // Registers the profile.
  void Initialize();
  static void HandleDailyChestNotification();

  // What the save store's summaries need of the catalogue, and the tanks' view of their
  // upgrade level: installed at start-up, before the profile loads.
  static void InstallCatalogueHooks();
  static TankPrefs::Catalogue SaveSummaryCatalogue();

  // ---- Session state: this run only, never saved ----
  static inline GameMode SelectedGameMode = GameMode::Adventure;
  // Arena, Arena2v2 and Event.
  static bool IsSelectedGameModePvP();
  // The last opponents fetched; none until the first fetch.
  static inline std::shared_ptr<::ArenaMatchData> ArenaMatchData;
  static inline std::shared_ptr<::ArenaMultiMatchData> ArenaMultiMatchData;
  static inline int ArenaMultiplayerAICount = 0;
  static inline int SelectedArenaLevel = 0;
  static inline bool IsInitialized = false;
  // Set when the profile is initialised; cleared only by the first run's first battle.
  static inline bool AppJustStarted = false;
  static inline bool IsFirstTimeUser = false;
  // The profile existed before this start (profile key "BeenInAppBefore" was 1).
  static inline bool BeenInAppBefore = false;
  static inline int GamesThisSession = 0;
  static inline bool RatingAskedThisSession = false;
  static inline DateTime FirstOnline = DateTime::MinValue();
  static inline DateTime ApplicationPausedAt = DateTime::MinValue();
  static inline float MenuSaveTimer = 0;
  static inline bool SaveToCloudOnNextInterval = false;
  // Back to the zero values of a fresh start.
  static void ResetSession();

  // ---- Loading: what the start-up asks of the loading screen, which answers both ----
  // The profile has started up and the menus may come in: the handler starts loading
  // the "Menu" scene and returns a routine that ends when loading is over, which the
  // start-up waits for (nothing waits when no handler answers).
  static inline engine::Event<engine::Routine()> OnLoadMenu;
  // A step of loading progress: the handler returns the routine that adds it, which
  // the profile runs on its own object.
  static inline engine::Event<engine::Routine(float)> OnLoadingProgress;

  // ---- Levels and stages (no save) ----
  static int GetSelectedLevel(GameMode mode);
  // The level a battle of the selected mode is played on: GetSelectedLevel in Adventure
  // and Classic, SelectedArenaLevel in the other modes. The catalogue's current-level
  // getters read it (installed at start-up with the other catalogue hooks).
  static int GetLevelOfSelectedGameMode();
  static void SetSelectedLevel(int level, GameMode mode);
  static int GetCurrentAdventureLevel();
  static void SetCurrentAdventureLevel(int level);
  static int GetCurrentStage();
  static void SetCurrentStage(int stage);
  static bool LevelLocked(int level);
  static void UnlockLevel(int level);

  // ---- Ratings and win streaks (no save) ----
  static int GetRating(GameMode mode);
  static void AddWinRating(GameMode mode);
  static void AddLoseRating(GameMode mode);
  static void AddWinStreakRating(GameMode mode);
  static int GetWinStreak(GameMode mode);
  static void SetWinStreak(GameMode mode, int streak);
  static void ResetWinStreak(GameMode mode);
  static void AdvanceWinStreak(GameMode mode);
  static int GetBestWinStreak(GameMode mode);
  static void SetBestWinStreak(GameMode mode, int streak);

  // ---- Experience and best scores ----
  static int GetXP();
  // Adds, asks for the deferred save and reports every XP rank reached (again).
  static void AddXP(int add);
  static int GetLeaderboardScore(LeaderboardID lid);
  // Keeps the higher score and reports the best to the platform (no save).
  static void SetLeaderboardScore(LeaderboardID lid, int highscore);

  // ---- Counters, country and prompts ----
  static int GetSessionCount();
  static void SetSessionCount();  // one more start
  static int GetPvpGamesPlayedCount();
  static void PvpGamePlayed();  // every 20th refreshes the country code
  // The stored code, or "" when none is stored or it is not one of the 250 codes.
  static std::string GetCountryCode();
  static void SetCountryCode(const std::string& code);
  // Asks the server unless a code is stored and the fetch is not forced.
  static void FetchCountryCode(bool forced);
  static int GetPowerLevel();
  static void SetCurrentEventSeen();
  static bool AskRating();
  static bool GetRatingAsked();
  static void SetRatingAsked();  // saves at once
  static bool HasFacebookBeenAsked() { return true; }
  static bool IsTimeForFacebookPrompt() { return false; }
  static int GetChestProgress(ChestProgressionType type);
  static float GetChestProgressPercentage(ChestProgressionType type);

  // ---- Wallet ----
  static int GetCoins();
  static int GetGems();
  // Returns the new balance. cloudSync saves with the cloud copy, else sync saves.
  static int AddCoins(int coins, bool sync = false, bool cloudSync = false);
  static void AddGems(int amount, bool cloudSync = false);
  // False, with nothing changed, when the balance is short or the amount is negative.
  static bool TakeCoins(int coins);
  static bool TakeGems(int amount);
  static bool HasCurrency(CurrencyType currency, int amount);
  static int GetCurrency(CurrencyType type);
  static void TakeCurrency(CurrencyType type, int amount);
  static void AddCurrency(CurrencyType type, int amount);  // no save
  static void RefundTransaction(const TransactionCost& transaction);
  // Pays and runs onSuccess; when short runs onFailure, or without one raises
  // OnOutOfCurrency (the out-of-currency popup shows it). Never saves.
  static void OnTransaction(CurrencyType currency, int amount, std::function<void()> onSuccess,
                            std::function<void()> onFailure);
  static void OnTransaction(const TransactionCost& cost, std::function<void()> onSuccess,
                            std::function<void()> onFailure);
  // A payment without a failure action fell short of this currency.
  static inline engine::Event<void(CurrencyType)> OnOutOfCurrency;

  // ---- Tanks and cards ----
  static int GetSelectedTank();  // garage position; Variables::GetTank(int) turns it into a tank
  static void SetSelectedTank(int index);
  static int GetTankCardCount(const Tank& tank);
  static bool IsTankLocked(const Tank& tank);
  static void SetTankCardCount(const Tank& tank, int count);
  // Cards from chests, rewards and mails; an id outside the catalogue is logged and ignored.
  static void AddTankCards(const std::string& id, int count);
  static void AddTankCards(const Tank& tank, int count, bool updateDailies);
  static bool HasAllTankCards(const Tank& tank);
  static bool AllTanksUnlocked();
  static int GetTankPossibleLevel(const Tank& tank);

  // ---- Upgrade levels ----
  static int GetTankUpgradeLevel(const Tank& tank);
  static void SetTankUpgradeLevel(const Tank& tank, int level);  // saves at once
  static bool IsTankFullyUpgraded(const Tank& tank);
  static int GetCoinsNeededForLevelUp(const Tank& tank);
  static int GetCardsNeededForLevelUp(const Tank& tank);
  static int GetCardsNeededForLevelUp(const Tank& tank, int level);
  static int GetCardsNeededForLevelUpCumulative(const Tank& tank);
  // Enough coins and cards for the next level; false for a fully upgraded tank.
  static bool CanLevelUpTank(const Tank& tank);
  static bool BuyTankUpgrade(const Tank& tank);   // saves
  static bool FreeTankUpgrade(const Tank& tank);  // saves

  // ---- Skins ----
  static int GetSelectedSkin(const Tank& tank);
  static void SetSelectedSkin(const Tank& tank, int skin);
  static bool SkinLocked(const Tank& tank, int skin);
  static void UnlockSkin(const Tank& tank, int skin, bool save);
  // Pays and unlocks (and saves); does not select it. False for a skin the tank lacks.
  static bool BuySkin(const Tank& tank, int skinIndex);

  // ---- Boosters ----
  // Lower-case tank name and the type's name: "cobraAirstrike".
  static std::string GetBoosterId(const Tank& tank, BoosterGameplayType type);
  // A fresh copy of the catalogue booster filled with the player's values for that tank.
  static Booster GetBooster(const Tank& tank, BoosterGameplayType type);
  static Booster GetBoosterFromId(const std::string& id);
  static Booster GetBooster(const std::string& id) { return GetBoosterFromId(id); }
  static std::vector<Booster> GetTankBoosters(const Tank& tank);
  static std::vector<Booster> GetBoostersForOwnedTanks();
  static int GetBoosterLevel(const std::string& id);
  static int GetBoosterLevel(const Tank& tank, BoosterGameplayType type);
  static int GetBoosterCardCount(const std::string& id);
  static int GetBoosterCardCount(const Tank& tank, BoosterGameplayType type);
  static void AddBoosterLevel(const std::string& id);  // no save
  static bool CanLevelUpBooster(const std::string& id);
  static bool CanLevelUpBooster(const Booster& b);
  static bool BuyBooster(const std::string& id);  // saves
  // No save; an id that names no catalogue tank's booster is logged and ignored.
  static void AddBoosterCards(const std::string& id, int count);
  static bool GetBoosterSeen(const std::string& id);
  static void SetBoosterSeen(const std::string& id, bool val);
  static std::string GetSelectedBoosterId(const Tank& tank);
  static Booster GetSelectedBooster(const Tank& tank);
  static bool SetSelectedBooster(const Tank& tank, const std::string& id);
  // An opponent's booster from its record: the catalogue booster of the id's type.
  static Booster SetUpBooster(const std::string& id, int level, int count);

  // ---- Chests: bars, crediting, luck, the open queue, the daily chest ----
  // The two chest bars; none of these save.
  static void SetChestProgress(ChestProgressionType type, int value);
  static void AddToChestProgress(ChestProgressionType type, int amount);
  static bool IsReadyToOpenChest(ChestProgressionType type);
  // Takes the points needed off the bar (the rest carries over) and rolls its next chest.
  static void ChestOpened(ChestProgressionType type);
  static void SetNextChestRarity(ChestProgressionType type);
  static Rarity GetNextChestRarity(ChestProgressionType type);  // Lite until rolled
  static const Variables::ChestStruct* GetNextChest(ChestProgressionType type);
  static bool CanBuyChest(Rarity rarity);
  // Credits a rolled chest; saves and sends the cloud copy once.
  static void AddChestRewards(const ChestRewards& rewards);
  // A chest opened and credited, waiting to be shown. showOpenAnother is the offer of
  // another chest of the rarity for gems; none keeps the chest screen's current choice.
  struct ChestOpening {
    Rarity rarity = Rarity::Lite;
    std::optional<bool> showOpenAnother;
    std::optional<ChestRewards> rewards;  // none when the catalogue has no pool for it
  };
  // Opens a chest: rolls it (Variables.GenerateChestRewards), credits it, counts it for
  // the luck counters and saves, then raises OnChestReady for the screen that shows it.
  // closed runs when that screen closes, or at once when no screen shows the chest.
  static void OpenChest(Rarity rarity, std::function<void()> closed, std::optional<bool> showOpenAnother);
  // A handler that shows the chest returns true and runs closed when the player closes it.
  static inline engine::Event<bool(const ChestOpening&, std::function<void()>)> OnChestReady;
  // Credits one reward of a claimed mail. A chest reward goes through the open queue: a
  // chest of no known rarity is refused; more than kMaxChestsPerReward of them (the
  // server has confirmed the claim, so none may be lost) are queued as that many, with
  // a logged warning.
  static void AddRewardItem(const BackendReward& item);
  static constexpr int kMaxChestsPerReward = 1000;
  // Luck counters; no save.
  static void OnChestOpened(Rarity rarity, bool gotNewCards);
  static void SetChestLuckyNow(Rarity rarity);
  static int GetChestsOpenedCount(Rarity rarity);
  static int GetChestsOpenedUnluckyCount(Rarity rarity);
  static DateTime GetChestUnluckySince(Rarity rarity);  // UTC; now when never lucky
  static int GetDaysUnlucky(Rarity rarity);
  // Collection views for the chest roll and the daily offers, built on every call.
  static TanksByRarity GetNonMaxedTanks();
  static TanksByRarity GetTanksWithOwnedCards();
  static TanksByRarity GetTanksWithNoCards();
  // The chests waiting to be opened one after another. The profile keeps a copy under
  // "chestQueue" (written whenever the queue changes), so chests the server already
  // counts as claimed survive the program ending mid-queue: ResumeChestQueue opens
  // them at the next start. Change the queue only through these operations.
  static inline std::deque<Rarity> chestQueue;
  static void AddToChestOpenQueue(Rarity rarity, int count = 1);  // saves once
  // Opens the queued chests one at a time, each a frame after the last popup closed,
  // then saves with the cloud copy (forced) and runs after. A call while the queue is
  // being opened joins it: its after runs at the same end.
  static void OpenChestQueue(std::function<void()> after);
  static void ResumeChestQueue();
  // Forgets the queue in memory and a run of it (a fresh process); the stored copy stays.
  static void ResetChestQueueSession();
  static bool IsOpeningChestQueue() { return chestQueueRunning; }
  // Runs callback on the profile's object one frame later, plus delay seconds of game
  // time when delay is above 0.
  static void OnNextFrame(std::function<void()> callback, float delay);
  // The shop's daily chest, on the local clock.
  static bool IsDailyChestReady() { return true; }
  static bool IsDailyGemReady() { return true; }
  static void DailyChestOpened();  // due again at the next local midnight; saves with the cloud copy
  static DateTime GetDailyChestResetTime();
  static void SetNextDailyChestAlert(DateTime date);
  static DateTime GetNextDailyChestAlertTime();
  static bool IsTimeForDailyChestAlert();
  static void SetNextBossRushFree(bool value);  // saves at once
  static bool IsNextBossRushFree();

  // ---- Daily offers: the stored list ----
  static bool HasActiveDailyOffer();
  static std::vector<ShopItem> GetActiveDailyOffers();
  static void SetDailyOffers(const std::vector<ShopItem>& items);  // saves at once
  // ---- Daily offers: the day's list, on the local clock ----
  static void SetDailyOfferTime();  // expires at the next local midnight
  static void ResetDailyOffers();   // expired: a day before today's local midnight
  // Up to four tank-card offers; stores nothing.
  static std::vector<ShopItem> GenerateDailyOffers();
  static ShopItem GenerateDailyOffer(const Tank& tank, int count, CurrencyType currency);
  // Marks the offer bought (and saves); false past the end or when already bought.
  // Takes no currency and grants no cards: the shop does both.
  static bool BuyDailyOffer(int index);
  static void DailyOfferBought(int index);

  // ---- The profile component: start-up, mails, daily bonus, weekly flags, timers ----
  float mainMenuCloudSaveInterval = 15;  // seconds of menu time before a pending cloud save
  uint64_t saveFrame = 0;                // frame of the pending deferred save
  bool saveFrameSet = false;
  // Starts the silent claim when the fetched mailbox holds mails.
  static void HandleSilentMailboxItems();
  static int GetDailyBonusIndex();  // 0..6, or -1 before the window opens
  static bool IsTimeForDailyBonus();
  static DateTime NextDailyBonusBeginTime();
  static DateTime NextDailyBonusEndTime();
  static void GetDailyBonusAndSetNext();
  static void GetDoubleDailyBonusAndSetNext();
  static bool GetCurrentEventSeen();
  static bool GetEventEndRewardOfferSeen();
  static void SetEventEndRewardOfferSeen(bool seen);
  static void CheckAndSetPlayedDays();  // no save
  // Signs out of the platform: no automatic sign-in any more; raises OnSignedOut.
  static void DeauthenticateGooglePlay();
  // The player signed out of the platform (the cloud sync stops trusting the copies).
  static inline engine::Event<void()> OnSignedOut;
  // The menu framework tells whether menu time is passing for the interval cloud save.
  static inline std::function<bool()> menuTimeProbe;
  void OnApplicationPause(bool paused) override;

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  engine::Routine InitializationRoutine();
  static engine::Routine VerifySilentClaimRoutine();
  static void ApplySilentReward(const BackendReward& reward);
  static void ApplySaveDataReward(const BackendReward& reward);
  static void PayDailyBonus(int multiplier);
  static bool InMenus();
  static inline bool chestQueueRunning = false;
  static inline std::vector<std::function<void()>> chestQueueAfter;
  static void OpenNextQueuedChest();
  static void LoadChestQueue();
  static void StoreChestQueue();
  static void FillPlayerValues(Booster& b, int level, int count);
  static void CountLevelUp();
};
