#include "core/catalogue/catalogue_allowance.h"

namespace {

using engine::RefKind;

constexpr AwaitedName kAwaited[] = {
    // Sprites: tank skins and cards, chests, boosters, drivers.
    {RefKind::Sprite, "boss_name_armordillo"}, {RefKind::Sprite, "boss_name_hellabomber"},
    {RefKind::Sprite, "boss_name_hellacopter"}, {RefKind::Sprite, "boss_name_laserjaw"},
    {RefKind::Sprite, "boss_name_legion"}, {RefKind::Sprite, "boss_name_scourge"},
    {RefKind::Sprite, "boss_name_thunderclap"}, {RefKind::Sprite, "card_airstrike"},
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
};

}  // namespace

std::span<const AwaitedName> CatalogueNamesAwaitingContent() { return kAwaited; }
