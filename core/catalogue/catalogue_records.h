// The records of the tuning catalogue that the rest of the game passes around: tanks and
// their skins and stat ranges, rarity level-up tables, boosters, cards, XP ranks, trophy
// bands, achievements, button sprite sets, prices, chest bars and the driver's uniforms.
// Sprites and object templates are named by text; their existence is checked where the
// renderer and the template loader load them.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/catalogue/bullet_definition.h"
#include "core/types/shared_types.h"

struct Card;

// Base of everything that comes as cards: tanks and boosters.
struct Collectible {
  std::string name;
  std::string id;  // profile key stem: "tank3", "cobraAirstrike"
  CardType cardType = CardType::BoosterCard;
  Rarity rarity = Rarity::Lite;
  std::string bigCard;  // sprite
  std::string card;     // sprite
  int coinValue = 0;    // coins one card of it is worth

  // A stack of its cards: its id (its name when the id is empty), type and rarity.
  Card CreateCards(int stackSize) const;
};

// A paint skin; every part is a sprite name.
struct TankSkin {
  std::string name;
  int price = 0;  // coins
  std::string uiPreview, gun, gunRecoil, turret, chassisLower, chassisTop, cogwheel, smallWheel,
      wheel, suspension;
};

// A tank's stat range: the stats at upgrade level 0 and at the top level.
struct TankProgression {
  struct Stats {
    float damage = 0;
    float reloadTime = 0;
    float health = 0;
    float acceleration = 0;
    float maxSpeed = 0;
    float brake = 0;
    float dps = 0;
  };
  Stats minStep;
  Stats maxStep;

  // Per stat, linear from minStep to maxStep at level / maxLevel, clamped to the range.
  Stats GetStep(int level, int maxLevel) const;
};

struct Tank : Collectible {
  PlayerTankType type = PlayerTankType::Cobra;
  TankProgression progression;
  std::string prefab;  // object template of the tank body
  BulletDefinition bullet;
  float tankMass = 2.96f;
  std::vector<TankSkin> tankSkins;  // index = skin number

  TankProgression::Stats GetProgression(int level, int maxLevel) const {
    return progression.GetStep(level, maxLevel);
  }
  // The stats at the tank's current upgrade level in the profile, over 14 levels.
  TankProgression::Stats GetMaxProgression() const;

  // Where the profile answers a tank's current upgrade level; level 0 until it is set.
  static std::function<int(const Tank&)> profileUpgradeLevel;
};

// Level-up tables of one rarity; entry L of each array belongs to upgrade level L.
struct TankRarityProgression {
  Rarity rarity = Rarity::Lite;
  std::vector<int> levelUpCostCards;
  std::vector<int> levelUpCostCoins;
  float cardGemValue = 0;
};

// A booster: the catalogue entry, and as a copy one tank's booster with the player's
// values filled in by the profile.
struct Booster : Collectible {
  // Profile state.
  bool MaxLevel = false;
  int Level = 0;
  int Count = 0;  // cards
  int NextLevelCount = 0;
  int ThisLevelCount = 0;
  int MaxCount = 0;
  // Catalogue data.
  BoosterGameplayType type = BoosterGameplayType::None;
  BoosterGameplayActivation activationType = BoosterGameplayActivation::Active;
  std::string tankName;
  std::string inGameIcon;  // sprite
  float minValue = 0;      // effect strength at level 0
  float maxValue = 0;      // and at the top level

  // Linear from minValue to maxValue at Level / 14, clamped.
  float GetValue() const;
  bool HasMaxCount() const { return Count == MaxCount; }
};

struct Card {
  std::string id;
  int count = 0;
  CardType type = CardType::BoosterCard;
  Rarity rarity = Rarity::Lite;
  bool isNew = false;
  // Two cards are the same card when their ids are equal.
  bool operator==(const Card& other) const { return id == other.id; }
};

inline Card Collectible::CreateCards(int stackSize) const {
  Card c;
  c.id = id.empty() ? name : id;
  c.count = stackSize;
  c.type = cardType;
  c.rarity = rarity;
  return c;
}

// The contents of one rolled chest.
struct ChestRewards {
  std::vector<Card> cards;
  int coins = 0;
  int gems = 0;
};
// Appends right's cards to left and adds its coins and gems (saturating); returns left
// itself, changed in place.
ChestRewards& operator+(ChestRewards& left, const ChestRewards& right);

// Catalogue tanks sorted by rarity: one list for each of Lite, Common, Rare and Epic,
// each in catalogue order. The chest roll and the daily offers take tanks out of them.
struct TanksByRarity {
  std::array<std::vector<const Tank*>, 4> lists;
  std::vector<const Tank*>& operator[](Rarity r);
  const std::vector<const Tank*>& operator[](Rarity r) const;
  int Count() const;  // tanks in all four lists
  // Takes the tank out of its rarity's list, when it is there.
  void Remove(const Tank* tank);
};

struct Rank {
  int xp = 0;  // threshold
  std::string name;
  std::string sprite, smallSprite;
  AchievementID achievement = AchievementID::None;
};

// The ranks the game-over bar walks through, and whether the player reached a new one.
struct Ranks {
  std::vector<Rank> ranks;
  bool DidLevelUp = false;
};

// One trophy band.
struct RankStats {
  std::string name;
  int maxTrophies = 0;
  int loseTrophies = 0;
  int winTrophies = 0;
  int coinRewards = 0;
  std::string sprite, sprite2v2, smallSprite, inGameSprite;
};

struct ScoreAchievement {
  int score = 0;
  AchievementID achievement = AchievementID::None;
};

struct WinStreakAchievement {
  int streak = 0;
  GameMode mode = GameMode::Adventure;
  AchievementID achievement = AchievementID::None;
};

struct ButtonSprites {
  std::string defaultState, disabledState, toggledState;
};

struct TransactionCost {
  CurrencyType currency = CurrencyType::Coins;
  int amount = 0;
  TransactionCost() = default;
  TransactionCost(CurrencyType c, int a) : currency(c), amount(a) {}
};

struct ChestProgression {
  ChestProgressionType type = ChestProgressionType::Pvp;
  int pointsToOpen = 0;
};

// The sprites a vehicle's driver wears; an empty name leaves the template's sprite.
struct DriverUniform {
  std::string hat, torso, arm, leg, foot;
};
