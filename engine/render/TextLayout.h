#pragma once
// Lays a label's text out in its rectangle: UTF-8 decoding, the font chain (each character from
// the first font that has it), kerning, line breaks at "\n" and word wrapping at the
// rectangle's width (between words, and between any two Chinese characters), then the
// alignment. Text that does not fit vertically overflows the rectangle, like a label should,
// rather than vanish.
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Utf8.h"
#include "engine/ui/Alignment.h"
#include "engine/ui/Rect.h"

namespace bt {

class FontAtlas;
class FontFace;

struct GlyphQuad {
    Vec2 min{0, 0}; // screen pixels, y up
    Vec2 max{0, 0};
    Vec2 uvMin{0, 0};
    Vec2 uvMax{0, 0};
};

struct TextBlock {
    std::vector<GlyphQuad> quads;
    int lineCount = 0;
    Vec2 size{0, 0}; // widest line and the lines' total height, pixels
};

// `fonts` is the chain, main font first; `pixelSize` the font size in screen pixels.
TextBlock layoutText(std::string_view text, const std::vector<const FontFace*>& fonts, float pixelSize, const Rect& rect,
                     Alignment alignment, FontAtlas& atlas);

} // namespace bt
