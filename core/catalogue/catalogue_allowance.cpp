#include "core/catalogue/catalogue_allowance.h"

namespace {

using engine::RefKind;

constexpr AwaitedName kAwaited[] = {
    // Sprites: tank skins and cards, ranks and leagues, chests, boosters, drivers, buttons.
    {RefKind::Sprite, "boss_name_armordillo"}, {RefKind::Sprite, "boss_name_hellabomber"},
    {RefKind::Sprite, "boss_name_hellacopter"}, {RefKind::Sprite, "boss_name_laserjaw"},
    {RefKind::Sprite, "boss_name_legion"}, {RefKind::Sprite, "boss_name_scourge"},
    {RefKind::Sprite, "boss_name_thunderclap"}, {RefKind::Sprite, "button_default"},
    {RefKind::Sprite, "button_default_disabled"}, {RefKind::Sprite, "button_default_toggled"},
    {RefKind::Sprite, "button_rounded"}, {RefKind::Sprite, "button_rounded_disabled"},
    {RefKind::Sprite, "button_rounded_toggled"}, {RefKind::Sprite, "card_airstrike"},
    {RefKind::Sprite, "card_arachno"}, {RefKind::Sprite, "card_atlas"}, {RefKind::Sprite, "card_barracuda"},
    {RefKind::Sprite, "card_big_airstrike"}, {RefKind::Sprite, "card_big_arachno"},
    {RefKind::Sprite, "card_big_atlas"}, {RefKind::Sprite, "card_big_barracuda"},
    {RefKind::Sprite, "card_big_circleSaw"}, {RefKind::Sprite, "card_big_cobra"},
    {RefKind::Sprite, "card_big_forceField"}, {RefKind::Sprite, "card_big_joker"},
    {RefKind::Sprite, "card_big_mammoth"}, {RefKind::Sprite, "card_big_mine"}, {RefKind::Sprite, "card_big_napalm"},
    {RefKind::Sprite, "card_big_phoenix"}, {RefKind::Sprite, "card_big_reaper"},
    {RefKind::Sprite, "card_big_repairKit"}, {RefKind::Sprite, "card_big_shockwave"},
    {RefKind::Sprite, "card_big_tesla"}, {RefKind::Sprite, "card_big_titan"}, {RefKind::Sprite, "card_circleSaw"},
    {RefKind::Sprite, "card_cobra"}, {RefKind::Sprite, "card_forceField"}, {RefKind::Sprite, "card_joker"},
    {RefKind::Sprite, "card_mammoth"}, {RefKind::Sprite, "card_mine"}, {RefKind::Sprite, "card_napalm"},
    {RefKind::Sprite, "card_phoenix"}, {RefKind::Sprite, "card_reaper"}, {RefKind::Sprite, "card_repairKit"},
    {RefKind::Sprite, "card_shockwave"}, {RefKind::Sprite, "card_tesla"}, {RefKind::Sprite, "card_titan"},
    {RefKind::Sprite, "chest_common"}, {RefKind::Sprite, "chest_epic"}, {RefKind::Sprite, "chest_lite"},
    {RefKind::Sprite, "chest_rare"}, {RefKind::Sprite, "coin_small"}, {RefKind::Sprite, "gem_small"},
    {RefKind::Sprite, "league_bronze_i"},
    {RefKind::Sprite, "league_bronze_i_2v2"}, {RefKind::Sprite, "league_bronze_i_ingame"},
    {RefKind::Sprite, "league_bronze_i_small"}, {RefKind::Sprite, "league_bronze_ii"},
    {RefKind::Sprite, "league_bronze_ii_2v2"}, {RefKind::Sprite, "league_bronze_ii_ingame"},
    {RefKind::Sprite, "league_bronze_ii_small"}, {RefKind::Sprite, "league_bronze_iii"},
    {RefKind::Sprite, "league_bronze_iii_2v2"}, {RefKind::Sprite, "league_bronze_iii_ingame"},
    {RefKind::Sprite, "league_bronze_iii_small"}, {RefKind::Sprite, "league_champion"},
    {RefKind::Sprite, "league_champion_2v2"}, {RefKind::Sprite, "league_champion_ingame"},
    {RefKind::Sprite, "league_champion_small"}, {RefKind::Sprite, "league_diamond"},
    {RefKind::Sprite, "league_diamond_2v2"}, {RefKind::Sprite, "league_diamond_ingame"},
    {RefKind::Sprite, "league_diamond_small"}, {RefKind::Sprite, "league_gold_i"},
    {RefKind::Sprite, "league_gold_i_2v2"}, {RefKind::Sprite, "league_gold_i_ingame"},
    {RefKind::Sprite, "league_gold_i_small"}, {RefKind::Sprite, "league_gold_ii"},
    {RefKind::Sprite, "league_gold_ii_2v2"}, {RefKind::Sprite, "league_gold_ii_ingame"},
    {RefKind::Sprite, "league_gold_ii_small"}, {RefKind::Sprite, "league_gold_iii"},
    {RefKind::Sprite, "league_gold_iii_2v2"}, {RefKind::Sprite, "league_gold_iii_ingame"},
    {RefKind::Sprite, "league_gold_iii_small"}, {RefKind::Sprite, "league_platinum"},
    {RefKind::Sprite, "league_platinum_2v2"}, {RefKind::Sprite, "league_platinum_ingame"},
    {RefKind::Sprite, "league_platinum_small"}, {RefKind::Sprite, "league_silver_i"},
    {RefKind::Sprite, "league_silver_i_2v2"}, {RefKind::Sprite, "league_silver_i_ingame"},
    {RefKind::Sprite, "league_silver_i_small"}, {RefKind::Sprite, "league_silver_ii"},
    {RefKind::Sprite, "league_silver_ii_2v2"}, {RefKind::Sprite, "league_silver_ii_ingame"},
    {RefKind::Sprite, "league_silver_ii_small"}, {RefKind::Sprite, "league_silver_iii"},
    {RefKind::Sprite, "league_silver_iii_2v2"}, {RefKind::Sprite, "league_silver_iii_ingame"},
    {RefKind::Sprite, "league_silver_iii_small"}, {RefKind::Sprite, "rank_0"}, {RefKind::Sprite, "rank_0_small"},
    {RefKind::Sprite, "rank_1"}, {RefKind::Sprite, "rank_10"}, {RefKind::Sprite, "rank_10_small"},
    {RefKind::Sprite, "rank_11"}, {RefKind::Sprite, "rank_11_small"}, {RefKind::Sprite, "rank_12"},
    {RefKind::Sprite, "rank_12_small"}, {RefKind::Sprite, "rank_1_small"}, {RefKind::Sprite, "rank_2"},
    {RefKind::Sprite, "rank_2_small"}, {RefKind::Sprite, "rank_3"}, {RefKind::Sprite, "rank_3_small"},
    {RefKind::Sprite, "rank_4"}, {RefKind::Sprite, "rank_4_small"}, {RefKind::Sprite, "rank_5"},
    {RefKind::Sprite, "rank_5_small"}, {RefKind::Sprite, "rank_6"}, {RefKind::Sprite, "rank_6_small"},
    {RefKind::Sprite, "rank_7"}, {RefKind::Sprite, "rank_7_small"}, {RefKind::Sprite, "rank_8"},
    {RefKind::Sprite, "rank_8_small"}, {RefKind::Sprite, "rank_9"}, {RefKind::Sprite, "rank_9_small"},
};

}  // namespace

std::span<const AwaitedName> CatalogueNamesAwaitingContent() { return kAwaited; }
