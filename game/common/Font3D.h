#pragma once
// A short text (a gate's "+10", "x2") written as a row of 3D glyph objects along local x, one
// child per character, each made from the template of the first `numbers` row with its key.
//
// The row is laid out once, when the object is created (awake), from the fields the template
// gives; a character without a row leaves its place empty. Every layout adds a new row: earlier
// glyphs are not removed.
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Number3D.h"

class Font3D : public bt::Behaviour {
public:
    // Where the row lies relative to the object's origin, for a text of n characters:
    // Middle puts character i at spaceX * i - spaceX * n * 0.5, Left at spaceX * i, and Right at
    // spaceX * (n - i) (the row runs back towards the origin and never reaches it).
    enum class Layout { Middle = 0, Left = 1, Right = 2 };

    std::string text; // 数字
    float spaceX = 1;
    Layout layout = Layout::Middle;
    std::vector<Number3D> numbers; // searched in order: the first row with the key wins

    void awake() override;

private:
    friend void registerCommonTypes();
    // Lays `text` out according to `layout`; a layout outside the three makes nothing.
    void Create();
    // Places character i at spaceX * i + offset (Middle and Left).
    void create(float offset);
    // A new glyph for `key` under this object, or null when no row has that key.
    bt::SceneObject* getNumber(char16_t key);
    void place(char16_t key, float x);
};
