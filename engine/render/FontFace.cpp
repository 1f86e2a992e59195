#include "engine/render/FontFace.h"

#include <stb_truetype.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace bt {

struct FontFace::Info {
    stbtt_fontinfo font;
};

std::shared_ptr<FontFace> FontFace::fromData(std::vector<std::uint8_t> data, std::string name, std::string& error) {
    std::shared_ptr<FontFace> face(new FontFace());
    face->name_ = std::move(name);
    face->data_ = std::move(data);
    face->info_ = std::make_unique<Info>();
    const int offset = face->data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info_->font, face->data_.data(), offset)) {
        error = face->name_ + " is not a TrueType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&face->info_->font, &face->ascent_, &face->descent_, &face->lineGap_);
    return face;
}

FontFace::~FontFace() = default;

int FontFace::glyphIndex(char32_t codepoint) const { return stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint)); }

float FontFace::scaleFor(float pixels) const { return stbtt_ScaleForMappingEmToPixels(&info_->font, pixels); }

int FontFace::advance(int glyph) const {
    int advance = 0;
    int bearing = 0;
    stbtt_GetGlyphHMetrics(&info_->font, glyph, &advance, &bearing);
    return advance;
}

int FontFace::kerning(int glyph, int next) const { return stbtt_GetGlyphKernAdvance(&info_->font, glyph, next); }

void FontFace::bitmapBox(int glyph, float scale, int& x0, int& y0, int& x1, int& y1) const {
    stbtt_GetGlyphBitmapBox(&info_->font, glyph, scale, scale, &x0, &y0, &x1, &y1);
}

void FontFace::rasterise(int glyph, float scale, std::uint8_t* out, int w, int h, int stride) const {
    stbtt_MakeGlyphBitmap(&info_->font, out, w, h, stride, scale, scale, glyph);
}

std::shared_ptr<FontFace> loadFontFile(const std::filesystem::path& file, const std::string& path) {
    const auto bytes = readFile(file);
    if (!bytes) {
        log::error("font " + path + ": cannot read " + file.string());
        return nullptr;
    }
    std::string error;
    auto face = FontFace::fromData(std::vector<std::uint8_t>(bytes->begin(), bytes->end()), file.string(), error);
    if (!face) log::error("font " + path + ": " + error);
    return face;
}

void registerFontLoader() {
    resources().registerLoader<FontFace>({".ttf", ".otf"}, [](const std::filesystem::path& file, const std::string& path) {
        return std::static_pointer_cast<void>(loadFontFile(file, path));
    });
}

} // namespace bt
