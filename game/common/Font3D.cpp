/*
 * Turns a text into a row of glyph objects. Create picks the offset for the layout, place looks up
 * and positions one glyph, and getNumber instantiates it from the table.
 */
#include "game/common/Font3D.h"

#include <cstdio>
#include <string>

#include "engine/core/Utf8.h"
#include "engine/scene/Template.h"

namespace {
// Quotes printable ASCII and writes other units as hex, such as U+4E2D, since half of a surrogate
// pair is not printable alone.
std::string keyName(char16_t key) {
    if (key >= 0x20 && key < 0x7F) return "\"" + std::string(1, static_cast<char>(key)) + "\"";
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(key));
    return hex;
}
} // namespace

void Font3D::awake() { Create(); }

void Font3D::Create() {
    // Lengths and indexes count 16-bit units, as the glyph keys do.
    const std::u16string units = bt::toUtf16(text);
    const float n = static_cast<float>(units.size());
    switch (layout) {
    // For "+10" with spaceX 1 the offset is -1.5, so the glyphs stand at -1.5, -0.5 and 0.5.
    case Layout::Middle: create(-spaceX * n * 0.5f); break;
    case Layout::Left: create(0); break;
    case Layout::Right:
        // The same text stands at 3, 2 and 1.
        for (std::size_t i = 0; i < units.size(); ++i) place(units[i], spaceX * (n - static_cast<float>(i)));
        break;
    default: break;
    }
}

void Font3D::create(float offset) {
    const std::u16string units = bt::toUtf16(text);
    for (std::size_t i = 0; i < units.size(); ++i) place(units[i], spaceX * static_cast<float>(i) + offset);
}

void Font3D::place(char16_t key, float x) {
    bt::SceneObject* glyph = getNumber(key);
    if (!glyph) return;
    glyph->transform().setLocalPosition({x, 0, 0});
}

bt::SceneObject* Font3D::getNumber(char16_t key) {
    for (const Number3D& row : numbers) {
        if (row.key != key) continue;
        const auto tpl = bt::templates().get(row.Number.path);
        // Glyphs placed before the throw stay under the object.
        if (!tpl) throw bt::TemplateError("no template \"" + row.Number.path + "\" for the glyph " + keyName(key));
        return bt::instantiate(*tpl, &object());
    }
    return nullptr;
}
