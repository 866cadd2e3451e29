// The schema of data/variables.json: one Describe per record, fields in catalogue order.
// Numbers, flags, choices, curves, tables and records must be written out unless the
// record gives them a default; names of sprites, templates and sounds may be left out
// (unset, like an empty slot). A name that is given is checked by the link pass.
#include "core/catalogue/variables_schema.h"


// Each call ties a JSON key to a member, and the calls chain because each one hands back something
// that accepts the next. The data must match the key string, so renaming a member leaves the file
// format alone, while editing a string changes it. All seven stats are required: a record with
// damage and health but no dps does not meet this schema.
void Describe(RecordFields& f, TankProgression::Stats& v) {
  f.Required("damage", v.damage).Required("reloadTime", v.reloadTime).Required("health", v.health)
      .Required("acceleration", v.acceleration).Required("maxSpeed", v.maxSpeed).Required("brake", v.brake)
      .Required("dps", v.dps);
}

// Neither step has a fallback, so a progression that gives only minStep is incomplete. The two are
// separate fields, and one is not derived from the other here.
void Describe(RecordFields& f, TankProgression& v) { f.Required("minStep", v.minStep).Required("maxStep", v.maxStep); }

// Only speed has to be written: a bullet given as just a speed of 20 meets this schema, and each
// number or flag left out keeps the default that BulletDefinition gives it. The RefKind tells the
// link pass what sort of asset a name must resolve to, Sound for the three audio names and
// Template for the effects and the prefab. The type field carries no RefKind, so it is read as a
// plain value. Before making another field required, check that every bullet in the data writes
// it.
void Describe(RecordFields& f, BulletDefinition& v) {
  f.Optional("type", v.type)
      .Optional("shootAudioName", v.shootAudioName, RefKind::Sound)
      .Optional("shootStartAudioName", v.shootStartAudioName, RefKind::Sound)
      .Optional("shootEndAudioName", v.shootEndAudioName, RefKind::Sound)
      .Optional("particleEffectShoot", v.particleEffectShoot, RefKind::Template)
      .Optional("particleEffectBulletHitGround", v.particleEffectBulletHitGround, RefKind::Template)
      .Optional("particleEffectBulletHitTank", v.particleEffectBulletHitTank, RefKind::Template)
      .Optional("prefab", v.prefab, RefKind::Template)
      .Required("speed", v.speed)
      .Optional("bulletGravityScale", v.bulletGravityScale)
      .Optional("recoil", v.recoil)
      .Optional("hitForce", v.hitForce)
      .Optional("damageRange", v.damageRange)
      .Optional("perMissileTime", v.perMissileTime)
      .Optional("angleRandomization", v.angleRandomization)
      .Optional("explosionDelay", v.explosionDelay)
      .Optional("warmupTime", v.warmupTime)
      .Optional("shootTime", v.shootTime)
      .Optional("targetVarianceMin", v.targetVarianceMin)
      .Optional("targetVarianceMax", v.targetVarianceMax)
      .Optional("maxDistance", v.maxDistance)
      .Optional("maxTime", v.maxTime)
      .Optional("preventSpriteRotation", v.preventSpriteRotation)
      .Optional("frequency", v.frequency)
      .Optional("frequencyOverTimeFactor", v.frequencyOverTimeFactor)
      .Optional("amplitude", v.amplitude)
      .Optional("amplitudeOverTimeFactor", v.amplitudeOverTimeFactor)
      .Optional("maxSpeed", v.maxSpeed)
      .Optional("maxSeekAngle", v.maxSeekAngle)
      .Optional("seekRadius", v.seekRadius);
}

// The fields that Tank and Booster share, kept in one place so that both records use the same
// keys. It takes the base class by reference, so either object can be passed straight in. It has
// its own name because a call to Describe with a Tank would pick the Tank overload again and
// recurse without end. Being static, it cannot be called from other source files.
static void DescribeCollectible(RecordFields& f, Collectible& v) {
  f.Required("name", v.name).Required("id", v.id).Required("cardType", v.cardType).Required("rarity", v.rarity)
      .Optional("bigCard", v.bigCard, RefKind::Sprite).Optional("card", v.card, RefKind::Sprite).Required("coinValue", v.coinValue);
}

// A skin needs a name and a price, while each of its ten sprites may be left out on its own. A
// skin with no cogwheel, for example, omits that key and still meets the schema. A new sprite slot
// needs its line here with RefKind::Sprite, or the link pass has no kind to check its name
// against.
void Describe(RecordFields& f, TankSkin& v) {
  f.Required("name", v.name).Required("price", v.price).Optional("uiPreview", v.uiPreview, RefKind::Sprite).Optional("gun", v.gun, RefKind::Sprite)
      .Optional("gunRecoil", v.gunRecoil, RefKind::Sprite).Optional("turret", v.turret, RefKind::Sprite).Optional("chassisLower", v.chassisLower, RefKind::Sprite)
      .Optional("chassisTop", v.chassisTop, RefKind::Sprite).Optional("cogwheel", v.cogwheel, RefKind::Sprite).Optional("smallWheel", v.smallWheel, RefKind::Sprite)
      .Optional("wheel", v.wheel, RefKind::Sprite).Optional("suspension", v.suspension, RefKind::Sprite);
}

// The keys of the shared base part and of the tank itself sit side by side in one JSON object, not
// in a nested one. A key added here must therefore not repeat one that DescribeCollectible already
// uses.
void Describe(RecordFields& f, Tank& v) {
  // Runs first so that name, id and the other shared fields come before the tank's own, which
  // keeps the catalogue order.
  DescribeCollectible(f, v);
  // The bullet must be present even though nearly all the fields in the bullet schema are
  // optional. The tankSkins key is required too, so a tank states its skins instead of leaving the
  // key out. The prefab and tankMass are the two fields of this part that may be missing.
  f.Required("type", v.type).Required("progression", v.progression).Optional("prefab", v.prefab, RefKind::Template)
      .Required("bullet", v.bullet).Optional("tankMass", v.tankMass).Required("tankSkins", v.tankSkins);
}

// One entry holds the costs and the gem value for the rarity it names. The rarity is a field like
// the others, so an entry says for itself which rarity it belongs to.
void Describe(RecordFields& f, TankRarityProgression& v) {
  f.Required("rarity", v.rarity).Required("levelUpCostCards", v.levelUpCostCards)
      .Required("levelUpCostCoins", v.levelUpCostCoins).Required("cardGemValue", v.cardGemValue);
}

// The profile state of a booster is the player's, never the catalogue's.
void Describe(RecordFields& f, Booster& v) {
  // Shares its first fields with Tank through the same helper, so a change to the helper alters
  // the format of both records. Members of Booster that are not listed below are not part of the
  // file format.
  DescribeCollectible(f, v);
  // The tankName is required and has no RefKind, so unlike the icon it is not marked as the name
  // of an asset. Both minValue and maxValue must be given, even when they are equal.
  f.Required("type", v.type).Required("activationType", v.activationType).Required("tankName", v.tankName)
      .Optional("inGameIcon", v.inGameIcon, RefKind::Sprite).Required("minValue", v.minValue).Required("maxValue", v.maxValue);
}

// The two sprites are independent: a rank may give the large one and leave the small one unset.
// The achievement must be written for each rank, because Required has no fallback to use in its
// place.
void Describe(RecordFields& f, Rank& v) {
  f.Required("xp", v.xp).Required("name", v.name).Optional("sprite", v.sprite, RefKind::Sprite).Optional("smallSprite", v.smallSprite, RefKind::Sprite)
      .Required("achievement", v.achievement);
}

// The trophy limits and rewards are required, while the four sprite slots are optional one by one.
// This is a separate record from Rank, with its own name and sprites, so a field added to one does
// not appear in the other.
void Describe(RecordFields& f, RankStats& v) {
  f.Required("name", v.name).Required("maxTrophies", v.maxTrophies).Required("loseTrophies", v.loseTrophies)
      .Required("winTrophies", v.winTrophies).Required("coinRewards", v.coinRewards).Optional("sprite", v.sprite, RefKind::Sprite)
      .Optional("sprite2v2", v.sprite2v2, RefKind::Sprite).Optional("smallSprite", v.smallSprite, RefKind::Sprite)
      .Optional("inGameSprite", v.inGameSprite, RefKind::Sprite);
}

// Pairs a score with an achievement. Neither half is useful alone, so both are required.
void Describe(RecordFields& f, ScoreAchievement& v) { f.Required("score", v.score).Required("achievement", v.achievement); }

// Differs from ScoreAchievement by the mode key, so entries with the same streak can be told apart
// by their mode.
void Describe(RecordFields& f, WinStreakAchievement& v) {
  f.Required("streak", v.streak).Required("mode", v.mode).Required("achievement", v.achievement);
}

// Every field is optional, so an empty object meets this schema. The root record still requires
// the keys defaultButtonSprites and roundedButtonSprites, so a set without sprites is written as
// an empty object and not left out.
void Describe(RecordFields& f, ButtonSprites& v) {
  f.Optional("defaultState", v.defaultState, RefKind::Sprite).Optional("disabledState", v.disabledState, RefKind::Sprite)
      .Optional("toggledState", v.toggledState, RefKind::Sprite);
}

// An amount has no meaning without its currency, so there is no default for either: a cost of 50
// must also say 50 of what.
void Describe(RecordFields& f, TransactionCost& v) { f.Required("currency", v.currency).Required("amount", v.amount); }

// Both keys are needed for each entry, so the points for one type are not taken from another
// entry.
void Describe(RecordFields& f, ChestProgression& v) { f.Required("type", v.type).Required("pointsToOpen", v.pointsToOpen); }

// Each body part may be unset, and an empty object is a valid uniform. The root record requires
// allyUniform, enemyUniform and vipUniform, so a uniform with no parts still has to be present
// there.
void Describe(RecordFields& f, DriverUniform& v) {
  f.Optional("hat", v.hat, RefKind::Sprite).Optional("torso", v.torso, RefKind::Sprite).Optional("arm", v.arm, RefKind::Sprite).Optional("leg", v.leg, RefKind::Sprite)
      .Optional("foot", v.foot, RefKind::Sprite);
}

// All seven fields are required, flags included. A hill that is in use must still write disabled
// as false, and one that does not subtract must write subtractive as false, because a missing flag
// is not taken to mean false.
void Describe(RecordFields& f, Variables::Hill& v) {
  f.Required("mode", v.mode).Required("disabled", v.disabled).Required("frequency", v.frequency)
      .Required("amplitude", v.amplitude).Required("pow", v.pow).Required("subtractive", v.subtractive)
      .Required("offset", v.offset);
}

// A type nested in SpawnRegion still needs its own overload, because the schema is picked by the
// C++ type of the second argument. The enemy is given by index and not by name, so changing the
// order of the table it points into changes which enemy an entry means.
void Describe(RecordFields& f, Variables::SpawnRegion::EnemyProbabilityPair& v) {
  f.Required("enemyIndex", v.enemyIndex).Required("probability", v.probability);
}

// The table is passed on as a whole, and the keys of its entries are set by the pair schema above.
// To change the shape of one entry, edit that overload and leave this one alone.
void Describe(RecordFields& f, Variables::SpawnRegion& v) {
  f.Required("afterTanks", v.afterTanks).Required("enemyProbabilities", v.enemyProbabilities);
}

// Everything but gravity must be written. The spawn distances come as a value with its own curve,
// and both halves are required, so a level that wants a constant distance still has to supply a
// curve. Unlike the hat of a DriverUniform, the hat here is required and carries no RefKind, so
// the two are not interchangeable in the data. Tables such as bosses must be present as well, even
// if they are empty.
void Describe(RecordFields& f, Variables::Level& v) {
  f.Required("name", v.name)
      .Required("hills", v.hills)
      .Optional("gravity", v.gravity)
      .Required("minSpawnDistance", v.minSpawnDistance)
      .Required("minSpawnDistanceCurve", v.minSpawnDistanceCurve)
      .Required("maxSpawnDistance", v.maxSpawnDistance)
      .Required("maxSpawnDistanceCurve", v.maxSpawnDistanceCurve)
      .Required("spawnDistanceCurveCap", v.spawnDistanceCurveCap)
      .Required("spawnRadius", v.spawnRadius)
      .Required("maxGroupSize", v.maxGroupSize)
      .Required("extraTankProbabilityCurve", v.extraTankProbabilityCurve)
      .Required("extraTankProbabilityDistanceCap", v.extraTankProbabilityDistanceCap)
      .Required("extraTankSpacing", v.extraTankSpacing)
      .Required("spawnRegions", v.spawnRegions)
      .Required("bosses", v.bosses)
      .Required("hat", v.hat)
      .Required("dustColors", v.dustColors)
      .Required("price", v.price)
      .Required("coinsPerScore", v.coinsPerScore)
      .Required("levelOffsets", v.levelOffsets)
      .Required("leaderboard", v.leaderboard);
}

// The ground settings have no defaults, so each block that uses this record states all four
// values. Tuning one block therefore leaves the others as they are.
void Describe(RecordFields& f, Variables::GroundGenerationSettings& v) {
  f.Required("groundWidth", v.groundWidth).Required("groundHeight", v.groundHeight)
      .Required("groundRefreshInterval", v.groundRefreshInterval).Required("groundPrecision", v.groundPrecision);
}

// A shot is described by three durations, all required. A phase that should take no time is
// written as 0 and not left out.
void Describe(RecordFields& f, Variables::EnemyTank::Shot& v) {
  f.Required("aimDuration", v.aimDuration).Required("shootDuration", v.shootDuration)
      .Required("moveDuration", v.moveDuration);
}

// The two behaviour flags differ: getBackToPlayerAfterPassing must be written, while
// hasToBeSeenBeforeAttacks falls back to its default. The same goes for the numbers, where
// minAngle and maxAngle are required but maxAimDistance, selfDamageScale and scoreReward are not.
// The selfDamageScale key also exists in the root record, where it is required; the two are
// separate members of separate records.
void Describe(RecordFields& f, Variables::EnemyTank& v) {
  f.Required("name", v.name)
      .Optional("nameSprite", v.nameSprite, RefKind::Sprite)
      .Optional("prefab", v.prefab, RefKind::Template)
      .Required("spawnLimit", v.spawnLimit)
      .Required("stats", v.stats)
      .Required("speedWhileAttacking", v.speedWhileAttacking)
      .Required("distanceTarget", v.distanceTarget)
      .Optional("hasToBeSeenBeforeAttacks", v.hasToBeSeenBeforeAttacks)
      .Required("getBackToPlayerAfterPassing", v.getBackToPlayerAfterPassing)
      .Required("bullet", v.bullet)
      .Required("minAngle", v.minAngle)
      .Required("maxAngle", v.maxAngle)
      .Required("shots", v.shots)
      .Optional("maxAimDistance", v.maxAimDistance)
      .Optional("selfDamageScale", v.selfDamageScale)
      .Optional("scoreReward", v.scoreReward)
      .Required("achievement", v.achievement);
}

// Rarity, chance and stack size belong together in one drop, so a drop without its probability is
// refused as incomplete and not given an even share.
void Describe(RecordFields& f, Variables::ChestGenerationSettings::TankCardDrop& v) {
  f.Required("rarity", v.rarity).Required("probability", v.probability).Required("stackSize", v.stackSize);
}

// Twelve fields and no defaults, so a chest that gives no gems has to say so in both
// gemDropProbability and gemCount. The rarity inside the record says which chest the settings are
// for. The cards in tankCardPool carry a rarity of their own, which is a separate key in the
// nested record.
void Describe(RecordFields& f, Variables::ChestGenerationSettings& v) {
  f.Required("rarity", v.rarity)
      .Required("newTankCardProbability", v.newTankCardProbability)
      .Required("newTankCardsMax", v.newTankCardsMax)
      .Required("newBoosterCardProbability", v.newBoosterCardProbability)
      .Required("newBoosterCardsMax", v.newBoosterCardsMax)
      .Required("gemDropProbability", v.gemDropProbability)
      .Required("tankCardPool", v.tankCardPool)
      .Required("tankCardCount", v.tankCardCount)
      .Required("boosterCardCount", v.boosterCardCount)
      .Required("boosterStackSize", v.boosterStackSize)
      .Required("coinCount", v.coinCount)
      .Required("gemCount", v.gemCount);
}

// Only the picture may be missing; the gem value and drop probability are needed for each rarity.
// What a chest contains is not described here but in ChestGenerationSettings.
void Describe(RecordFields& f, Variables::ChestStruct& v) {
  f.Required("rarity", v.rarity).Required("gemValue", v.gemValue).Required("dropProbability", v.dropProbability)
      .Optional("sprite", v.sprite, RefKind::Sprite);
}

// The maximum and the curve are both required, since a curve alone does not give the limit and a
// maximum alone does not say how it is approached.
void Describe(RecordFields& f, Variables::LimitCurve& v) {
  f.Required("rarity", v.rarity).Required("maxValue", v.maxValue).Required("curve", v.curve);
}

// The prices are one field, passed on as a whole, so their number is set by the data and not by
// this schema.
void Describe(RecordFields& f, Variables::ChestDiscount& v) { f.Required("rarity", v.rarity).Required("prices", v.prices); }

// The name is a plain required value here, without a RefKind, so the link pass is not told to look
// it up as an asset.
void Describe(RecordFields& f, Variables::CoinPack& v) {
  f.Required("name", v.name).Required("coinAmount", v.coinAmount).Required("gemPrice", v.gemPrice);
}

// The root record, whose keys form the top level of the file. The groups are separate statements
// on the same f, so the breaks only help the reader, and the sequence of fields runs on from one
// group to the next. A new record type needs a member in Variables, a line here and an overload of
// its own. Keys must be copied letter for letter, maxDustPartices included. The particleEffect
// keys also occur in BulletDefinition, but they belong to a different object, so they do not
// clash.
void Describe(RecordFields& f, Variables& v) {
  // Levels and ground.
  f.Required("levels", v.levels)
      .Required("adventureGenerationSettings", v.adventureGenerationSettings)
      .Required("arenaGenerationSettings", v.arenaGenerationSettings);
  // Vehicle feel.
  f.Required("wheelSuspensionFrequency", v.wheelSuspensionFrequency)
      .Required("wheelSuspensionDampening", v.wheelSuspensionDampening)
      .Required("defaultFumes", v.defaultFumes)
      .Required("speedFumes", v.speedFumes)
      .Required("nearDeathFumesColor", v.nearDeathFumesColor)
      .Required("engineSoundAlteringSpeed", v.engineSoundAlteringSpeed)
      .Required("engineMaxPitch", v.engineMaxPitch)
      .Required("engineMinVolume", v.engineMinVolume)
      .Required("engineMaxVolume", v.engineMaxVolume)
      .Optional("maxDustPartices", v.maxDustPartices)
      .Optional("maxDustParticleSpeed", v.maxDustParticleSpeed)
      .Optional("flippedOverDamageTime", v.flippedOverDamageTime)
      .Optional("flippedOverDamagePerSecond", v.flippedOverDamagePerSecond);
  // Camera.
  f.Required("screenWidth", v.screenWidth)
      .Required("cameraSpring", v.cameraSpring)
      .Required("cameraOffset", v.cameraOffset)
      .Required("cameraRecoil", v.cameraRecoil)
      .Required("cameraShakeExplosionRange", v.cameraShakeExplosionRange)
      .Required("cameraShakeExplosionCurve", v.cameraShakeExplosionCurve)
      .Required("cameraShootShake", v.cameraShootShake)
      .Required("cameraShakeFrequency", v.cameraShakeFrequency)
      .Required("cameraShakeDampening", v.cameraShakeDampening)
      .Required("cameraShakeExplosion", v.cameraShakeExplosion);
  // Damage and death.
  f.Required("selfDamageScale", v.selfDamageScale)
      .Required("damageRangeCurve", v.damageRangeCurve)
      .Required("tankDeathForce", v.tankDeathForce)
      .Required("tankDeathForceOffset", v.tankDeathForceOffset)
      .Required("tankDeathForceHpFactorCurve", v.tankDeathForceHpFactorCurve)
      .Required("tankDeathForceHpFactorHpCap", v.tankDeathForceHpFactorHpCap)
      .Required("damageRangeSpriteGrowCurve", v.damageRangeSpriteGrowCurve)
      .Required("damageRangeSpriteAlphaCurve", v.damageRangeSpriteAlphaCurve)
      .Required("damageRangeSpriteTime", v.damageRangeSpriteTime)
      .Optional("damageScaleDownDistance", v.damageScaleDownDistance)
      .Optional("maxDamageDistance", v.maxDamageDistance)
      .Optional("damageScaleDownStart", v.damageScaleDownStart)
      .Required("damageScaleDownEnd", v.damageScaleDownEnd);
  // Enemies, bosses and PvE pacing.
  f.Required("firstLevelBossIndex", v.firstLevelBossIndex)
      .Required("enemies", v.enemies)
      .Optional("enemyScrapDuration", v.enemyScrapDuration)
      .Optional("enemyScrapFadeOutTime", v.enemyScrapFadeOutTime)
      .Required("enemiesAliveMaxCount", v.enemiesAliveMaxCount)
      .Optional("coinsInsteadOfEnemiesChance", v.coinsInsteadOfEnemiesChance)
      .Optional("coinGroupSize", v.coinGroupSize)
      .Optional("coinExtraSpacing", v.coinExtraSpacing)
      .Optional("stageDifficultyAddition", v.stageDifficultyAddition)
      .Optional("classicPerKillDifficultyAddition", v.classicPerKillDifficultyAddition)
      .Required("bossRushCost", v.bossRushCost)
      .Optional("bossRushStageReward", v.bossRushStageReward)
      .Required("bossSpawnOrder", v.bossSpawnOrder)
      .Optional("bossRushDifficultyIncrease", v.bossRushDifficultyIncrease);
  // Tanks.
  f.Required("tanks", v.tanks)
      .Required("tankOrder", v.tankOrder)
      .Optional("particleEffectShoot", v.particleEffectShoot, RefKind::Template)
      .Optional("particleEffectBulletHitGround", v.particleEffectBulletHitGround, RefKind::Template)
      .Optional("particleEffectBulletHitTank", v.particleEffectBulletHitTank, RefKind::Template)
      .Required("tankLevelMinMax", v.tankLevelMinMax)
      .Required("tankRarityProgression", v.tankRarityProgression)
      .Required("allyUniform", v.allyUniform)
      .Required("enemyUniform", v.enemyUniform)
      .Required("vipUniform", v.vipUniform);
  // Ranks, trophies and achievements.
  f.Required("ranks", v.ranks)
      .Required("rankStats", v.rankStats)
      .Required("winStreakBonuses", v.winStreakBonuses)
      .Required("winStreakAchievements", v.winStreakAchievements)
      .Required("scoreAchievements", v.scoreAchievements);
  // Economy.
  f.Required("dollarGemValue", v.dollarGemValue)
      .Required("gemCoinValue", v.gemCoinValue)
      .Required("premiumOfferMultiplier", v.premiumOfferMultiplier)
      .Required("premiumOfferProbabilities", v.premiumOfferProbabilities)
      .Required("premiumDailyOfferDiscounts", v.premiumDailyOfferDiscounts)
      .Required("dailyOfferDiscount", v.dailyOfferDiscount)
      .Required("dailyOfferStackSize", v.dailyOfferStackSize)
      .Optional("reviveCost", v.reviveCost)
      .Optional("reviveTime", v.reviveTime)
      .Optional("reviveHealthRestore", v.reviveHealthRestore)
      .Required("dailyBonusAmounts", v.dailyBonusAmounts)
      .Required("coinPacks", v.coinPacks)
      .Required("eventRerunCost", v.eventRerunCost)
      .Optional("easterEggCoins", v.easterEggCoins);
  // Chests.
  f.Required("chests", v.chests)
      .Required("chestRewards", v.chestRewards)
      .Required("chestProgression", v.chestProgression)
      .Required("chestNewTankFactors", v.chestNewTankFactors)
      .Required("chestNewTankOfflineDaysFactor", v.chestNewTankOfflineDaysFactor)
      .Required("openAnotherDiscounts", v.openAnotherDiscounts);
  // Boosters.
  f.Required("boosters", v.boosters)
      .Required("boosterLevelUpCosts", v.boosterLevelUpCosts)
      .Required("boosterCardsPerLevelUp", v.boosterCardsPerLevelUp)
      .Required("maxCardsInReward", v.maxCardsInReward)
      .Optional("circleSawPrefab", v.circleSawPrefab, RefKind::Template)
      .Optional("napalmMissilePrefab", v.napalmMissilePrefab, RefKind::Template)
      .Required("airstrikeMissileCount", v.airstrikeMissileCount)
      .Optional("napalmMissileCount", v.napalmMissileCount)
      .Optional("napalmExplosionForce", v.napalmExplosionForce)
      .Optional("napalmFireMaxDuration", v.napalmFireMaxDuration)
      .Optional("napalmBurnTankDuration", v.napalmBurnTankDuration);
  // Shared sprites.
  f.Required("defaultButtonSprites", v.defaultButtonSprites)
      .Required("roundedButtonSprites", v.roundedButtonSprites)
      .Optional("coinSpriteSmall", v.coinSpriteSmall, RefKind::Sprite)
      .Optional("gemSpriteSmall", v.gemSpriteSmall, RefKind::Sprite)
      .Optional("chestSpriteCommon", v.chestSpriteCommon, RefKind::Sprite)
      .Optional("chestSpriteRare", v.chestSpriteRare, RefKind::Sprite)
      .Optional("chestSpriteEpic", v.chestSpriteEpic, RefKind::Sprite);
}
