// The allowance list of the catalogue: names data/variables.json gives templates,
// sprites and sounds whose content is still to be authored (the tanks, enemies,
// projectiles and effects with their art and sounds). The link pass reports each of
// them as awaiting content instead of failing validation.
//
// The list only shrinks: whoever adds one of these templates, sprites or sound lists
// takes its name off the list in catalogue_allowance.cpp, and validation fails while a
// listed name resolves (or the catalogue stops naming it), so the list never hides a
// name that works or one that is gone. Every other unresolved name fails validation.
#pragma once

#include <span>
#include <string_view>

#include "engine/content/content.h"

struct AwaitedName {
  engine::RefKind kind;
  std::string_view name;
};

inline constexpr const char* kCatalogueAllowance = "the catalogue allowance list in core/catalogue/catalogue_allowance.cpp";

std::span<const AwaitedName> CatalogueNamesAwaitingContent();
