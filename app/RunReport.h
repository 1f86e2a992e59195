#pragma once
// What a run leaves behind for tests and tools: the report (`--report`) and the scene dump
// (`--dump`).
#include <cstdint>
#include <string>

#include "engine/core/Data.h"
#include "engine/scene/Engine.h"

namespace app {

// frames, seed, stored settings, log counts, first errors, then every report section.
bt::Data buildReport(bt::Engine& engine, std::int64_t frames);
// Every object with its path, name, layer, active flags, world position, components and what
// they describe of themselves (label text, fill amount, wired buttons...).
bt::Data buildSceneDump(bt::Engine& engine);
// Writes JSON text to a temporary file beside `file`, then renames it over `file`; false (with
// `error` set and logged, `file` as it was, no temporary left) when that fails.
bool writeJsonFile(const std::string& file, const bt::Data& data, std::string& error);

} // namespace app
