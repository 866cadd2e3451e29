// The catalogue's records are read by the engine's schema reader (RecordFields, one
// Describe per record type); this header adds the value types of the game that it
// reads: enums written by member name ("Rare") and ranges written [min, max].
#pragma once

#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "core/helpers/min_max.h"
#include "core/types/enum_text.h"
#include "engine/content/record_fields.h"

using engine::RecordFields;
using CatalogueReader = engine::RecordReader;
using engine::RefKind;

template <typename E>
  requires std::is_enum_v<E>
void ReadRecordValue(engine::RecordReader& r, const nlohmann::json& j, const std::string& path, E& out) {
  if (!j.is_string() || !EnumFromName(j.get<std::string>(), out))
    r.Problem(path, "expected one of " + EnumNameList<E>() + ", found " + j.dump());
}
void ReadRecordValue(engine::RecordReader& r, const nlohmann::json& j, const std::string& path, MinMaxInt& out);
void ReadRecordValue(engine::RecordReader& r, const nlohmann::json& j, const std::string& path, MinMaxFloat& out);
