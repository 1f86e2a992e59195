/*
 * Lines up a group's active children in a row, a column or a grid by rewriting their placement
 * fields. arrange() collects the children with their sizes and passes them to the virtual place(),
 * which appends one lower-left corner per item in the same order; arrange() then turns each corner
 * into anchors, size and anchored position. Only fields are written here, so a child's rectangle
 * and transform follow when it is next placed from them.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiParts.h"

namespace bt {

void LayoutGroup::arrange() {
    const RectTransform* own = uiPartsOf(object()).rect;
    if (!own) return;
    const Rect r = own->rect_;
    std::vector<Item>& items = items_;
    items.clear();
    for (std::size_t i = 0; i < object().childCount(); ++i) {
        SceneObject* child = object().child(i);
        if (!child->activeInHierarchy()) continue;
        RectTransform* rt = uiPartsOf(*child).rect;
        if (!rt) continue;
        // The child's own size from its fields, as its anchors would make it in this rectangle.
        const Vec2 size = (rt->anchorMax_ - rt->anchorMin_) * r.size + rt->sizeDelta_;
        items.push_back({rt, size});
    }
    // place() relies on at least one item: items.size() - 1 is unsigned and would wrap around on
    // an empty list.
    if (items.empty()) return;

    // With a rectangle from (-100, -50) sized 200 x 100 and a padding of 10 on each side, the area
    // starts at (-90, -40) and measures 180 x 80.
    const Vec2 areaMin = r.min + Vec2(paddingLeft(), paddingBottom());
    const Vec2 areaSize = r.size - Vec2(paddingLeft() + paddingRight(), paddingTop() + paddingBottom());
    std::vector<Vec2>& corners = corners_;
    corners.clear();
    place(items, corners, areaMin, areaSize);

    // Anchored at this rectangle's upper-left corner, each child's pivot lands where its
    // lower-left corner should be plus pivot * size.
    const Vec2 anchorPoint(r.min.x, r.max().y);
    for (std::size_t i = 0; i < items.size(); ++i) {
        RectTransform& rt = *items[i].rect;
        rt.anchorMin_ = rt.anchorMax_ = {0, 1};
        // With both anchors at one point the span is zero, so sizeDelta_ is the whole size. The
        // next arrange() computes the same size back from it, which keeps repeated layouts stable.
        rt.sizeDelta_ = items[i].size;
        // In a 200 x 100 rectangle from (-100, -50) the anchor point is (-100, 50). A 40 x 20
        // child with a centred pivot and its corner at (-100, 30) gets (20, -10).
        rt.anchoredPosition_ = corners[i] + rt.pivot_ * items[i].size - anchorPoint;
    }
}

void HorizontalLayoutGroup::place(std::vector<Item>& items, std::vector<Vec2>& corners, const Vec2& areaMin,
                                  const Vec2& areaSize) {
    float total = spacing * static_cast<float>(items.size() - 1);
    for (const Item& it : items) total += it.size.x;
    // Three items 50 wide with spacing 10 total 170, leaving 30 of a 200 wide area; a factor of
    // 0.5 starts the row 15 in. If the items are too wide the leftover is negative and the row
    // spills out of the area.
    float x = areaMin.x + (areaSize.x - total) * alignmentX(childAlignment);
    for (const Item& it : items) {
        corners.push_back({x, areaMin.y + (areaSize.y - it.size.y) * alignmentY(childAlignment)});
        x += it.size.x + spacing;
    }
}

void VerticalLayoutGroup::place(std::vector<Item>& items, std::vector<Vec2>& corners, const Vec2& areaMin,
                                const Vec2& areaSize) {
    float total = spacing * static_cast<float>(items.size() - 1);
    for (const Item& it : items) total += it.size.y;
    // The column is built downwards, so the factor is flipped: 1 puts its top on the area's upper
    // edge, 0 puts its last child on the lower edge.
    float top = areaMin.y + areaSize.y - (areaSize.y - total) * (1 - alignmentY(childAlignment));
    for (const Item& it : items) {
        // Corners are lower-left ones, so the height comes off before the corner is stored.
        top -= it.size.y;
        corners.push_back({areaMin.x + (areaSize.x - it.size.x) * alignmentX(childAlignment), top});
        top -= spacing;
    }
}

void GridLayoutGroup::place(std::vector<Item>& items, std::vector<Vec2>& corners, const Vec2& areaMin,
                            const Vec2& areaSize) {
    const int n = static_cast<int>(items.size());
    int columns = 1;
    switch (constraint) {
    case GridConstraint::FixedColumnCount: columns = std::max(1, constraintCount); break;
    case GridConstraint::FixedRowCount: {
        const int rows = std::max(1, constraintCount);
        // Rounds up, so the row count is an upper bound: 7 items in 3 rows need 3 columns, while 4
        // items in 3 rows get 2 columns and fill just 2 rows.
        columns = (n + rows - 1) / rows;
        break;
    }
    case GridConstraint::Flexible: {
        // The last column has no gap after it, so one spacing is added to the width before
        // dividing: cells of 100 with spacing 10 in a width of 320 give 330 / 110 = 3 columns.
        const float step = cellSize.x + spacing.x;
        // A small tolerance keeps an exact fit from losing a column to rounding.
        columns = step > 0 ? static_cast<int>(std::floor((areaSize.x + spacing.x) / step + 1e-4f)) : n;
        // An area narrower than one cell still gets a column, and the divisions below need a
        // nonzero count.
        columns = std::max(1, columns);
        break;
    }
    }
    // A part-filled single row is aligned by the cells it really has: 2 items with 5 columns make
    // a block 2 cells wide.
    const int usedColumns = std::min(columns, n);
    const int rows = (n + columns - 1) / columns;
    const Vec2 block(static_cast<float>(usedColumns) * cellSize.x + static_cast<float>(usedColumns - 1) * spacing.x,
                     static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y);
    const float left = areaMin.x + (areaSize.x - block.x) * alignmentX(childAlignment);
    const float top = areaMin.y + areaSize.y - (areaSize.y - block.y) * (1 - alignmentY(childAlignment));
    for (int i = 0; i < n; ++i) {
        const int col = i % columns, row = i / columns;
        // Replaces the child's own size; arrange() copies this into sizeDelta_ afterwards.
        items[static_cast<std::size_t>(i)].size = cellSize;
        corners.push_back({left + static_cast<float>(col) * (cellSize.x + spacing.x),
                           top - static_cast<float>(row) * (cellSize.y + spacing.y) - cellSize.y});
    }
}

} // namespace bt
