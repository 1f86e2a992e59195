#include <gtest/gtest.h>

#include "engine/ui/LayoutGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace bt {
namespace {

using test::expectRect;

class LayoutGroups : public test::UiFixture {
protected:
    // A 400 x 300 box with its lower-left corner at (100, 200) on the screen.
    template <class G>
    G& box() {
        RectTransform& rt = element("Box", nullptr, {0, 0}, {400, 300}, {100, 200}, {0, 0});
        return *rt.object().addComponent<G>();
    }
    RectTransform& cell(SceneObject& parent, const std::string& name, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
        // Anchors and positions given here are the group's to replace.
        return element(name, &parent, {0.5f, 0.5f}, size, {33, 44}, pivot);
    }
};

TEST_F(LayoutGroups, HorizontalLinesChildrenUpWithSpacingPaddingAndAlignment) {
    auto& row = box<HorizontalLayoutGroup>();
    row.spacing = 10;
    row.padding = {20, 30, 40, 50}; // left, right, top, bottom
    row.childAlignment = Alignment::UpperLeft;
    RectTransform& a = cell(row.object(), "A", {50, 20});
    RectTransform& b = cell(row.object(), "B", {70, 40}, {0, 1}); // another pivot, same placement
    layout();
    expectRect(a.screenRect(), {120, 440}, {50, 20});
    expectRect(b.screenRect(), {180, 420}, {70, 40});

    // Middle-centre: the 130-wide block is centred in the 350 x 210 padded area.
    row.childAlignment = Alignment::MiddleCenter;
    layout();
    expectRect(a.screenRect(), {230, 345}, {50, 20});
    expectRect(b.screenRect(), {290, 335}, {70, 40});
}

TEST_F(LayoutGroups, VerticalRunsTopToBottom) {
    auto& column = box<VerticalLayoutGroup>();
    column.spacing = 5;
    column.childAlignment = Alignment::LowerRight;
    RectTransform& a = cell(column.object(), "A", {50, 20});
    RectTransform& b = cell(column.object(), "B", {70, 40});
    layout();
    // Block of 65 at the bottom, right-aligned: A above B.
    expectRect(a.screenRect(), {450, 245}, {50, 20});
    expectRect(b.screenRect(), {430, 200}, {70, 40});
}

TEST_F(LayoutGroups, GridFillsRowsAndFollowsAddedRemovedAndHiddenChildren) {
    auto& grid = box<GridLayoutGroup>();
    grid.cellSize = {100, 50};
    grid.spacing = {10, 5};
    grid.padding = {10, 0, 10, 0};
    // 390 wide after padding: three cells with spacing take 320, a fourth would need 430.
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 4; ++i) cells.push_back(&cell(grid.object(), "C" + std::to_string(i), {1, 1}));
    frames(1);
    expectRect(cells[0]->screenRect(), {110, 440}, {100, 50});
    expectRect(cells[2]->screenRect(), {330, 440}, {100, 50});
    expectRect(cells[3]->screenRect(), {110, 385}, {100, 50}); // second row

    // A new cell goes after the others; a hidden one leaves its place to the next.
    RectTransform& added = cell(grid.object(), "C4", {1, 1});
    cells[1]->object().setActive(false);
    frames(1);
    expectRect(cells[2]->screenRect(), {220, 440}, {100, 50});
    expectRect(added.screenRect(), {110, 385}, {100, 50});

    // Destroyed cells are gone from the layout after the frame that destroys them.
    scene().destroy(&cells[0]->object());
    frames(2);
    expectRect(cells[2]->screenRect(), {110, 440}, {100, 50});

    grid.constraint = GridConstraint::FixedColumnCount;
    grid.constraintCount = 1;
    frames(1);
    expectRect(added.screenRect(), {110, 330}, {100, 50}); // third of one column
}

} // namespace
} // namespace bt
