/*
 * Opens a font from bytes in memory through FreeType and answers lookups, metrics and bitmaps from
 * that one face. fromData() checks the bytes, opens the face and copies its vertical metrics, so
 * the other methods can count on a scalable face with a Unicode map. Metrics stay in font units
 * and scaleFor() gives the factor to pixels. bitmapBox() and rasterise() both go through render(),
 * which leaves its result in the face's single glyph slot. These const methods thus change shared
 * state, and two threads must not use one face at once.
 */
#include "engine/render/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace bt {

namespace {

// Font files store numbers high byte first: 00 00 01 0C gives 268 on any host. The caller makes
// sure four bytes are there.
std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

// What is wrong with the font file's table directory, or "" when every table it lists lies
// inside the file. FreeType skips a table that runs past the end and draws without it; a file
// cut in half would then show no text without a word.
std::string tableDirectoryFault(const std::vector<std::uint8_t>& data) {
    constexpr std::size_t kHeader = 12, kRecord = 16;
    if (data.size() < kHeader) return "it is too short for a font";
    if (std::memcmp(data.data(), "ttcf", 4) == 0) return {}; // a collection: FreeType reads the first face's own directory
    const std::size_t tables = std::size_t(data[4]) << 8 | data[5];
    // Ten tables need 12 + 10 * 16 = 172 bytes. Checked before the loop, so that no record is read
    // past the end.
    if (kHeader + tables * kRecord > data.size()) return "its table directory runs past the end of the file";
    for (std::size_t i = 0; i < tables; ++i) {
        const std::uint8_t* record = data.data() + kHeader + i * kRecord;
        // Added in 64 bits: in 32 bits a large offset plus length could wrap to a small sum and
        // pass the check.
        const std::uint64_t offset = be32(record + 8), length = be32(record + 12);
        if (offset + length > data.size())
            return "its table \"" + std::string(reinterpret_cast<const char*>(record), 4) + "\" runs past the end of the file (" +
                   std::to_string(offset + length) + " of " + std::to_string(data.size()) + " bytes)";
    }
    return {};
}

} // namespace

// Owns the FreeType objects and remembers what the slot holds.
struct FontFace::Info {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The glyph in FreeType's slot, rendered at `pixels` per em (bitmapBox and rasterise of one
    // glyph come in pairs).
    int glyph = -1;
    float pixels = 0;
    // Kept for failures too, so a glyph that cannot be drawn is not tried again by the second call
    // of the pair.
    bool rendered = false;
    ~Info() {
        // The face goes first: closing the library frees the faces still open in it, and the face
        // pointer would then dangle.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// Each early return drops the half-built face, and Info's destructor closes whatever was opened by
// then.
std::shared_ptr<FontFace> FontFace::fromData(std::vector<std::uint8_t> data, std::string name, std::string& error) {
    std::shared_ptr<FontFace> face(new FontFace());
    face->name_ = std::move(name);
    face->data_ = std::move(data);
    face->info_ = std::make_unique<Info>();
    Info& info = *face->info_;
    if (const std::string fault = tableDirectoryFault(face->data_); !fault.empty()) {
        error = face->name_ + " is not a usable font: " + fault;
        return nullptr;
    }
    if (FT_Init_FreeType(&info.library) != 0) {
        error = face->name_ + ": the font library cannot start";
        return nullptr;
    }
    // FreeType reads from these bytes for as long as the face is open and makes no copy. data_
    // must therefore stay unchanged, and be declared before info_ so that it is destroyed after
    // it.
    if (FT_New_Memory_Face(info.library, face->data_.data(), static_cast<FT_Long>(face->data_.size()), 0, &info.face) != 0) {
        error = face->name_ + " is not a TrueType or OpenType font";
        return nullptr;
    }
    // scaleFor() divides by units_per_EM, so zero is refused here.
    if (!FT_IS_SCALABLE(info.face) || info.face->units_per_EM == 0) {
        error = face->name_ + " has no outlines to draw at any size";
        return nullptr;
    }
    // glyphIndex() looks characters up in the map selected here.
    if (FT_Select_Charmap(info.face, FT_ENCODING_UNICODE) != 0) {
        error = face->name_ + " has no Unicode character map";
        return nullptr;
    }
    face->ascent_ = info.face->ascender;
    face->descent_ = info.face->descender;
    // A height of 1200 with ascender 900 and descender -250 leaves a gap of 50; a height below
    // 1150 gives 0, not a negative gap.
    face->lineGap_ = std::max(0, info.face->height - (info.face->ascender - info.face->descender));
    return face;
}

// Defined here because unique_ptr needs the complete Info to delete it.
FontFace::~FontFace() = default;

int FontFace::glyphIndex(char32_t codepoint) const {
    return static_cast<int>(FT_Get_Char_Index(info_->face, static_cast<FT_ULong>(codepoint)));
}

float FontFace::scaleFor(float pixels) const { return pixels / static_cast<float>(info_->face->units_per_EM); }

int FontFace::advance(int glyph) const {
    FT_Fixed advance = 0;
    if (FT_Get_Advance(info_->face, static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE, &advance) != 0) return 0;
    return static_cast<int>(advance);
}

int FontFace::kerning(int glyph, int next) const {
    if (!FT_HAS_KERNING(info_->face)) return 0;
    FT_Vector k{0, 0};
    if (FT_Get_Kerning(info_->face, static_cast<FT_UInt>(glyph), static_cast<FT_UInt>(next), FT_KERNING_UNSCALED, &k) != 0)
        return 0;
    return static_cast<int>(k.x);
}

// The key is stored before the attempt, so a repeated call returns the same outcome without
// rendering. Comparing floats exactly works because a pair passes the same scale; a mismatch only
// costs another rendering.
bool FontFace::render(int glyph, float scale) const {
    Info& info = *info_;
    const float pixels = scale * static_cast<float>(info.face->units_per_EM);
    if (info.glyph == glyph && info.pixels == pixels) return info.rendered;
    info.glyph = glyph;
    info.pixels = pixels;
    const auto size = static_cast<FT_F26Dot6>(std::lround(pixels * 64.0f)); // 26.6 fixed point, 72 dpi: points are pixels
    // A width of 0 means the same as the height. Embedded bitmaps are ignored so the outline is
    // drawn, and only the gray mode is accepted, as rasterise() copies one byte per pixel.
    info.rendered = size > 0 && FT_Set_Char_Size(info.face, 0, size, 72, 72) == 0 &&
                    FT_Load_Glyph(info.face, static_cast<FT_UInt>(glyph), FT_LOAD_RENDER | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
                    info.face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
    return info.rendered;
}

// bitmap_top counts upwards from the baseline, so it is negated for y down: top 20 with 25 rows
// gives y0 = -20 and y1 = 5, five rows below the baseline.
void FontFace::bitmapBox(int glyph, float scale, int& x0, int& y0, int& x1, int& y1) const {
    x0 = y0 = x1 = y1 = 0;
    if (!render(glyph, scale)) return; // a glyph the font cannot draw takes no room in the atlas
    const FT_GlyphSlot slot = info_->face->glyph;
    x0 = slot->bitmap_left;
    y0 = -slot->bitmap_top;
    x1 = x0 + static_cast<int>(slot->bitmap.width);
    y1 = y0 + static_cast<int>(slot->bitmap.rows);
}

void FontFace::rasterise(int glyph, float scale, std::uint8_t* out, int w, int h, int stride) const {
    if (!render(glyph, scale)) return;
    const FT_Bitmap& bitmap = info_->face->glyph->bitmap;
    // The smaller of box and bitmap, so neither the caller's box nor FreeType's buffer is overrun.
    const int width = std::min(w, static_cast<int>(bitmap.width));
    const int rows = std::min(h, static_cast<int>(bitmap.rows));
    for (int y = 0; y < rows; ++y) {
        // A negative pitch lists the rows bottom first.
        const int row = bitmap.pitch >= 0 ? y : static_cast<int>(bitmap.rows) - 1 - y;
        std::memcpy(out + static_cast<std::ptrdiff_t>(y) * stride, bitmap.buffer + static_cast<std::ptrdiff_t>(row) * std::abs(bitmap.pitch),
                    static_cast<std::size_t>(width));
    }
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
        // The cast pointer still shares ownership and destroys a FontFace; a failed load stays
        // null.
        return std::static_pointer_cast<void>(loadFontFile(file, path));
    });
}

} // namespace bt
