#pragma once
// Engine-internal bridge between Data and the JSON library. Not for game code.
#include <nlohmann/json.hpp>

#include "engine/core/Data.h"

namespace bt {
nlohmann::ordered_json toJson(const Data& d);
Data fromJson(const nlohmann::ordered_json& j);
} // namespace bt
