#include "engine/render/TextLayout.h"

#include <cmath>
#include <string_view>

#include "engine/render/FontAtlas.h"
#include "engine/render/FontFace.h"

namespace bt {

namespace {

struct Placed {
    char32_t cp;
    const FontFace* face;
    int glyph;
    float advance; // pixels, kerning with the next included
};

bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }
// Chinese, Japanese and Korean text breaks between any two characters.
bool breaksAnywhere(char32_t c) { return c >= 0x2E80 && c <= 0xFFEF; }

// Punctuation that closes what comes before it never starts a line, and punctuation that opens
// never ends one: a line that would start with "，" keeps it at its end instead.
constexpr std::u32string_view kClosing = U"，。、；：？！）］｝〉》」』】〕〗〙〛．’”…‥・%),.:;?!]}";
constexpr std::u32string_view kOpening = U"（［｛〈《「『【〔〖〘〚‘“([{";
bool noLineStart(char32_t c) { return kClosing.find(c) != std::u32string_view::npos; }
bool noLineEnd(char32_t c) { return kOpening.find(c) != std::u32string_view::npos; }
// A break may come before placed[i] (i > 0) when either side breaks anywhere and the
// punctuation allows it.
bool mayBreakBefore(char32_t previous, char32_t c) {
    return (breaksAnywhere(c) || breaksAnywhere(previous)) && !noLineStart(c) && !noLineEnd(previous);
}

struct Line {
    std::size_t begin;
    std::size_t end; // trailing spaces excluded
    float width;
};

} // namespace

TextBlock layoutText(std::string_view text, const std::vector<const FontFace*>& fonts, float pixelSize, const Rect& rect,
                     Alignment alignment, FontAtlas& atlas) {
    TextBlock block;
    if (fonts.empty() || !fonts.front() || pixelSize <= 0) return block;
    const int size = std::max(1, static_cast<int>(std::lround(pixelSize)));
    const FontFace& main = *fonts.front();
    const float mainScale = main.scaleFor(static_cast<float>(size));

    // Each character from the first font that has it; the main font's empty box otherwise.
    const std::vector<char32_t> chars = decodeUtf8(text);
    std::vector<Placed> placed;
    placed.reserve(chars.size());
    for (char32_t cp : chars) {
        if (cp == '\r') continue;
        const FontFace* face = &main;
        int glyph = 0;
        for (const FontFace* f : fonts) {
            if (!f) continue;
            if (int g = f->glyphIndex(cp)) {
                face = f;
                glyph = g;
                break;
            }
        }
        const float advance = cp == '\n' ? 0.0f : static_cast<float>(face->advance(glyph)) * face->scaleFor(static_cast<float>(size));
        placed.push_back({cp, face, glyph, advance});
    }
    for (std::size_t i = 0; i + 1 < placed.size(); ++i) {
        Placed& a = placed[i];
        const Placed& b = placed[i + 1];
        if (a.face == b.face && a.cp != '\n' && b.cp != '\n')
            a.advance += static_cast<float>(a.face->kerning(a.glyph, b.glyph)) * a.face->scaleFor(static_cast<float>(size));
    }

    // Lines: hard breaks, then wrapping at the rectangle's width.
    const float maxWidth = rect.size.x > 0 ? rect.size.x : INFINITY;
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start <= placed.size()) {
        float width = 0;
        std::size_t lastBreak = start; // first index of the next line if broken here
        float widthAtBreak = 0;
        std::size_t i = start;
        bool wrapped = false;
        for (; i < placed.size() && placed[i].cp != '\n'; ++i) {
            const Placed& p = placed[i];
            // Chinese characters may start a line, and may end one.
            if (i > start && !isSpace(p.cp) && mayBreakBefore(placed[i - 1].cp, p.cp)) {
                lastBreak = i;
                widthAtBreak = width;
            }
            // Closing punctuation hangs past the edge rather than start the next line.
            if (!isSpace(p.cp) && !noLineStart(p.cp) && width + p.advance > maxWidth + 0.5f && i > start) {
                if (lastBreak > start) {
                    lines.push_back({start, lastBreak, widthAtBreak});
                    i = lastBreak;
                } else {
                    lines.push_back({start, i, width});
                }
                wrapped = true;
                break;
            }
            if (isSpace(p.cp)) {
                lastBreak = i + 1;
                widthAtBreak = width;
            }
            width += p.advance;
        }
        if (wrapped) {
            while (i < placed.size() && isSpace(placed[i].cp)) ++i;
            start = i;
            continue;
        }
        // Trailing spaces take no width.
        std::size_t end = i;
        float w = width;
        while (end > start && isSpace(placed[end - 1].cp)) w -= placed[--end].advance;
        lines.push_back({start, end, w});
        if (i >= placed.size()) break;
        start = i + 1; // past the "\n"
    }

    const float ascent = static_cast<float>(main.ascent()) * mainScale;
    const float descent = static_cast<float>(main.descent()) * mainScale;
    const float lineHeight = (static_cast<float>(main.ascent() - main.descent() + main.lineGap())) * mainScale;
    const float total = lineHeight * static_cast<float>(lines.size() - 1) + (ascent - descent);
    block.lineCount = static_cast<int>(lines.size());
    block.size.y = total;

    const float ax = alignmentX(alignment);
    const float ay = alignmentY(alignment);
    // The top of the block inside the rectangle, then each line's baseline below it.
    const float top = rect.min.y + rect.size.y - (rect.size.y - total) * (1.0f - ay);
    float baseline = std::round(top - ascent);
    for (const Line& line : lines) {
        block.size.x = std::max(block.size.x, line.width);
        float pen = std::round(rect.min.x + (rect.size.x - line.width) * ax);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Placed& p = placed[i];
            if (!isSpace(p.cp)) {
                const AtlasGlyph& g = atlas.glyph(*p.face, p.glyph, size);
                if (!g.empty()) {
                    const Vec2 min(std::round(pen) + g.offset.x, baseline + g.offset.y);
                    block.quads.push_back({min, min + g.size, g.uvMin, g.uvMax});
                }
            }
            pen += p.advance;
        }
        baseline -= std::round(lineHeight);
    }
    return block;
}

} // namespace bt
