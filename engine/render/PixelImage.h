#pragma once
// A picture read back from the GPU: RGBA, 8 bits per channel, top row first (as PNG stores it).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace bt {

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    // The pixel at (x, y) with y counted from the bottom, like screen points. Out of range: clear.
    Color at(int x, int y) const;
};

// Writes the image as a PNG file; false with `error` set (naming the file) when it cannot.
bool writePng(const std::filesystem::path& file, const PixelImage& image, std::string& error);

} // namespace bt
