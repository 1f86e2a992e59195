/*
 * Fills the registry with the UI's names: enums as pairs of name and number, components as a base
 * type with named fields and operations. Graphic and LayoutGroup are entered ahead of the types
 * that name them as their base. Sprite loading is set up by the same call.
 */
#include "engine/ui/UiTypes.h"

#include "engine/core/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Pulse.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace bt {

void registerUiTypes() {
    Registry& r = registry();
    // Numbered row by row, three to a row: row * 3 + column, so LowerCenter is 2 * 3 + 1 = 7.
    r.addEnum<Alignment>({{"UpperLeft", 0},
                          {"UpperCenter", 1},
                          {"UpperRight", 2},
                          {"MiddleLeft", 3},
                          {"MiddleCenter", 4},
                          {"MiddleRight", 5},
                          {"LowerLeft", 6},
                          {"LowerCenter", 7},
                          {"LowerRight", 8}});
    // The numbers are written out by hand here, so a change to the order of an enum has to be
    // matched in its list.
    r.addEnum<CanvasScaleMode>({{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
    r.addEnum<FillMethod>({{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}});
    r.addEnum<GridConstraint>({{"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2}});

    r.add<Canvas, Behaviour>("Canvas")
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("scaleMode", &Canvas::scaleMode)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("scaleFactor", &Canvas::scaleFactor)
        .field("sortOrder", &Canvas::sortOrder);
    // The registered names leave off the members' trailing underscore; a member can be renamed
    // without changing the name that data uses.
    r.add<RectTransform, Behaviour>("RectTransform")
        .field("anchorMin", &RectTransform::anchorMin_)
        .field("anchorMax", &RectTransform::anchorMax_)
        .field("pivot", &RectTransform::pivot_)
        .field("anchoredPosition", &RectTransform::anchoredPosition_)
        .field("sizeDelta", &RectTransform::sizeDelta_);
    // The two fields are entered once, here; Image and Text name Graphic as their base and list
    // only what they add.
    r.add<Graphic, Behaviour>("Graphic").field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
    r.add<Image, Graphic>("Image")
        .field("sprite", &Image::sprite)
        .field("fillAmount", &Image::fillAmount)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise);
    r.add<Text, Graphic>("Text")
        .field("text", &Text::text)
        .field("key", &Text::key)
        .field("args", &Text::args)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment);
    // A field binds a name to a data member, an op binds one to a member function.
    r.add<Button, Behaviour>("Button")
        .field("interactable", &Button::interactable)
        .field("calls", &Button::calls)
        .op("Click", &Button::click);
    r.add<Pulse, Behaviour>("Pulse").field("peak", &Pulse::peak).field("seconds", &Pulse::seconds).op("Beat", &Pulse::beat);
    r.add<LayoutGroup, Behaviour>("LayoutGroup")
        .field("padding", &LayoutGroup::padding)
        .field("childAlignment", &LayoutGroup::childAlignment);
    r.add<HorizontalLayoutGroup, LayoutGroup>("HorizontalLayoutGroup").field("spacing", &HorizontalLayoutGroup::spacing);
    r.add<VerticalLayoutGroup, LayoutGroup>("VerticalLayoutGroup").field("spacing", &VerticalLayoutGroup::spacing);
    // Spacing is entered for each group separately, while padding and childAlignment come with
    // LayoutGroup.
    r.add<GridLayoutGroup, LayoutGroup>("GridLayoutGroup")
        .field("cellSize", &GridLayoutGroup::cellSize)
        .field("spacing", &GridLayoutGroup::spacing)
        .field("constraint", &GridLayoutGroup::constraint)
        .field("constraintCount", &GridLayoutGroup::constraintCount);

    registerSpriteLoader();
}

} // namespace bt
