#pragma once
// GPU textures for sprites (UI images, material textures), made on first use and dropped once
// their sprite is gone. Sprites are treated as unchanging after they were loaded or made.
#include <memory>
#include <unordered_map>

#include "engine/render/Gl.h"

namespace bt {

struct Sprite;

class TextureCache {
public:
    TextureCache();

    // The texture of a sprite (rows turned so that uv (0,0) is its lower-left corner); the white
    // texture for null.
    GLuint texture(const std::shared_ptr<Sprite>& sprite);
    GLuint white() const { return white_.id(); }
    // Forgets the textures of sprites that no longer exist.
    void prune();
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<Sprite> sprite;
        gl::Texture texture;
    };
    gl::Texture white_;
    std::unordered_map<const Sprite*, Entry> entries_;
};

} // namespace bt
