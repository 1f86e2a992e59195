#include "engine/render/FontAtlas.h"

#include <algorithm>

#include "engine/render/FontFace.h"

namespace bt {

namespace {
constexpr int kPadding = 1; // keeps linear filtering from bleeding between neighbours
}

// Nothing to send yet: the rows a glyph's drawing samples are marked as it is placed, so the
// texture may start without contents.
FontAtlas::FontAtlas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {
    markClean();
}

void FontAtlas::clear() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    dirtyBegin_ = 0;
    dirtyEnd_ = height_;
    ++generation_;
}

bool FontAtlas::allocate(int w, int h, int& x, int& y) {
    const int pw = w + kPadding;
    const int ph = h + kPadding;
    if (pw > width_ || ph > height_) return false;
    if (shelfX_ + pw > width_) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + ph > height_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += pw;
    shelfHeight_ = std::max(shelfHeight_, ph);
    return true;
}

const AtlasGlyph& FontAtlas::glyph(const FontFace& face, int glyphIndex, int pixelSize) {
    const Key key{&face, glyphIndex, pixelSize};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    const float scale = face.scaleFor(static_cast<float>(pixelSize));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    face.bitmapBox(glyphIndex, scale, x0, y0, x1, y1);
    const int w = x1 - x0;
    const int h = y1 - y0;
    AtlasGlyph g;
    if (w > 0 && h > 0) {
        int x = 0, y = 0;
        if (!allocate(w, h, x, y)) {
            clear();
            if (!allocate(w, h, x, y)) return glyphs_[key] = AtlasGlyph{}; // larger than the atlas
        }
        face.rasterise(glyphIndex, scale, pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x, w, h, width_);
        // With the empty rows above and below it, which smooth filtering at its edges reads.
        dirtyBegin_ = std::min(dirtyBegin_, std::max(0, y - kPadding));
        dirtyEnd_ = std::max(dirtyEnd_, std::min(height_, y + h + kPadding));
        g.offset = Vec2(static_cast<float>(x0), static_cast<float>(-y1));
        g.size = Vec2(static_cast<float>(w), static_cast<float>(h));
        // Atlas rows run top first, so the glyph's bottom edge is its larger v.
        g.uvMin = Vec2(static_cast<float>(x) / static_cast<float>(width_), static_cast<float>(y + h) / static_cast<float>(height_));
        g.uvMax = Vec2(static_cast<float>(x + w) / static_cast<float>(width_), static_cast<float>(y) / static_cast<float>(height_));
    }
    return glyphs_[key] = g;
}

} // namespace bt
