#pragma once
// What the fuzz targets share: the built-in assets as the resources root (nested templates and
// sprites resolve as in the game), a quiet log, and the registered component types.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

// Once per process: resources, log, types (engine and game).
void setUp();
// A headless engine for targets that need one (made by setUp()).
void setUpWithEngine();

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace fuzz
