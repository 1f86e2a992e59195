#pragma once
// Layout groups place the active UI children of their object, in sibling order, inside the
// object's rectangle less the padding. They set each child's anchors and pivot-relative
// position (and, for the grid, its size); whatever else a child has is kept. Layout runs with
// the canvas's, so added, removed, shown or hidden children are picked up by the next layout.
//
// Horizontal and vertical groups keep each child's own size and line children up with
// `spacing` between them; the grid lays cells of `cellSize` in rows, left to right and top to
// bottom, as many per row as fit (or `constraintCount` columns / rows when constrained).
// childAlignment places the whole block inside the padded rectangle.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Alignment.h"

namespace bt {

class RectTransform;

class LayoutGroup : public Behaviour {
public:
    // Designer fields: "padding" as [left, right, top, bottom], "childAlignment".
    Vec4 padding{0, 0, 0, 0};
    Alignment childAlignment = Alignment::UpperLeft;

    // Sets the children's placement fields from this group's rectangle (the canvas calls it).
    void arrange();

protected:
    LayoutGroup() = default;
    struct Item {
        RectTransform* rect;
        Vec2 size;
    };
    // Lower-left corners for the items inside `area` (this object's units, from its pivot).
    virtual void place(std::vector<Item>& items, std::vector<Vec2>& corners, const Vec2& areaMin, const Vec2& areaSize) = 0;
    float paddingLeft() const { return padding.x; }
    float paddingRight() const { return padding.y; }
    float paddingTop() const { return padding.z; }
    float paddingBottom() const { return padding.w; }

private:
    // Kept between layouts (one runs every frame).
    std::vector<Item> items_;
    std::vector<Vec2> corners_;
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0; // "spacing"
protected:
    void place(std::vector<Item>& items, std::vector<Vec2>& corners, const Vec2& areaMin, const Vec2& areaSize) override;
};

class VerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0; // "spacing"; children run top to bottom
protected:
    void place(std::vector<Item>& items, std::vector<Vec2>& corners, const Vec2& areaMin, const Vec2& areaSize) override;
};

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup : public LayoutGroup {
public:
    // Designer fields: "cellSize", "spacing" (x between columns, y between rows), "constraint",
    // "constraintCount".
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

protected:
    void place(std::vector<Item>& items, std::vector<Vec2>& corners, const Vec2& areaMin, const Vec2& areaSize) override;
};

} // namespace bt
