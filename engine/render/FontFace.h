#pragma once
// A TrueType or OpenType font loaded from a file: glyph lookup, metrics and rasterising, through
// FreeType (made for fonts that may be damaged). Loaded by resource path ("fonts/Roboto-Bold")
// once registerFontLoader() has installed the loader for ".ttf" and ".otf".
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace bt {

class FontFace {
public:
    // Null (with `error` naming the file and what is wrong) when the data is no usable font: not
    // a font, a table directory that lists tables past the end of the file, no outlines, no
    // Unicode character map.
    static std::shared_ptr<FontFace> fromData(std::vector<std::uint8_t> data, std::string name, std::string& error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& name() const { return name_; }
    // The glyph for a character; 0 when the font has none.
    int glyphIndex(char32_t codepoint) const;
    // Font units to pixels for a font size of `pixels` per em.
    float scaleFor(float pixels) const;
    // Unscaled vertical metrics (font units): ascent above the baseline (positive), descent
    // below it (negative), gap between lines.
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }
    int lineGap() const { return lineGap_; }
    // Unscaled horizontal advance and kerning between two glyphs of this font.
    int advance(int glyph) const;
    int kerning(int glyph, int next) const;
    // The glyph's bitmap box at `scale`, relative to the pen on the baseline, y down.
    void bitmapBox(int glyph, float scale, int& x0, int& y0, int& x1, int& y1) const;
    // Draws the glyph's coverage into a w x h box of `out` (rows `stride` bytes apart).
    void rasterise(int glyph, float scale, std::uint8_t* out, int w, int h, int stride) const;

private:
    FontFace() = default;
    // Loads and renders the glyph at `scale` into FreeType's slot; false when the font cannot.
    bool render(int glyph, float scale) const;
    struct Info;
    std::string name_;
    std::vector<std::uint8_t> data_;
    std::unique_ptr<Info> info_;
    int ascent_ = 0;
    int descent_ = 0;
    int lineGap_ = 0;
};

// Reads a font file; null with an error in the log when it cannot.
std::shared_ptr<FontFace> loadFontFile(const std::filesystem::path& file, const std::string& path);
// Installs the loader for FontFace (".ttf", ".otf") in the engine's resources (repeatable).
void registerFontLoader();

// The bundled fonts, by resource path: the main font, then the one for characters it lacks.
inline constexpr const char* kDefaultFont = "fonts/Roboto-Bold";
inline constexpr const char* kFallbackFont = "fonts/DroidSansFallbackFull";

} // namespace bt
