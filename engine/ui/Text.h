#pragma once
// A text label: its text, font (resource path of a TrueType font, empty for the default one),
// size in canvas units and alignment inside its rectangle. The renderer lays out the glyphs;
// labels do not catch the pointer unless raycastTarget is set.
//
// A label with a `key` takes its text from the string table (StringTable.h), with `args` in
// its "{n}" places, when it awakes and at every change of language. setText() drops the key:
// a label written from code (a number, a price) keeps what it was given.
#include <string>
#include <vector>

#include "engine/ui/Alignment.h"
#include "engine/ui/Graphic.h"

namespace bt {

class Text : public Graphic {
public:
    // Designer fields: "text", "key", "args", "font", "fontSize", "alignment", plus "color" and
    // "raycastTarget".
    std::string text;
    std::string key;
    std::vector<std::string> args;
    std::string font;
    int fontSize = 28;
    Alignment alignment = Alignment::UpperLeft;

    Text() { raycastTarget = false; }
    void setText(std::string t) {
        key.clear();
        args.clear();
        text = std::move(t);
    }
    // Shows the string table's text for `key` now and after every change of language.
    void setKey(std::string k, std::vector<std::string> a = {});
    // Looks the key up again (the string table calls it when the language changes).
    void refreshKey();

    void awake() override;
    void describe(Data& out) const override;
};

} // namespace bt
