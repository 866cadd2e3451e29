#include "core/catalogue/catalogue_allowance.h"

namespace {

using engine::RefKind;

constexpr AwaitedName kAwaited[] = {
    // Sprites: boss names and buttons.
    {RefKind::Sprite, "boss_name_armordillo"}, {RefKind::Sprite, "boss_name_hellabomber"},
    {RefKind::Sprite, "boss_name_hellacopter"}, {RefKind::Sprite, "boss_name_laserjaw"},
    {RefKind::Sprite, "boss_name_legion"}, {RefKind::Sprite, "boss_name_scourge"},
    {RefKind::Sprite, "boss_name_thunderclap"}, {RefKind::Sprite, "button_default"},
    {RefKind::Sprite, "button_default_disabled"}, {RefKind::Sprite, "button_default_toggled"},
    {RefKind::Sprite, "button_rounded"}, {RefKind::Sprite, "button_rounded_disabled"},
    {RefKind::Sprite, "button_rounded_toggled"},
};

}  // namespace

std::span<const AwaitedName> CatalogueNamesAwaitingContent() { return kAwaited; }
