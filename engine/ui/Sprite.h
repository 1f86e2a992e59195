#pragma once
// Sprites: decoded images for UI images. Loaded by resource path from PNG files
// (resources().load<Sprite>("ui/Coin")), once registerUiTypes() has installed the loader.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace bt {

struct Sprite {
    std::string path; // resource path it was loaded from (empty when made in code)
    int width = 0;
    int height = 0;
    // RGBA, 8 bits per channel, width * height * 4 bytes, top row first (as stored in the file).
    std::vector<std::uint8_t> pixels;
};

// Limits checked before memory is taken: the file's size before it is read, the image's size
// from its header before it is decoded (4096 x 4096 is 64 MB of pixels).
inline constexpr int kMaxSpriteSide = 4096;
inline constexpr std::uintmax_t kMaxSpriteFileBytes = 64u << 20;

// Decodes a PNG file; null (with an error in the log naming the file) when it cannot or when it
// is beyond the limits above.
std::shared_ptr<Sprite> loadSpriteFile(const std::filesystem::path& file, const std::string& path);
// Installs the PNG loader for Sprite in the engine's resources (repeatable).
void registerSpriteLoader();

} // namespace bt
