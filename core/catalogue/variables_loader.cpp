// Loading the tuning catalogue and checking the shape its queries rely on. Reading
// (variables_schema.cpp) catches missing, unknown and mistyped fields; the checks here
// catch tables that are well-formed JSON but would make a query index out of range,
// divide by zero or never find an answer. Every problem names its JSON path.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "core/catalogue/catalogue_allowance.h"
#include "core/catalogue/variables.h"
#include "core/catalogue/variables_schema.h"
#include "engine/core/log.h"

using engine::JsonPath;

namespace {

// Turns the tuning JSON into a catalogue that is taken over whole or not at all. Catalogue::Load
// calls LoadFile, which parses the file and passes it to LoadJson; there a CatalogueReader fills a
// local Variables and ShapeCheck then goes over the result. Both stages report into one problem
// list, and growth of that list is what marks a load as failed. Shape checks must come after a
// clean read, since they look at values across tables. Code elsewhere reaches the result through
// Variables::instance(), which asks the running engine's content for its Catalogue.
class ShapeCheck {
 public:
  // Keeps references to both arguments, so the catalogue and the reader must outlive the check.
  // LoadJson meets this by running a temporary ShapeCheck over its own locals.
  ShapeCheck(const Variables& v, CatalogueReader& r) : v_(v), r_(r) {}

  // A group that finds a problem reports it and carries on, so one load lists the problems of all
  // groups together. A group therefore can't assume that an earlier one passed: each has to guard
  // its own lookups against empty lists and missing entries.
  void Run() {
    Tanks();
    LevelTables();
    Levels();
    Enemies();
    RanksAndBands();
    Chests();
    ChestRolls();
    Boosters();
    Divisors();
    BattleNumbers();
    NonEmpty("/premiumDailyOfferDiscounts", v_.premiumDailyOfferDiscounts.size());
    NonEmpty("/dailyBonusAmounts", v_.dailyBonusAmounts.size());
  }

 private:
  void Problem(const std::string& path, const std::string& message) { r_.Problem(path, message); }
  void NonEmpty(const std::string& path, size_t size) {
    if (size == 0) Problem(path, "must not be empty");
  }
  bool IsEnemy(int index) const { return index >= 0 && index < static_cast<int>(v_.enemies.size()); }
  void EnemyIndex(const std::string& path, int index) {
    if (!IsEnemy(index))
      Problem(path, engine::Str("enemy type ", index, " is not one of the ", v_.enemies.size(), " enemies"));
  }
  void NotNegative(const std::string& path, double value) {
    // Written as a negated >= so that NaN, which fails every comparison, is reported too; value <
    // 0 would let it through.
    if (!(value >= 0)) Problem(path, engine::Str("must not be negative, found ", value));
  }
  void HasKeys(const std::string& path, const engine::AnimationCurve& curve) {
    if (curve.length() == 0) Problem(path, "needs at least one key");
  }
  // Shared by tanks and enemies. The path is that of the bullet object itself, so a problem names
  // the owner's entry as well as the field.
  void Bullet(const std::string& path, const BulletDefinition& b) {
    if (BulletDefinition::IsPooled(b.type) && b.prefab.empty())
      Problem(JsonPath(path, "prefab"), "a pooled projectile needs its object template");
    const std::pair<const char*, float> amounts[] = {
        {"speed", b.speed},           {"damageRange", b.damageRange},       {"hitForce", b.hitForce},
        {"explosionDelay", b.explosionDelay}, {"perMissileTime", b.perMissileTime}, {"warmupTime", b.warmupTime},
        {"shootTime", b.shootTime},   {"maxDistance", b.maxDistance},       {"maxTime", b.maxTime},
        {"maxSpeed", b.maxSpeed},     {"seekRadius", b.seekRadius},         {"angleRandomization", b.angleRandomization}};
    for (const auto& [key, value] : amounts) NotNegative(JsonPath(path, key), value);
    // Weapons that heat up divide by their heat limit (gauges, shoot points, cooling).
    if (b.type != BulletType::Cannon && b.type != BulletType::Grenade && !(b.maxTime > 0))
      Problem(JsonPath(path, "maxTime"), engine::Str("a weapon that heats up needs a maxTime above 0, found ", b.maxTime));
  }

  // The numbers of the damage rule, the wrecks and the rewards: amounts, times and
  // ranges are not negative, and every curve they evaluate has a key.
  void BattleNumbers() {
    // These sit at the top of the catalogue, so each name is already a full path, unlike the bare
    // keys in Bullet that are joined to their owner's path.
    const std::pair<const char*, float> amounts[] = {
        {"/cameraShakeExplosionRange", v_.cameraShakeExplosionRange},
        {"/damageRangeSpriteTime", v_.damageRangeSpriteTime},
        {"/damageScaleDownDistance", v_.damageScaleDownDistance},
        {"/maxDamageDistance", v_.maxDamageDistance},
        {"/selfDamageScale", v_.selfDamageScale},
        {"/tankDeathForceOffset", v_.tankDeathForceOffset},
        {"/enemyScrapDuration", v_.enemyScrapDuration},
        {"/enemyScrapFadeOutTime", v_.enemyScrapFadeOutTime},
        {"/reviveHealthRestore", v_.reviveHealthRestore}};
    for (const auto& [path, value] : amounts) NotNegative(path, value);
    NotNegative("/bossRushStageReward", v_.bossRushStageReward);
    HasKeys("/damageRangeCurve", v_.damageRangeCurve);
    HasKeys("/cameraShakeExplosionCurve", v_.cameraShakeExplosionCurve);
    HasKeys("/damageRangeSpriteGrowCurve", v_.damageRangeSpriteGrowCurve);
    HasKeys("/damageRangeSpriteAlphaCurve", v_.damageRangeSpriteAlphaCurve);
    HasKeys("/tankDeathForceHpFactorCurve", v_.tankDeathForceHpFactorCurve);
    for (size_t i = 0; i < v_.levels.size(); ++i)
      NotNegative(JsonPath(JsonPath("/levels", i), "coinsPerScore"), v_.levels[i].coinsPerScore);
    for (size_t i = 0; i < v_.enemies.size(); ++i) {
      std::string at = JsonPath("/enemies", i);
      NotNegative(JsonPath(at, "scoreReward"), v_.enemies[i].scoreReward);
      NotNegative(JsonPath(at, "selfDamageScale"), v_.enemies[i].selfDamageScale);
    }
  }

  void Tanks() {
    if (v_.tanks.size() < 2) Problem("/tanks", "needs at least two tanks");
    std::set<std::string> ids;
    for (size_t i = 0; i < v_.tanks.size(); ++i) {
      const Tank& t = v_.tanks[i];
      std::string at = JsonPath("/tanks", i);
      // An empty id is reported as empty and kept out of the set, so two tanks without ids give
      // two "must not be empty" problems and no false duplicate.
      if (t.id.empty()) Problem(JsonPath(at, "id"), "must not be empty");
      else if (!ids.insert(t.id).second) Problem(JsonPath(at, "id"), "\"" + t.id + "\" is used by an earlier tank");
      if (!v_.GetTankLevelUpRequirements(t.rarity))
        Problem(JsonPath(at, "rarity"), std::string("no tankRarityProgression for ") + std::string(EnumName(t.rarity)));
      if (t.prefab.empty()) Problem(JsonPath(at, "prefab"), "a tank needs its object template");
      NonEmpty(JsonPath(at, "tankSkins"), t.tankSkins.size());
      Bullet(JsonPath(at, "bullet"), t.bullet);
    }
    // Together with the size test after the loop this proves the order is a permutation of the
    // tanks. With 3 tanks, {0, 2, 2} has the right size but the second 2 fails to insert; {0, 2}
    // passes the loop and is caught by its size. An index out of range is reported as such and
    // doesn't enter the set.
    std::set<int> seen;
    for (size_t i = 0; i < v_.tankOrder.size(); ++i) {
      int index = v_.tankOrder[i];
      std::string at = JsonPath("/tankOrder", i);
      if (index < 0 || index >= static_cast<int>(v_.tanks.size()))
        Problem(at, engine::Str("tank ", index, " is not one of the ", v_.tanks.size(), " tanks"));
      else if (!seen.insert(index).second)
        Problem(at, engine::Str("tank ", index, " stands twice in the garage order"));
    }
    if (v_.tankOrder.size() != v_.tanks.size())
      Problem("/tankOrder", engine::Str("must place each of the ", v_.tanks.size(), " tanks once"));
  }

  // Every level table has one entry per level of [min, max), so the range test of the
  // level getters is also the bounds test.
  void LevelTables() {
    const MinMaxInt& range = v_.tankLevelMinMax;
    // The range is half-open, so min equal to max would hold no level at all and is refused.
    if (range.min < 0 || range.min >= range.max)
      Problem("/tankLevelMinMax", "needs 0 <= min < max");
    for (size_t i = 0; i < v_.tankRarityProgression.size(); ++i) {
      const auto& p = v_.tankRarityProgression[i];
      std::string at = JsonPath("/tankRarityProgression", i);
      auto agree = [&](const char* key, size_t size) {
        // The size is compared with max, not with max - min, because a level is itself the index:
        // a range of 1 to 10 asks for 10 entries, 0 to 9, and so each level below max has an
        // entry.
        if (static_cast<int>(size) != range.max)
          Problem(JsonPath(at, key), engine::Str("has ", size, " entries but tankLevelMinMax has ", range.max, " levels"));
      };
      agree("levelUpCostCards", p.levelUpCostCards.size());
      agree("levelUpCostCoins", p.levelUpCostCoins.size());
      for (size_t k = 0; k < p.levelUpCostCards.size(); ++k)
        if (p.levelUpCostCards[k] < 0) Problem(JsonPath(JsonPath(at, "levelUpCostCards"), k), "must not be negative");
    }
  }

  void Levels() {
    NonEmpty("/levels", v_.levels.size());
    for (size_t i = 0; i < v_.levels.size(); ++i) {
      const auto& level = v_.levels[i];
      std::string at = JsonPath("/levels", i);
      NonEmpty(JsonPath(at, "bosses"), level.bosses.size());
      // Bosses are stored as positions in the enemies table, so each one is checked against that
      // table's size.
      for (size_t b = 0; b < level.bosses.size(); ++b) EnemyIndex(JsonPath(JsonPath(at, "bosses"), b), level.bosses[b]);
      NonEmpty(JsonPath(at, "spawnRegions"), level.spawnRegions.size());
      for (size_t s = 0; s < level.spawnRegions.size(); ++s) {
        const auto& region = level.spawnRegions[s];
        std::string rat = JsonPath(JsonPath(at, "spawnRegions"), s);
        // One sum covers three bad cases: an empty list, a list of zeros and a NaN all fail the
        // test sum > 0. The entries needn't add up to 1; 2 and 6 are as good as 0.25 and 0.75
        // here.
        float sum = 0;
        for (size_t p = 0; p < region.enemyProbabilities.size(); ++p) {
          const auto& pair = region.enemyProbabilities[p];
          std::string pat = JsonPath(JsonPath(rat, "enemyProbabilities"), p);
          EnemyIndex(JsonPath(pat, "enemyIndex"), pair.enemyIndex);
          // Tested for each entry because the sum can hide it: -1 and 3 still add up to 2.
          if (pair.probability < 0) Problem(JsonPath(pat, "probability"), "must not be negative");
          sum += pair.probability;
        }
        if (!(sum > 0)) Problem(JsonPath(rat, "enemyProbabilities"), "probabilities must sum above 0");
      }
      if (level.spawnDistanceCurveCap == 0) Problem(JsonPath(at, "spawnDistanceCurveCap"), "must not be 0 (a divisor)");
      if (level.extraTankProbabilityDistanceCap == 0)
        Problem(JsonPath(at, "extraTankProbabilityDistanceCap"), "must not be 0 (a divisor)");
      // The arena modes draw a random phase from this list.
      NonEmpty(JsonPath(at, "levelOffsets"), level.levelOffsets.size());
      Hills(JsonPath(at, "hills"), level.hills);
    }
    Ground("/adventureGenerationSettings", v_.adventureGenerationSettings);
    Ground("/arenaGenerationSettings", v_.arenaGenerationSettings);
  }

  // A Sin term gives negative values too, and a negative value raised to a non-whole
  // power is not a number: such a term would put NaN into the ground.
  void Hills(const std::string& at, const std::vector<Variables::Hill>& hills) {
    for (size_t h = 0; h < hills.size(); ++h) {
      const Variables::Hill& hill = hills[h];
      // Disabled terms are let off. A pow of 2 equals its own floor and passes; 1.5 has floor 1
      // and is reported, as -0.5 raised to 1.5 would be NaN.
      if (hill.mode == Variables::Hill::Mode::Sin && !hill.disabled && std::floor(hill.pow) != hill.pow)
        Problem(JsonPath(JsonPath(at, h), "pow"),
                engine::Str("a Sin term needs a whole pow (its negative values have no power ", hill.pow, ")"));
    }
  }

  // The ground band has groundPrecision columns over groundWidth and is rebuilt every
  // groundWidth / groundPrecision x groundRefreshInterval units.
  void Ground(const std::string& at, const Variables::GroundGenerationSettings& g) {
    if (g.groundPrecision < 2) Problem(JsonPath(at, "groundPrecision"), "needs at least 2 columns");
    // The negated comparison refuses NaN along with zero and negative widths.
    if (!(g.groundWidth > 0)) Problem(JsonPath(at, "groundWidth"), "must be above 0");
    if (g.groundRefreshInterval < 1) Problem(JsonPath(at, "groundRefreshInterval"), "must be at least 1");
  }

  void Enemies() {
    NonEmpty("/enemies", v_.enemies.size());
    for (size_t i = 0; i < v_.enemies.size(); ++i) {
      std::string at = JsonPath("/enemies", i);
      if (v_.enemies[i].prefab.empty()) Problem(JsonPath(at, "prefab"), "an enemy needs its object template");
      if (v_.enemies[i].stats.health <= 0) Problem(JsonPath(JsonPath(at, "stats"), "health"), "must be above 0");
      Bullet(JsonPath(at, "bullet"), v_.enemies[i].bullet);
      NonEmpty(JsonPath(at, "shots"), v_.enemies[i].shots.size());
    }
    // With an empty enemies table this reports as well, whatever the index, because no index is in
    // range.
    EnemyIndex("/firstLevelBossIndex", v_.firstLevelBossIndex);
    NonEmpty("/bossSpawnOrder", v_.bossSpawnOrder.size());
    for (size_t i = 0; i < v_.bossSpawnOrder.size(); ++i) EnemyIndex(JsonPath("/bossSpawnOrder", i), v_.bossSpawnOrder[i]);
  }

  // Requires strictly rising keys, comparing each row with the one just before it. For 10, 20, 20
  // entry 2 is reported; for 10, 30, 20, 25 it is again only entry 2, since 25 is above 20. Lists
  // of no rows or one row pass, which is why the callers test for emptiness separately. The field
  // name is passed in because the key function can't supply it for the path.
  template <typename T, typename Key>
  void Ascending(const std::string& path, const std::vector<T>& rows, Key key, const char* field) {
    for (size_t i = 1; i < rows.size(); ++i)
      if (key(rows[i]) <= key(rows[i - 1]))
        Problem(JsonPath(JsonPath(path, i), field), "must be above the previous entry's");
  }

  void RanksAndBands() {
    NonEmpty("/ranks", v_.ranks.size());
    Ascending("/ranks", v_.ranks, [](const Rank& r) { return r.xp; }, "xp");
    NonEmpty("/rankStats", v_.rankStats.size());
    Ascending("/rankStats", v_.rankStats, [](const RankStats& r) { return r.maxTrophies; }, "maxTrophies");
    NonEmpty("/winStreakBonuses", v_.winStreakBonuses.size());
  }

  // A chest's position must equal the number of its rarity, so that the list can be indexed by
  // rarity: entry 2 has to be the Rare chest. A change to the rarities must be matched here, in
  // the count and in the message.
  void Chests() {
    constexpr int kRarities = 4;
    if (v_.chests.size() != kRarities) Problem("/chests", "needs one chest per rarity: Lite, Common, Rare, Epic");
    for (size_t i = 0; i < v_.chests.size(); ++i) {
      if (static_cast<int>(v_.chests[i].rarity) != static_cast<int>(i))
        Problem(JsonPath(JsonPath("/chests", i), "rarity"),
                std::string("entry ") + std::to_string(i) + " must be " + std::string(EnumName(static_cast<Rarity>(i))));
      // Uses the same lookup GenerateChestRewards begins with; a null there makes the roll return
      // no rewards.
      if (!v_.GetChestSettings(v_.chests[i].rarity))
        Problem("/chestRewards", std::string("no reward pool for ") + std::string(EnumName(v_.chests[i].rarity)));
    }
    // Another chest is offered at the next price of its rarity's list: every chest needs
    // a list, and no price may give a chest away.
    for (size_t i = 0; i < v_.chests.size(); ++i) {
      Rarity rarity = v_.chests[i].rarity;
      // Takes the first list of the rarity, the same one GetChestDiscountPrice settles on, so the
      // prices checked are the prices charged.
      auto list = std::find_if(v_.openAnotherDiscounts.begin(), v_.openAnotherDiscounts.end(),
                               [rarity](const Variables::ChestDiscount& d) { return d.rarity == rarity; });
      if (list == v_.openAnotherDiscounts.end() || list->prices.empty()) {
        Problem("/openAnotherDiscounts", std::string("needs a price list for ") + std::string(EnumName(rarity)));
        // Without a list found there is no position to build the path from, so the rest of the
        // pass must be skipped.
        continue;
      }
      std::string at = JsonPath(JsonPath("/openAnotherDiscounts", static_cast<size_t>(list - v_.openAnotherDiscounts.begin())), "prices");
      // Each price matters, the last one above all: GetChestDiscountPrice stays on it once the
      // index runs past the end. With 100, 80, 60 an index of 5 still costs 60.
      for (size_t k = 0; k < list->prices.size(); ++k)
        if (list->prices[k] <= 0) Problem(JsonPath(at, k), engine::Str("must be above 0, found ", list->prices[k]));
    }
    for (auto type : {ChestProgressionType::Pvp, ChestProgressionType::Adventure})
      if (v_.GetChestPointsNeeded(type) <= 0)
        Problem("/chestProgression", std::string("needs pointsToOpen above 0 for ") + std::string(EnumName(type)));
  }

  // What a chest roll divides by and the tables it must find an entry in.
  void ChestRolls() {
    // GetTankRarity adds up shares from the last pool entry down to the second and falls back to
    // Common. With Common, Rare 0.3 and Epic 0.1, a roll of 0.05 gives Epic, 0.25 gives Rare and
    // 0.7 gives Common. Any pool can thus be asked for a Common stack, and without that drop
    // DrawStack logs an error and returns 0.
    for (size_t i = 0; i < v_.chestRewards.size(); ++i)
      if (!v_.chestRewards[i].GetDrop(Rarity::Common))
        Problem(JsonPath(JsonPath("/chestRewards", i), "tankCardPool"),
                "needs a Common drop (the share its other entries leave rolls Common)");
    // When a tank of another rarity stands in for the rolled one, GenerateTankRewards rescales the
    // stack by coin value: 10 cards worth 5 each become floor(5 * 10 / 20) = 2 cards of a tank
    // worth 20. At a value of 0 it skips the rescaling.
    for (size_t i = 0; i < v_.tanks.size(); ++i)
      if (v_.tanks[i].coinValue == 0)
        Problem(JsonPath(JsonPath("/tanks", i), "coinValue"), "must not be 0 (a divisor of a chest's card stacks)");
    // EvaluateNewTankFactor divides the unlucky chest count by maxValue and the unlucky days by
    // the offline factor, then reads the curve at their sum: 3 of 10 chests plus 2 of 10 days
    // gives 0.5. With either divisor at 0 it returns 0, and the luck bonus would vanish without a
    // message.
    for (size_t i = 0; i < v_.chestNewTankFactors.size(); ++i)
      if (v_.chestNewTankFactors[i].maxValue == 0)
        Problem(JsonPath(JsonPath("/chestNewTankFactors", i), "maxValue"), "must not be 0 (a divisor)");
    if (v_.chestNewTankOfflineDaysFactor == 0) Problem("/chestNewTankOfflineDaysFactor", "must not be 0 (a divisor)");
    // A booster draw without a booster pays one of the boosters other than the last.
    if (v_.boosters.size() < 2) Problem("/boosters", "needs at least two boosters");
  }

  void Boosters() {
    std::set<std::string> ids;
    for (size_t i = 0; i < v_.boosters.size(); ++i) {
      const std::string& id = v_.boosters[i].id;
      // Unlike a tank, a booster may have an empty id, and several may; only ids that are filled
      // in must be unique.
      if (!id.empty() && !ids.insert(id).second)
        Problem(JsonPath(JsonPath("/boosters", i), "id"), "\"" + id + "\" is used by an earlier booster");
    }
    const auto& perLevel = v_.boosterCardsPerLevelUp;
    NonEmpty("/boosterCardsPerLevelUp", perLevel.size());
    // Equal neighbours are allowed here, unlike in Ascending: 2, 5, 5, 9 passes and 2, 5, 4
    // reports entry 2.
    for (size_t i = 1; i < perLevel.size(); ++i)
      if (perLevel[i] < perLevel[i - 1])
        Problem(JsonPath("/boosterCardsPerLevelUp", i), "card thresholds must not go down");
    if (v_.boosterLevelUpCosts.size() != perLevel.size())
      Problem("/boosterLevelUpCosts", engine::Str("has ", v_.boosterLevelUpCosts.size(),
                                                  " entries but boosterCardsPerLevelUp has ", perLevel.size()));
    if (v_.maxCardsInReward < 1) Problem("/maxCardsInReward", "must be at least 1");
  }

  void Divisors() {
    // Only an exact match makes the difference zero, so the comparison is exact: 30 and 30 is
    // reported, 30 and 10 passes.
    if (v_.maxDamageDistance == v_.damageScaleDownDistance)
      Problem("/maxDamageDistance", "must differ from damageScaleDownDistance (their difference divides)");
    if (v_.tankDeathForceHpFactorHpCap == 0) Problem("/tankDeathForceHpFactorHpCap", "must not be 0 (a divisor)");
  }

  const Variables& v_;
  CatalogueReader& r_;
};

}  // namespace

// On failure neither out nor references is touched; problems only grows. Passing null for
// references is allowed and drops the collected ones.
bool Variables::LoadJson(const nlohmann::json& data, const std::string& file, Variables& out,
                         std::vector<engine::ContentProblem>& problems,
                         std::vector<engine::ContentReference>* references) {
  // The caller's list may already hold problems from other files, so success is judged by growth
  // and not by emptiness: 3 on entry and 3 at the end is a clean load, 3 and then 5 is a failed
  // one.
  size_t before = problems.size();
  // Gathered aside first, so that a catalogue which fails its shape check leaves no references
  // behind in the caller's list.
  std::vector<engine::ContentReference> found;
  CatalogueReader reader(file, problems, &found);
  Variables loaded;
  reader.Read(data, "", loaded);
  // Shape checks only make sense over a catalogue that read cleanly.
  if (problems.size() == before) ShapeCheck(loaded, reader).Run();
  if (problems.size() != before) return false;
  out = std::move(loaded);
  if (references) references->insert(references->end(), found.begin(), found.end());
  return true;
}

// The relative name serves both to find the file and to label the problems found in it. A file
// that can't be read adds one problem and ends the load before LoadJson.
bool Variables::LoadFile(const engine::ContentFolder& folder, const std::string& relative, Variables& out,
                         std::vector<engine::ContentProblem>& problems,
                         std::vector<engine::ContentReference>* references) {
  nlohmann::json data;
  engine::ContentProblem problem;
  if (!folder.ReadJson(relative, data, problem)) {
    problems.push_back(problem);
    return false;
  }
  return LoadJson(data, relative, out, problems, references);
}

namespace {
const Variables& Empty() {
  // Built on the first call and kept until the program ends, so the reference handed out stays
  // valid.
  static const Variables empty;
  return empty;
}
}  // namespace

// Looks the catalogue up on each call. Callers should ask again after a Load or SetInstance
// instead of keeping the reference, since those change which catalogue is held.
const Variables& Variables::instance() {
  engine::Content* content = engine::Content::Current();
  if (!content) {
    engine::Log::Error("Variables: no engine is running; an empty catalogue stands in");
    return Empty();
  }
  return content->Get<Catalogue>().variables();
}

// Without a running engine there is nowhere to put the catalogue: the error is logged and the
// caller's pointer is simply released.
void Variables::SetInstance(std::shared_ptr<const Variables> catalogue) {
  if (engine::Content* content = engine::Content::Current()) content->Get<Catalogue>().Install(std::move(catalogue));
  else engine::Log::Error("Variables: no engine is running to take the catalogue");
}

// Starts with an empty catalogue rather than a null pointer; Load likewise assigns nothing but a
// real object.
Catalogue::Catalogue() : loaded_(std::make_shared<Variables>()) {}

void Catalogue::Load(const engine::ContentFolder& folder, std::vector<engine::ContentProblem>& problems) {
  // Cleared before the read, so a failed reload ends with an empty catalogue and no references
  // instead of remains of the earlier one.
  installed_.reset();
  references_.clear();
  auto loaded = std::make_shared<Variables>();
  if (!Variables::LoadFile(folder, Variables::kFile, *loaded, problems, &references_)) {
    // Comes on top of the specific problems LoadFile has already added, to tell the reader what
    // the game runs on after the failure.
    problems.push_back({Variables::kFile, "", "the tuning catalogue did not load; an empty one stands in"});
    loaded = std::make_shared<Variables>();
  }
  loaded_ = std::move(loaded);
  // Each name on the allowance list is one the catalogue still gives and that is yet
  // to be made; the link pass reports one that has been made since.
  for (const AwaitedName& awaited : CatalogueNamesAwaitingContent()) {
    bool named = false;
    // The search goes on after a match because several places in the catalogue can give the same
    // name, and each of those references needs the allowance.
    for (auto& ref : references_)
      if (ref.kind == awaited.kind && ref.name == awaited.name) {
        ref.allowance = kCatalogueAllowance;
        named = true;
      }
    // After a failed load the reference list is empty, and without the second test each awaited
    // name would be reported as gone, burying the real cause. A problem added here doesn't undo
    // the load: loaded_ is already in place.
    if (!named && !references_.empty())
      problems.push_back({Variables::kFile, "",
                          engine::Str("the catalogue no longer names the ", engine::RefKindName(awaited.kind), " '",
                                      awaited.name, "': take it off ", kCatalogueAllowance)});
  }
}

// Appends and leaves what out already holds, so one list can gather references from several
// sources. Before the first Load, or after a failed one, it adds nothing.
void Catalogue::CollectReferences(std::vector<engine::ContentReference>& out) const {
  out.insert(out.end(), references_.begin(), references_.end());
}
