#pragma once

namespace bt {
// Registers every component type of every engine module (each module adds its line).
void registerEngineTypes();
} // namespace bt
