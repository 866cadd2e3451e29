// The enums every subsystem shares, with their stored numeric values. Values are part of
// the save files, the server protocol and the catalogue: never renumber them.
// Member names double as texts (EnumName / EnumFromName, enum_text.h).
#pragma once

#include <string_view>
#include <utility>

#include "core/types/enum_text.h"

// The six ways to play one battle; Count is the number of modes.
enum class GameMode : int {
  Adventure = 0,
  Arena = 1,
  Arena2v2 = 2,
  BossRush = 3,
  Classic = 4,
  Event = 5,
  Count = 6,
};
template <>
struct EnumText<GameMode> {
  static constexpr std::pair<GameMode, std::string_view> entries[] = {
      {GameMode::Adventure, "Adventure"},
      {GameMode::Arena, "Arena"},
      {GameMode::Arena2v2, "Arena2v2"},
      {GameMode::BossRush, "BossRush"},
      {GameMode::Classic, "Classic"},
      {GameMode::Event, "Event"},
      {GameMode::Count, "Count"},
  };
};

// The two in-game currencies.
enum class CurrencyType : int {
  Coins = 0,
  Gems = 1,
};
template <>
struct EnumText<CurrencyType> {
  static constexpr std::pair<CurrencyType, std::string_view> entries[] = {
      {CurrencyType::Coins, "Coins"},
      {CurrencyType::Gems, "Gems"},
  };
};

// Rarity of tanks, boosters and chests; also the index of a chest in the catalogue.
enum class Rarity : int {
  Lite = 0,
  Common = 1,
  Rare = 2,
  Epic = 3,
};
template <>
struct EnumText<Rarity> {
  static constexpr std::pair<Rarity, std::string_view> entries[] = {
      {Rarity::Lite, "Lite"},
      {Rarity::Common, "Common"},
      {Rarity::Rare, "Rare"},
      {Rarity::Epic, "Epic"},
  };
};

// What a card of a chest or offer grants.
enum class CardType : int {
  BoosterCard = 0,
  TankCard = 1,
  Coins = 2,
  Gems = 3,
};
template <>
struct EnumText<CardType> {
  static constexpr std::pair<CardType, std::string_view> entries[] = {
      {CardType::BoosterCard, "BoosterCard"},
      {CardType::TankCard, "TankCard"},
      {CardType::Coins, "Coins"},
      {CardType::Gems, "Gems"},
  };
};

// What an event reward or a mail grants.
enum class RewardType : int {
  Coin = 0,
  Gem = 1,
  Chest = 2,
  TankCard = 3,
  BoosterCard = 4,
  GoldStar = 5,
  SilverStar = 6,
};
template <>
struct EnumText<RewardType> {
  static constexpr std::pair<RewardType, std::string_view> entries[] = {
      {RewardType::Coin, "Coin"},
      {RewardType::Gem, "Gem"},
      {RewardType::Chest, "Chest"},
      {RewardType::TankCard, "TankCard"},
      {RewardType::BoosterCard, "BoosterCard"},
      {RewardType::GoldStar, "GoldStar"},
      {RewardType::SilverStar, "SilverStar"},
  };
};

// The two chest bars that battles fill.
enum class ChestProgressionType : int {
  Pvp = 0,
  Adventure = 1,
};
template <>
struct EnumText<ChestProgressionType> {
  static constexpr std::pair<ChestProgressionType, std::string_view> entries[] = {
      {ChestProgressionType::Pvp, "Pvp"},
      {ChestProgressionType::Adventure, "Adventure"},
  };
};

// The booster kinds; each tank carries one.
enum class BoosterGameplayType : int {
  None = 0,
  Airstrike = 1,
  RepairKit = 2,
  CircleSaw = 3,
  Shockwave = 4,
  Mine = 5,
  ForceField = 6,
  Napalm = 7,
};
template <>
struct EnumText<BoosterGameplayType> {
  static constexpr std::pair<BoosterGameplayType, std::string_view> entries[] = {
      {BoosterGameplayType::None, "None"},
      {BoosterGameplayType::Airstrike, "Airstrike"},
      {BoosterGameplayType::RepairKit, "RepairKit"},
      {BoosterGameplayType::CircleSaw, "CircleSaw"},
      {BoosterGameplayType::Shockwave, "Shockwave"},
      {BoosterGameplayType::Mine, "Mine"},
      {BoosterGameplayType::ForceField, "ForceField"},
      {BoosterGameplayType::Napalm, "Napalm"},
  };
};

// Whether the player fires a booster (Active) or it works by itself (Passive).
enum class BoosterGameplayActivation : int {
  Active = 0,
  Passive = 1,
};
template <>
struct EnumText<BoosterGameplayActivation> {
  static constexpr std::pair<BoosterGameplayActivation, std::string_view> entries[] = {
      {BoosterGameplayActivation::Active, "Active"},
      {BoosterGameplayActivation::Passive, "Passive"},
  };
};

// The ten player tanks.
enum class PlayerTankType : int {
  Cobra = 0,
  Joker = 1,
  Titan = 2,
  Phoenix = 3,
  Reaper = 4,
  Barracuda = 5,
  Tesla = 6,
  Mammoth = 7,
  Arachno = 8,
  Atlas = 9,
};
template <>
struct EnumText<PlayerTankType> {
  static constexpr std::pair<PlayerTankType, std::string_view> entries[] = {
      {PlayerTankType::Cobra, "Cobra"},
      {PlayerTankType::Joker, "Joker"},
      {PlayerTankType::Titan, "Titan"},
      {PlayerTankType::Phoenix, "Phoenix"},
      {PlayerTankType::Reaper, "Reaper"},
      {PlayerTankType::Barracuda, "Barracuda"},
      {PlayerTankType::Tesla, "Tesla"},
      {PlayerTankType::Mammoth, "Mammoth"},
      {PlayerTankType::Arachno, "Arachno"},
      {PlayerTankType::Atlas, "Atlas"},
  };
};

// Outcome of an arena or event match.
enum class MatchResult : int {
  Loss = -1,
  Tie = 0,
  Win = 1,
};
template <>
struct EnumText<MatchResult> {
  static constexpr std::pair<MatchResult, std::string_view> entries[] = {
      {MatchResult::Loss, "Loss"},
      {MatchResult::Tie, "Tie"},
      {MatchResult::Win, "Win"},
  };
};

// Projectile kinds. Pooled: Cannon, Grenade, Missile, Laser, Battery. Cannon and Laser
// explode on contact; the other pooled kinds explode a delay after their first contact.
enum class BulletType : int {
  Cannon = 0,
  Flame = 1,
  Small = 2,
  Grenade = 3,
  Missile = 4,
  Lightning = 5,
  Laser = 6,
  Battery = 7,
};
template <>
struct EnumText<BulletType> {
  static constexpr std::pair<BulletType, std::string_view> entries[] = {
      {BulletType::Cannon, "Cannon"},
      {BulletType::Flame, "Flame"},
      {BulletType::Small, "Small"},
      {BulletType::Grenade, "Grenade"},
      {BulletType::Missile, "Missile"},
      {BulletType::Lightning, "Lightning"},
      {BulletType::Laser, "Laser"},
      {BulletType::Battery, "Battery"},
  };
};

// Platform leaderboards; the first five double as the level indices of the classic mode.
enum class LeaderboardID : int {
  MidsummerSiege = 0,
  WinterWar = 1,
  Desert = 2,
  Jungle = 3,
  Moon = 4,
  BossRush = 5,
  Adventure = 6,
};
template <>
struct EnumText<LeaderboardID> {
  static constexpr std::pair<LeaderboardID, std::string_view> entries[] = {
      {LeaderboardID::MidsummerSiege, "MidsummerSiege"},
      {LeaderboardID::WinterWar, "WinterWar"},
      {LeaderboardID::Desert, "Desert"},
      {LeaderboardID::Jungle, "Jungle"},
      {LeaderboardID::Moon, "Moon"},
      {LeaderboardID::BossRush, "BossRush"},
      {LeaderboardID::Adventure, "Adventure"},
  };
};

// Kinds of server mail; Silent and ModifySaveData mails are claimed without being shown.
enum class MailboxType : int {
  Silent = -1,
  ProgressReward = 0,
  PlacementReward = 1,
  Gift = 2,
  Compensation = 3,
  ModifySaveData = 4,
};

// The value kind of a save-data mail.
enum class SaveDataKeyType : int { String = 0, Int = 1 };
template <>
struct EnumText<MailboxType> {
  static constexpr std::pair<MailboxType, std::string_view> entries[] = {
      {MailboxType::Silent, "Silent"},
      {MailboxType::ProgressReward, "ProgressReward"},
      {MailboxType::PlacementReward, "PlacementReward"},
      {MailboxType::Gift, "Gift"},
      {MailboxType::Compensation, "Compensation"},
      {MailboxType::ModifySaveData, "ModifySaveData"},
  };
};

// Which event a server reply is about.
enum class EventTimeType : int {
  Previous = -1,
  Current = 0,
  Scheduled = 1,
};
template <>
struct EnumText<EventTimeType> {
  static constexpr std::pair<EventTimeType, std::string_view> entries[] = {
      {EventTimeType::Previous, "Previous"},
      {EventTimeType::Current, "Current"},
      {EventTimeType::Scheduled, "Scheduled"},
  };
};

// The driver's hat of a level; index into a driver's hat lists.
enum class HatType : int {
  Normal = 0,
  Space = 1,
};
template <>
struct EnumText<HatType> {
  static constexpr std::pair<HatType, std::string_view> entries[] = {
      {HatType::Normal, "Normal"},
      {HatType::Space, "Space"},
  };
};

// Platform achievements: XP ranks 1..12, full upgrades 13..16, PvE scores 17..20,
// bosses 21..27, one-against-one streaks 28..30 and two-against-two streaks 31..33.
enum class AchievementID : int {
  None = 0,
  Corporal = 1,
  Sergeant = 2,
  SecondLieutenant = 3,
  FirstLieutenant = 4,
  Captain = 5,
  Major = 6,
  LieutenantColonel = 7,
  Colonel = 8,
  BrigadierGeneral = 9,
  MajorGeneral = 10,
  LieutenantGeneral = 11,
  General = 12,
  AllArmor = 13,
  AllGun = 14,
  AllEngine = 15,
  AllOneTank = 16,
  Highscore50 = 17,
  Highscore100 = 18,
  Highscore150 = 19,
  Highscore200 = 20,
  BossThunderclap = 21,
  BossScourge = 22,
  BossLegion = 23,
  BossHellacopter = 24,
  BossArmordillo = 25,
  BossHellabomber = 26,
  BossLaser = 27,
  NoviceDuelist = 28,
  MasterDuelist = 29,
  EliteDuelist = 30,
  NoviceTrooper = 31,
  MasterTrooper = 32,
  EliteTrooper = 33,
};
template <>
struct EnumText<AchievementID> {
  static constexpr std::pair<AchievementID, std::string_view> entries[] = {
      {AchievementID::None, "None"},
      {AchievementID::Corporal, "Corporal"},
      {AchievementID::Sergeant, "Sergeant"},
      {AchievementID::SecondLieutenant, "SecondLieutenant"},
      {AchievementID::FirstLieutenant, "FirstLieutenant"},
      {AchievementID::Captain, "Captain"},
      {AchievementID::Major, "Major"},
      {AchievementID::LieutenantColonel, "LieutenantColonel"},
      {AchievementID::Colonel, "Colonel"},
      {AchievementID::BrigadierGeneral, "BrigadierGeneral"},
      {AchievementID::MajorGeneral, "MajorGeneral"},
      {AchievementID::LieutenantGeneral, "LieutenantGeneral"},
      {AchievementID::General, "General"},
      {AchievementID::AllArmor, "AllArmor"},
      {AchievementID::AllGun, "AllGun"},
      {AchievementID::AllEngine, "AllEngine"},
      {AchievementID::AllOneTank, "AllOneTank"},
      {AchievementID::Highscore50, "Highscore50"},
      {AchievementID::Highscore100, "Highscore100"},
      {AchievementID::Highscore150, "Highscore150"},
      {AchievementID::Highscore200, "Highscore200"},
      {AchievementID::BossThunderclap, "BossThunderclap"},
      {AchievementID::BossScourge, "BossScourge"},
      {AchievementID::BossLegion, "BossLegion"},
      {AchievementID::BossHellacopter, "BossHellacopter"},
      {AchievementID::BossArmordillo, "BossArmordillo"},
      {AchievementID::BossHellabomber, "BossHellabomber"},
      {AchievementID::BossLaser, "BossLaser"},
      {AchievementID::NoviceDuelist, "NoviceDuelist"},
      {AchievementID::MasterDuelist, "MasterDuelist"},
      {AchievementID::EliteDuelist, "EliteDuelist"},
      {AchievementID::NoviceTrooper, "NoviceTrooper"},
      {AchievementID::MasterTrooper, "MasterTrooper"},
      {AchievementID::EliteTrooper, "EliteTrooper"},
  };
};
