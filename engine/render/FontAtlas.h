#pragma once
// Glyphs rasterised on demand into one single-channel atlas, cached by font, glyph and pixel
// size. Chinese texts use thousands of distinct characters, so nothing is baked ahead; when the
// atlas is full it starts over empty and its generation changes (the UI pass then lays its
// texts out again).
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace bt {

class FontFace;

struct AtlasGlyph {
    // The bitmap's box relative to the pen on the baseline, in pixels, y up.
    Vec2 offset{0, 0}; // lower-left corner
    Vec2 size{0, 0};
    Vec2 uvMin{0, 0}; // atlas coordinates of the lower-left corner
    Vec2 uvMax{0, 0}; // and the upper-right corner
    bool empty() const { return size.x <= 0 || size.y <= 0; }
};

class FontAtlas {
public:
    explicit FontAtlas(int width = 2048, int height = 2048);

    // The glyph at an integral pixel size (per em), rasterised on first use.
    const AtlasGlyph& glyph(const FontFace& face, int glyphIndex, int pixelSize);

    int width() const { return width_; }
    int height() const { return height_; }
    // Rows top first; row 0 is atlas v = 0.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Rows to send since markClean(): [dirtyBegin, dirtyEnd), empty when begin >= end. They
    // cover every row drawing a glyph samples, so rows never sent are never read.
    int dirtyBegin() const { return dirtyBegin_; }
    int dirtyEnd() const { return dirtyEnd_; }
    void markClean() { dirtyBegin_ = height_, dirtyEnd_ = 0; }
    // Changes each time the atlas is emptied; glyphs taken before are stale.
    std::uint32_t generation() const { return generation_; }
    std::size_t glyphCount() const { return glyphs_.size(); }

private:
    struct Key {
        const FontFace* face;
        int glyph;
        int size;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.face) ^ (static_cast<std::size_t>(k.glyph) * 2654435761u) ^
                   (static_cast<std::size_t>(k.size) << 20);
        }
    };
    void clear();
    // A free w x h place (with padding); false when the atlas has no room left.
    bool allocate(int w, int h, int& x, int& y);

    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs_;
    // Shelf packing: rows of glyphs, left to right.
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
    int dirtyBegin_ = 0;
    int dirtyEnd_ = 0;
    std::uint32_t generation_ = 0;
};

} // namespace bt
