/*
 * Decodes an image file into a Sprite and installs that as the resource loader for ".png". The
 * checks run from cheap to costly: file size, reading, dimensions in the header, then the full
 * decode. Each failure is logged and ends in a null pointer.
 */
#include "engine/ui/Sprite.h"

#include <cstring>
#include <stb_image.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace bt {

std::shared_ptr<Sprite> loadSpriteFile(const std::filesystem::path& file, const std::string& path) {
    std::error_code ec;
    // If the size query itself fails, the read below reports the problem. A size within the limit
    // also fits the int that the decoder takes.
    if (const auto size = std::filesystem::file_size(file, ec); !ec && size > kMaxSpriteFileBytes) {
        log::error("sprite " + path + ": " + file.string() + " has " + std::to_string(size) + " bytes; a PNG has at most " +
                   std::to_string(kMaxSpriteFileBytes >> 20) + " MB");
        return nullptr;
    }
    const auto bytes = readFile(file);
    if (!bytes) {
        log::error("sprite " + path + ": cannot read " + file.string());
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    // The size from the header first: a small file may unpack to gigabytes of pixels.
    if (stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()), static_cast<int>(bytes->size()), &w, &h,
                              &channels) &&
        (w > kMaxSpriteSide || h > kMaxSpriteSide)) {
        log::error("sprite " + path + ": " + file.string() + " is " + std::to_string(w) + " x " + std::to_string(h) +
                   " pixels; a sprite or texture has at most " + std::to_string(kMaxSpriteSide) + " a side");
        return nullptr;
    }
    // A file with an unreadable header gets this far too, and the decoder supplies the reason. The
    // final 4 requests RGBA output whatever the file stores, which the buffer size below depends
    // on.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                                          static_cast<int>(bytes->size()), &w, &h, &channels, 4);
    if (!data) {
        log::error("sprite " + path + ": " + file.string() + " is not a readable PNG (" + stbi_failure_reason() + ")");
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->path = path;
    sprite->width = w;
    sprite->height = h;
    sprite->pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    std::memcpy(sprite->pixels.data(), data, sprite->pixels.size());
    // The pixels were copied, so the decoder's own buffer is released here.
    stbi_image_free(data);
    return sprite;
}

void registerSpriteLoader() {
    resources().registerLoader<Sprite>({".png"}, [](const std::filesystem::path& file, const std::string& path) {
        // The untyped pointer shares ownership with the typed one, so the Sprite is still
        // destroyed correctly.
        return std::static_pointer_cast<void>(loadSpriteFile(file, path));
    });
}

} // namespace bt
