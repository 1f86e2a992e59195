#include "engine/render/TextureCache.h"

#include <algorithm>
#include <vector>

#include "engine/ui/Sprite.h"

namespace bt {

TextureCache::TextureCache() {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = gl::makeTexture(1, 1, white);
}

GLuint TextureCache::texture(const std::shared_ptr<Sprite>& sprite) {
    if (!sprite || sprite->width <= 0 || sprite->height <= 0 ||
        sprite->pixels.size() < static_cast<std::size_t>(sprite->width) * static_cast<std::size_t>(sprite->height) * 4)
        return white_.id();
    auto it = entries_.find(sprite.get());
    // The same address may belong to a new sprite once the old one is gone.
    if (it != entries_.end() && it->second.sprite.lock() == sprite) return it->second.texture.id();

    // Sprites keep their top row first; GL's first row is v = 0, the bottom.
    const std::size_t row = static_cast<std::size_t>(sprite->width) * 4;
    std::vector<std::uint8_t> flipped(sprite->pixels.size());
    for (int y = 0; y < sprite->height; ++y)
        std::copy_n(sprite->pixels.data() + static_cast<std::size_t>(sprite->height - 1 - y) * row, row,
                    flipped.data() + static_cast<std::size_t>(y) * row);
    Entry entry{sprite, gl::makeTexture(sprite->width, sprite->height, flipped.data())};
    const GLuint id = entry.texture.id();
    entries_[sprite.get()] = std::move(entry);
    return id;
}

void TextureCache::prune() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.sprite.expired()) it = entries_.erase(it);
        else ++it;
    }
}

} // namespace bt
