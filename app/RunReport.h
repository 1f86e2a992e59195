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
// Writes JSON text; false (with an error in the log) when the file cannot be written.
bool writeJsonFile(const std::string& file, const bt::Data& data);

} // namespace app
