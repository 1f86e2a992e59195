#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/FontFace.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TextLayout.h"
#include "tests/support/EngineFixture.h"

namespace bt {
namespace {

class TextLayoutTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerRenderTypes();
        main = resources().load<FontFace>(kDefaultFont);
        fallback = resources().load<FontFace>(kFallbackFont);
        ASSERT_NE(main, nullptr);
        ASSERT_NE(fallback, nullptr);
        fonts = {main.get(), fallback.get()};
    }
    TextBlock layout(std::string_view text, Rect rect, Alignment a = Alignment::UpperLeft, float size = 28) {
        return layoutText(text, fonts, size, rect, a, atlas);
    }
    static Rect bounds(const TextBlock& b) {
        Vec2 lo = b.quads.at(0).min, hi = b.quads.at(0).max;
        for (const GlyphQuad& q : b.quads) {
            lo = glm::min(lo, q.min);
            hi = glm::max(hi, q.max);
        }
        return {lo, hi - lo};
    }

    std::shared_ptr<FontFace> main, fallback;
    std::vector<const FontFace*> fonts;
    FontAtlas atlas;
};

TEST_F(TextLayoutTest, BreaksLinesAtNewlinesAndWrapsAtTheWidth) {
    struct Case {
        const char* what;
        const char* text;
        float width;
        int lines;
        std::size_t glyphs;
    };
    const Case cases[] = {
        {"fits", "Hello World", 1000, 1, 10},
        {"wraps between words", "Hello World", 110, 2, 10},
        {"hard break", "Hello\nWorld", 1000, 2, 10},
        {"empty lines count", "A\n\nB", 1000, 3, 2},
        {"a word longer than the width is cut", "Mississippi", 60, 3, 11},
        {"Chinese wraps between characters", "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C\xE4\xBD\xA0\xE5\xA5\xBD", 60, 3, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextBlock b = layout(c.text, {{0, 0}, {c.width, 200}});
        EXPECT_EQ(b.lineCount, c.lines);
        EXPECT_EQ(b.quads.size(), c.glyphs) << "no character is lost or doubled";
        if (c.lines > 1 && c.width < 1000) {
            EXPECT_LE(b.size.x, c.width + 0.5f);
        }
    }
}

// Chinese text wraps between any two characters, but a line never starts with closing
// punctuation (it hangs at the end of the line it closes) nor ends with opening punctuation.
TEST_F(TextLayoutTest, PunctuationStaysWithTheTextItBelongsTo) {
    struct Case {
        const char* what;
        const char* text;
        float width;
        std::vector<std::u32string> lines; // what each line starts with
    };
    const Case cases[] = {
        {"a comma hangs", "你好，世界", 60, {U"你", U"世"}},
        {"two closing marks hang together", "一二三。」四", 90, {U"一", U"四"}},
        {"an opening bracket goes to the next line", "你（好）", 60, {U"你", U"（"}},
        {"a Latin comma after Chinese", "你好世,界", 85, {U"你", U"界"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<char32_t> chars = decodeUtf8(c.text);
        const TextBlock b = layout(c.text, {{0, 0}, {c.width, 300}});
        ASSERT_EQ(b.quads.size(), chars.size()) << "one glyph per character";
        std::u32string starts;
        for (std::size_t i = 0; i < b.quads.size(); ++i)
            if (i == 0 || b.quads[i].min.y < b.quads[i - 1].min.y - 10) starts += chars[i];
        std::u32string expected;
        for (const auto& line : c.lines) expected += line;
        EXPECT_EQ(b.lineCount, static_cast<int>(c.lines.size()));
        EXPECT_TRUE(starts == expected) << "the lines start with other characters";
    }
}

TEST_F(TextLayoutTest, ChineseComesFromTheFallbackFont) {
    EXPECT_EQ(main->glyphIndex(0x4E2D), 0);
    EXPECT_NE(fallback->glyphIndex(0x4E2D), 0);
    // Mixed text: every character drawn, none as the empty box of the main font.
    const TextBlock b = layout("Lv.3 \xE5\x85\xB3\xE5\x8D\xA1", {{0, 0}, {1000, 100}});
    EXPECT_EQ(b.quads.size(), 6u);
    const TextBlock box = layoutText("\xE5\x85\xB3", {main.get()}, 28, {{0, 0}, {1000, 100}}, Alignment::UpperLeft, atlas);
    ASSERT_EQ(box.quads.size(), 1u) << "without a fallback the main font's box stands in";
    EXPECT_NE(bounds(b).size.x, 0);
}

TEST_F(TextLayoutTest, AlignsTheBlockInsideTheRectangle) {
    const Rect rect{{100, 200}, {400, 100}};
    const Rect upperLeft = bounds(layout("HHH", rect, Alignment::UpperLeft));
    EXPECT_NEAR(upperLeft.min.x, 100, 4);
    EXPECT_LE(upperLeft.max().y, 300);
    EXPECT_GT(upperLeft.max().y, 300 - 12);

    const Rect centre = bounds(layout("HHH", rect, Alignment::MiddleCenter));
    EXPECT_NEAR(centre.center().x, 300, 2);
    EXPECT_NEAR(centre.center().y, 250, 6);

    const Rect lowerRight = bounds(layout("HHH", rect, Alignment::LowerRight));
    EXPECT_NEAR(lowerRight.max().x, 500, 4);
    EXPECT_GE(lowerRight.min.y, 200);
    EXPECT_LT(lowerRight.min.y, 200 + 12);

    // Bigger text, bigger glyphs.
    EXPECT_GT(bounds(layout("H", rect, Alignment::UpperLeft, 56)).size.y, 1.8f * bounds(layout("H", rect)).size.y);
}

TEST_F(TextLayoutTest, AFullAtlasStartsOver) {
    FontAtlas small(64, 64);
    const std::uint32_t before = small.generation();
    for (char c = 'A'; c <= 'Z'; ++c) {
        const AtlasGlyph& g = small.glyph(*main, main->glyphIndex(static_cast<char32_t>(c)), 30);
        ASSERT_FALSE(g.empty()) << c;
        ASSERT_LE(g.uvMax.x, 1.0f);
        ASSERT_GE(g.uvMin.y, 0.0f);
    }
    EXPECT_GT(small.generation(), before);
    EXPECT_LT(small.glyphCount(), 26u);
    // Larger than the whole atlas: nothing, rather than a write past its end.
    EXPECT_TRUE(small.glyph(*main, main->glyphIndex('W'), 200).empty());
}

// The atlas texture starts without contents, so the rows to send must cover every texel that
// drawing a glyph reads: its own rows and, for smooth filtering at its edges, the empty rows
// just above and below.
TEST_F(TextLayoutTest, TheAtlasSendsEveryRowAGlyphsDrawingReads) {
    FontAtlas atlas(256, 256);
    EXPECT_GE(atlas.dirtyBegin(), atlas.dirtyEnd()) << "nothing to send before the first glyph";
    for (char c : std::string("Ag")) {
        atlas.markClean();
        const AtlasGlyph& g = atlas.glyph(*main, main->glyphIndex(static_cast<char32_t>(c)), 40);
        ASSERT_FALSE(g.empty()) << c;
        const float top = g.uvMax.y * 256, bottom = g.uvMin.y * 256; // rows run top first
        EXPECT_LE(atlas.dirtyBegin(), std::max(0.0f, top - 1)) << c;
        EXPECT_GE(atlas.dirtyEnd(), std::min(256.0f, bottom + 1)) << c;
    }
}

// Damaged copies of the bundled Roboto (the earlier rasteriser crashed or read out of bounds on
// each): refused with the file's name, or, where the font library can still read the file, every
// glyph drawn without a fault (the address sanitizer build checks the reads).
TEST_F(TextLayoutTest, DamagedFontsAreRefusedNamingTheFileOrDrawSafely) {
    const auto file = resources().find(kDefaultFont, {".ttf"});
    ASSERT_TRUE(file);
    const std::string whole = readFile(*file).value_or("");
    ASSERT_GT(whole.size(), 1000u);
    const std::size_t directory = 12 + 16 * (std::size_t(std::uint8_t(whole[4])) << 8 | std::uint8_t(whole[5]));
    auto tableOffsetsPastTheEnd = [&] {
        std::string b = whole;
        for (std::size_t r = 12; r < directory; r += 16) b[r + 8] = '\x7f'; // every table at 2 GB and more
        return b;
    };
    auto garbageAfterTheDirectory = [&] {
        std::string b = whole;
        std::mt19937 random(7);
        for (std::size_t i = directory; i < b.size(); ++i) b[i] = static_cast<char>(random());
        return b;
    };
    const struct {
        const char* what;
        std::string bytes;
        const char* says; // "" where the font may still be read
    } cases[] = {
        {"table offsets past the end", tableOffsetsPastTheEnd(), "runs past the end of the file"},
        {"garbage after a valid table directory", garbageAfterTheDirectory(), ""},
        {"half a file", whole.substr(0, whole.size() / 2), "runs past the end of the file"},
        {"the directory cut off", whole.substr(0, directory - 5), "its table directory runs past the end"},
        {"empty", "", "too short"},
        {"text", "not a font at all, just some words", "is not a usable font"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto face = FontFace::fromData(std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.end()), "Damaged.ttf", error);
        if (*c.says) {
            EXPECT_FALSE(face);
            EXPECT_NE(error.find("Damaged.ttf"), std::string::npos) << error;
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
            continue;
        }
        if (!face) {
            EXPECT_NE(error.find("Damaged.ttf"), std::string::npos) << error;
            continue;
        }
        FontAtlas scratch(256, 256);
        for (char32_t cp = 32; cp < 127; ++cp) {
            const int g = face->glyphIndex(cp);
            scratch.glyph(*face, g, 30);
            face->advance(g);
            face->kerning(g, face->glyphIndex('A'));
        }
    }
}

// A damaged main font falls back to the other one, with one error naming the file however much
// text is drawn.
TEST_F(TextLayoutTest, ABrokenFontIsOneErrorAndTheNextFontDraws) {
    const auto root = dataDir / "fonts-overlay";
    std::filesystem::create_directories(root / "fonts");
    std::ofstream(root / "fonts" / "Roboto-Bold.ttf", std::ios::binary) << "half a font";
    resources().addOverlay(root);
    log::clearCaptured();
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(resources().load<FontFace>(kDefaultFont));
    int errors = 0;
    for (const auto& e : log::captured())
        if (e.level == log::Level::Error) {
            ++errors;
            EXPECT_NE(e.message.find((root / "fonts" / "Roboto-Bold.ttf").string()), std::string::npos) << e.message;
        }
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(resources().load<FontFace>(kFallbackFont));
}

} // namespace
} // namespace bt
