// Variables: the tuning catalogue. Every designer-set number, table, curve and asset
// name the game logic reads lives in data/variables.json and is loaded once into this
// read-only object: levels and terrain terms, enemies and bosses, tanks with their stat
// ranges and skins, rarity level-up tables, XP ranks and trophy bands, chests and their
// reward pools, boosters and their level tables, economy, camera and damage tuning.
//
// Besides the fields it answers pure queries over them, and getters that read the level
// being played. A query that finds nothing answers with its documented empty value
// (-1, nullptr, false or an empty record); callers test for it. A load checks the shape
// the queries rely on (see variables_loader.cpp), and every query that indexes with a
// number from the profile or the server checks both bounds.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/catalogue/bullet_definition.h"
#include "core/catalogue/catalogue_records.h"
#include "core/helpers/min_max.h"
#include "core/types/shared_types.h"
#include "engine/content/content.h"
#include "engine/content/content_folder.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"

class Variables {
 public:
  // ---- Nested records ----
  struct Hill {
    enum class Mode : int { PerlinNoise = 0, Sin = 1 };
    Mode mode = Mode::PerlinNoise;
    bool disabled = false;
    float frequency = 0, amplitude = 0, pow = 0;
    bool subtractive = false;
    float offset = 0;
  };
  struct SpawnRegion {
    struct EnemyProbabilityPair {
      int enemyIndex = 0;
      float probability = 0;  // weight
    };
    int afterTanks = 0;  // applies once this many enemies were spawned
    std::vector<EnemyProbabilityPair> enemyProbabilities;
  };
  struct Level {
    std::string name;
    std::vector<Hill> hills;
    float gravity = -6.93f;
    float minSpawnDistance = 0;
    engine::AnimationCurve minSpawnDistanceCurve;
    float maxSpawnDistance = 0;
    engine::AnimationCurve maxSpawnDistanceCurve;
    float spawnDistanceCurveCap = 0;
    float spawnRadius = 0;
    int maxGroupSize = 0;
    engine::AnimationCurve extraTankProbabilityCurve;
    float extraTankProbabilityDistanceCap = 0;
    float extraTankSpacing = 0;
    std::vector<SpawnRegion> spawnRegions;
    std::vector<int> bosses;  // enemy type indices
    HatType hat = HatType::Normal;
    std::vector<engine::Color> dustColors;
    int price = 0;  // coins to unlock the classic level
    int coinsPerScore = 0;
    std::vector<float> levelOffsets;
    LeaderboardID leaderboard = LeaderboardID::MidsummerSiege;
  };
  struct GroundGenerationSettings {
    float groundWidth = 0, groundHeight = 0;
    int groundRefreshInterval = 0, groundPrecision = 0;
  };
  struct EnemyTank {
    struct Shot {
      float aimDuration = 0, shootDuration = 0, moveDuration = 0;
    };
    std::string name;
    std::string nameSprite;
    std::string prefab;
    int spawnLimit = 0;  // below 1: unlimited
    TankProgression::Stats stats;
    float speedWhileAttacking = 0, distanceTarget = 0;
    bool hasToBeSeenBeforeAttacks = true;
    bool getBackToPlayerAfterPassing = false;
    BulletDefinition bullet;
    float minAngle = 0, maxAngle = 0;
    std::vector<Shot> shots;
    float maxAimDistance = 1.5f;
    float selfDamageScale = 1;
    int scoreReward = 1;
    AchievementID achievement = AchievementID::None;
  };
  struct ChestGenerationSettings {
    struct TankCardDrop {
      Rarity rarity = Rarity::Lite;
      float probability = 0;
      MinMaxInt stackSize;
    };
    Rarity rarity = Rarity::Lite;
    float newTankCardProbability = 0;
    int newTankCardsMax = 0;
    float newBoosterCardProbability = 0;
    int newBoosterCardsMax = 0;
    float gemDropProbability = 0;
    std::vector<TankCardDrop> tankCardPool;
    MinMaxInt tankCardCount, boosterCardCount, boosterStackSize, coinCount, gemCount;

    // The rarity of one tank draw for a uniform value: the pool's entries from the last
    // down to the second add up their probabilities; the share they leave (entry 0 is
    // never looked at) is Common.
    Rarity GetTankRarity(float probability) const;
    // The first drop of that rarity; nullptr when the pool has none.
    const TankCardDrop* GetDrop(Rarity rarity) const;
  };
  struct ChestStruct {
    Rarity rarity = Rarity::Lite;
    int gemValue = 0;            // price in gems
    float dropProbability = 0;   // weight of the next-chest roll
    std::string sprite;
  };
  struct LimitCurve {
    Rarity rarity = Rarity::Lite;
    int maxValue = 0;
    engine::AnimationCurve curve;
  };
  struct ChestDiscount {
    Rarity rarity = Rarity::Lite;
    std::vector<int> prices;
  };
  struct CoinPack {
    std::string name;
    int coinAmount = 0;
    int gemPrice = 0;
  };

  // ---- Fields, in catalogue order ----
  // Levels and ground.
  std::vector<Level> levels;  // index = level index
  GroundGenerationSettings adventureGenerationSettings, arenaGenerationSettings;
  // Vehicle feel.
  float wheelSuspensionFrequency = 0, wheelSuspensionDampening = 0;
  float defaultFumes = 0, speedFumes = 0;
  engine::Color nearDeathFumesColor;
  float engineSoundAlteringSpeed = 0, engineMaxPitch = 0, engineMinVolume = 0, engineMaxVolume = 0;
  int maxDustPartices = 50;  // sic: the stored name
  float maxDustParticleSpeed = 10;
  float flippedOverDamageTime = 1, flippedOverDamagePerSecond = 1;
  // Camera.
  float screenWidth = 0;  // half the visible width in world units
  float cameraSpring = 0, cameraOffset = 0;
  float cameraRecoil = 0, cameraShakeExplosionRange = 0;
  engine::AnimationCurve cameraShakeExplosionCurve;
  float cameraShootShake = 0, cameraShakeFrequency = 0, cameraShakeDampening = 0, cameraShakeExplosion = 0;
  // Damage and death.
  float selfDamageScale = 0;
  engine::AnimationCurve damageRangeCurve;
  engine::Vec2 tankDeathForce;
  float tankDeathForceOffset = 0;
  engine::AnimationCurve tankDeathForceHpFactorCurve;
  float tankDeathForceHpFactorHpCap = 0;
  engine::AnimationCurve damageRangeSpriteGrowCurve, damageRangeSpriteAlphaCurve;
  float damageRangeSpriteTime = 0;
  float damageScaleDownDistance = 18, maxDamageDistance = 25, damageScaleDownStart = 0.75f;
  float damageScaleDownEnd = 0;
  // Enemies, bosses and PvE pacing.
  int firstLevelBossIndex = 0;
  std::vector<EnemyTank> enemies;  // index = enemy type index
  float enemyScrapDuration = 3.5f, enemyScrapFadeOutTime = 1.75f;
  int enemiesAliveMaxCount = 0;
  float coinsInsteadOfEnemiesChance = 0.25f;
  int coinGroupSize = 5;
  float coinExtraSpacing = 2;
  float stageDifficultyAddition = 0.15f, classicPerKillDifficultyAddition = 0.05f;
  TransactionCost bossRushCost;
  int bossRushStageReward = 10;
  std::vector<int> bossSpawnOrder;
  float bossRushDifficultyIncrease = 0.2f;
  // Tanks.
  std::vector<Tank> tanks;    // index = tank index
  std::vector<int> tankOrder;  // garage position -> tank index
  std::string particleEffectShoot, particleEffectBulletHitGround, particleEffectBulletHitTank;
  MinMaxInt tankLevelMinMax;  // max exclusive for the level tables
  std::vector<TankRarityProgression> tankRarityProgression;
  DriverUniform allyUniform, enemyUniform, vipUniform;
  // Ranks, trophies and achievements.
  std::vector<Rank> ranks;           // ascending xp
  std::vector<RankStats> rankStats;  // ascending maxTrophies
  std::vector<int> winStreakBonuses;
  std::vector<WinStreakAchievement> winStreakAchievements;
  std::vector<ScoreAchievement> scoreAchievements;
  // Economy.
  float dollarGemValue = 0, gemCoinValue = 0, premiumOfferMultiplier = 0;
  std::vector<ChestGenerationSettings::TankCardDrop> premiumOfferProbabilities;
  std::vector<float> premiumDailyOfferDiscounts;
  MinMaxFloat dailyOfferDiscount, dailyOfferStackSize;
  int reviveCost = 10;
  float reviveTime = 5, reviveHealthRestore = 0.5f;
  std::vector<int> dailyBonusAmounts;
  std::vector<CoinPack> coinPacks;
  TransactionCost eventRerunCost;
  int easterEggCoins = 25;
  // Chests.
  std::vector<ChestStruct> chests;  // index = Rarity value
  std::vector<ChestGenerationSettings> chestRewards;
  std::vector<ChestProgression> chestProgression;
  std::vector<LimitCurve> chestNewTankFactors;
  int chestNewTankOfflineDaysFactor = 0;
  std::vector<ChestDiscount> openAnotherDiscounts;
  // Boosters.
  std::vector<Booster> boosters;
  std::vector<int> boosterLevelUpCosts;     // entry L+1: coins from level L to L+1
  std::vector<int> boosterCardsPerLevelUp;  // entry L+1: cards to leave level L; last = cap
  int maxCardsInReward = 0;
  std::string circleSawPrefab, napalmMissilePrefab;
  int airstrikeMissileCount = 0;
  int napalmMissileCount = 3;
  float napalmExplosionForce = 10, napalmFireMaxDuration = 12, napalmBurnTankDuration = 3;
  // Shared sprites.
  ButtonSprites defaultButtonSprites, roundedButtonSprites;
  std::string coinSpriteSmall, gemSpriteSmall, chestSpriteCommon, chestSpriteRare, chestSpriteEpic;

  // ---- Statics ----
  static constexpr engine::Color Transparent{1, 1, 1, 0};
  static constexpr engine::Color Gold{1, 201.0f / 255.0f, 0, 1};

  // The catalogue of the running engine's content (its Catalogue kind). When that did
  // not load, or no engine runs, an empty catalogue stands in.
  static const Variables& instance();
  // Installs a catalogue made by code in the running engine's content; nullptr goes
  // back to the one read from the content folder.
  static void SetInstance(std::shared_ptr<const Variables> catalogue);
  // Reads a catalogue; false with every problem (file, JSON path, what is wrong) when
  // the data is malformed or breaks the shape the queries rely on. The names it gives
  // other content go to references when given.
  static bool LoadFile(const engine::ContentFolder& folder, const std::string& relative, Variables& out,
                       std::vector<engine::ContentProblem>& problems,
                       std::vector<engine::ContentReference>* references = nullptr);
  static bool LoadJson(const nlohmann::json& data, const std::string& file, Variables& out,
                       std::vector<engine::ContentProblem>& problems,
                       std::vector<engine::ContentReference>* references = nullptr);
  static constexpr const char* kFile = "variables.json";
  // Where the level being played comes from: the profile's level of the selected mode
  // from start-up (PlayerDataManager::InstallCatalogueHooks), the battle's own while one
  // runs; 0 until set.
  static std::function<int()> selectedLevelSource;

  // ---- Current level: the fields of levels[selected level], read at every call ----
  const Level& CurrentLevel() const;
  const std::vector<Hill>& hills() const { return CurrentLevel().hills; }
  LeaderboardID leaderboard() const { return CurrentLevel().leaderboard; }
  float minSpawnDistance() const { return CurrentLevel().minSpawnDistance; }
  const engine::AnimationCurve& minSpawnDistanceCurve() const { return CurrentLevel().minSpawnDistanceCurve; }
  float maxSpawnDistance() const { return CurrentLevel().maxSpawnDistance; }
  const engine::AnimationCurve& maxSpawnDistanceCurve() const { return CurrentLevel().maxSpawnDistanceCurve; }
  float spawnDistanceCurveCap() const { return CurrentLevel().spawnDistanceCurveCap; }
  float spawnRadius() const { return CurrentLevel().spawnRadius; }
  int maxGroupSize() const { return CurrentLevel().maxGroupSize; }
  const engine::AnimationCurve& extraTankProbabilityCurve() const { return CurrentLevel().extraTankProbabilityCurve; }
  float extraTankProbabilityDistanceCap() const { return CurrentLevel().extraTankProbabilityDistanceCap; }
  float extraTankSpacing() const { return CurrentLevel().extraTankSpacing; }
  float gravity() const { return CurrentLevel().gravity; }
  const std::vector<SpawnRegion>& spawnRegions() const { return CurrentLevel().spawnRegions; }
  const std::vector<engine::Color>& dustColors() const { return CurrentLevel().dustColors; }
  const std::vector<int>& bosses() const { return CurrentLevel().bosses; }
  const std::vector<float>& levelOffsets() const { return CurrentLevel().levelOffsets; }

  // ---- Lookups ----
  const GroundGenerationSettings& GetGroundGenerationSettings(GameMode mode) const;
  int GetTankIndex(const std::string& id) const;        // -1 if none
  int GetTankGarageIndex(int tanksIndex) const;         // -1 if none
  const Tank* GetTank(const std::string& id) const;     // nullptr if none
  const Tank* GetTank(PlayerTankType type) const;       // nullptr if none
  const Tank* GetTank(int garagePosition) const;        // nullptr outside tankOrder or tanks
  bool IsValidTankId(const std::string& id) const;
  const TankRarityProgression* GetTankLevelUpRequirements(Rarity rarity) const;
  Booster GetBooster(BoosterGameplayType type) const;  // a fresh copy; empty if none
  const ChestGenerationSettings* GetChestSettings(Rarity rarity) const;
  const ChestStruct* GetChest(Rarity rarity) const;    // by position; nullptr outside chests
  int GetChestPointsNeeded(ChestProgressionType type) const;  // -1 if none
  // Sprite name of a reward; "" when the type or rarity has none.
  std::string GetRewardSprite(RewardType type, Rarity rarity) const;

  // ---- Tank level tables ----
  int GetMaxTankUpgradeLevel(const Tank& tank) const;
  int GetMaxTankUpgradeLevel(const std::string& tankId) const;  // -1 for an unknown id
  int GetTankLevelUpCoins(Rarity rarity, int level) const;      // -1 outside the level range
  int GetTankLevelUpCards(Rarity rarity, int level) const;      // -1 outside the level range
  int GetTankLevelUpCardsCumulative(Rarity rarity, int level) const;
  int GetMaxTankCardCount(const Tank& tank) const;
  int GetMaxTankCardCount(Rarity rarity) const;
  int GetTankPossibleLevel(const Tank& tank, int cards) const;
  int GetTankGemValue(const Tank& tank) const;
  TankProgression GetMaxProgression() const;

  // ---- Booster tables ----
  int GetBoosterCardCountNextLevel(int currentLevel) const;  // -1 past the table
  bool CanUpgradeBooster(const Booster& booster) const;
  int GetBoosterCardCountMax() const;
  int GetBoosterLevelUpPriceForNextLevel(int currentLevel) const;  // -1 past the table
  int GetBoosterPossibleLevel(const std::string& boosterId, int cards) const;
  int GetBoosterRewardTypeCount() const;   // 1, 2 or 3
  int GetBoosterCardRewardCount() const;   // 1 .. maxCardsInReward

  // ---- Ranks, trophies, streaks and achievements ----
  std::vector<Rank> GetRanksUntil(int xp) const;
  Ranks GetRanks(int xp, int xpAdd) const;
  RankStats GetRankStats(int currentRating) const;
  RankStats GetPrevRankStats(int currentRating) const;
  RankStats GetNextRankStats(int currentRating) const;
  int GetMaxTrophies() const;
  int GetWinStreakBonus(int wins) const;
  std::vector<ScoreAchievement> GetScoreAchievements(int score) const;
  std::vector<WinStreakAchievement> GetWinStreakAchievements(GameMode mode, int streak) const;

  // ---- Battle queries ----
  float GetDamageAdjustedWithPosition(float startX, float endX, float damage) const;
  float GetRandomEnemySpawnOffset(float previousSpawnPosition) const;
  int GetRandomGroupSize(float spawnPosition, int max) const;
  const EnemyTank* GetRandomBoss(int lastBoss, int& typeIndex) const;
  const EnemyTank* GetRandomEnemy(int tanksSpawned, const std::vector<int>& spawned, int& typeIndex) const;
  float EvaluateDeathForceFactor(float hp) const;
  float GetPerlinNoise(float x, float y) const;

  // ---- Chest rolls (variables_chests.cpp) ----
  // The rarities a tank draw of that rarity falls back on, first choice first; Lite is
  // never part of an order.
  static std::array<Rarity, 3> GetRaritiesOrderedPriorityLow(Rarity input);
  static std::array<Rarity, 3> GetRaritiesOrderedPriorityHigh(Rarity input);
  // Rolls a chest against the player's collection (the profile is only read): tank
  // cards first, lowest rarity first, booster cards last; every count doubled. None,
  // with the error logged, when the catalogue has no pool for the rarity.
  std::optional<ChestRewards> GenerateChestRewards(Rarity rarity) const;
  ChestRewards GenerateTankRewards(const ChestGenerationSettings& chest) const;
  ChestRewards GenerateBoosterRewards(const ChestGenerationSettings& chest, const std::vector<const Tank*>& newTanks) const;
  // The luck bonus added to the new-tank chance: grows with the chests of that rarity
  // opened, and the days gone, without a new card. 0 for a rarity without a luck curve.
  float EvaluateNewTankFactor(Rarity rarity) const;
  int GetTankCardCoinValue(Rarity tankRarity) const;  // 0 when no tank has the rarity
  // The booster whose coin value replaces a booster draw when the pool has run out;
  // nullptr without boosters.
  const Booster* GetRandomBooster() const;
  // Gems to open another chest of that rarity in a row; the last price repeats past
  // the end of the list, 0 for a rarity without prices.
  int GetChestDiscountPrice(int index, Rarity rarity) const;

  // ---- Random picks ----
  const Tank* GetRandomTank() const;               // nullptr without tanks
  const Tank* GetRandomTank(Rarity rarity) const;  // nullptr when no tank has the rarity
  int GetMaxTankCount() const { return static_cast<int>(tanks.size()); }

 private:
  // The rank-band scan shared by the three band queries: the first i from the end
  // whose maxTrophies lies below the rating, -1 when none does.
  int RankBandBelow(int rating) const;
};

template <>
struct EnumText<Variables::Hill::Mode> {
  static constexpr std::pair<Variables::Hill::Mode, std::string_view> entries[] = {
      {Variables::Hill::Mode::PerlinNoise, "PerlinNoise"},
      {Variables::Hill::Mode::Sin, "Sin"},
  };
};

// The catalogue of one content registry: data/variables.json read with its schema when
// the registry loads. The names it gives other content go to the link pass; those on
// the allowance list (catalogue_allowance.h) may stay unresolved.
class Catalogue : public engine::ContentKind {
 public:
  Catalogue();
  void Load(const engine::ContentFolder& folder, std::vector<engine::ContentProblem>& problems) override;
  void CollectReferences(std::vector<engine::ContentReference>& out) const override;
  const Variables& variables() const { return installed_ ? *installed_ : *loaded_; }
  // A catalogue made by code stands in for the loaded one; nullptr ends that.
  void Install(std::shared_ptr<const Variables> catalogue) { installed_ = std::move(catalogue); }

 private:
  std::shared_ptr<const Variables> loaded_;
  std::shared_ptr<const Variables> installed_;
  std::vector<engine::ContentReference> references_;
};
