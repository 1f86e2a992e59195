#pragma once
// A text label: its text, font (resource path of a TrueType font, empty for the default one),
// size in canvas units and alignment inside its rectangle. The renderer lays out the glyphs;
// labels do not catch the pointer unless raycastTarget is set.
#include <string>

#include "engine/ui/Alignment.h"
#include "engine/ui/Graphic.h"

namespace bt {

class Text : public Graphic {
public:
    // Designer fields: "text", "font", "fontSize", "alignment", plus "color" and "raycastTarget".
    std::string text;
    std::string font;
    int fontSize = 28;
    Alignment alignment = Alignment::UpperLeft;

    Text() { raycastTarget = false; }
    void setText(std::string t) { text = std::move(t); }
    void describe(Data& out) const override;
};

} // namespace bt
