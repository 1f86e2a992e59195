/*
 * Reads single pixels from an RGBA image with four bytes per pixel, and saves whole images as PNG
 * files. Rows are stored from the top down, while at() counts y from the bottom.
 */
#include "engine/render/PixelImage.h"

#include <fstream>

#include <stb_image_write.h>

namespace bt {

Color PixelImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
    // In a 4 x 3 image, (1, 0) lies in stored row 2, at byte (2 * 4 + 1) * 4 = 36.
    const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return Color(rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f);
}

namespace {
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}
} // namespace

bool writePng(const std::filesystem::path& file, const PixelImage& image, std::string& error) {
    // The encoder reads width * height * 4 bytes unchecked, so the buffer must have exactly that
    // size.
    if (image.empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        error = "cannot write " + file.string() + ": the image is empty";
        return false;
    }
    // Encoding to memory first leaves an existing file untouched when it fails.
    std::string bytes;
    if (!stbi_write_png_to_func(appendBytes, &bytes, image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        error = "cannot encode " + file.string() + " as PNG";
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes, so the check below also catches late write errors.
    out.close();
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace bt
