/*
 * Keeps the awaited names in a constant table and hands it out as a span, which stays valid for
 * the whole run.
 */
#include "core/catalogue/catalogue_allowance.h"

namespace {

using engine::RefKind;

constexpr AwaitedName kAwaited[] = {
    // Sprites: boss names.
    {RefKind::Sprite, "boss_name_armordillo"}, {RefKind::Sprite, "boss_name_hellabomber"},
    {RefKind::Sprite, "boss_name_hellacopter"}, {RefKind::Sprite, "boss_name_laserjaw"},
    {RefKind::Sprite, "boss_name_legion"}, {RefKind::Sprite, "boss_name_scourge"},
    {RefKind::Sprite, "boss_name_thunderclap"},
};

}  // namespace

std::span<const AwaitedName> CatalogueNamesAwaitingContent() { return kAwaited; }
