// The country-flag table: one sprite per CountryCode value, and the unknown flag. The
// menu stack and the battle scene each hold one, read from their scene data.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/sprites.h"

struct FlagData {
  struct Flag {
    std::string name;
    std::shared_ptr<const engine::Sprite> sprite;
  };
  std::vector<Flag> flags;
  std::shared_ptr<const engine::Sprite> unknownFlag;
};
