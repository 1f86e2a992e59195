/*
 * Checks how anchors, pivot, anchored position and size delta become a rectangle on the screen,
 * and how setting a size or a world position is turned back into those values. Elements are built
 * under the fixture's canvas, or from templates, and their screen rectangles are compared with
 * figures worked out by hand. After a setter the rectangle can be read at once, while a new window
 * size is given a frame to reach the canvas.
 */
#include <gtest/gtest.h>

#include "engine/scene/Template.h"
#include "tests/engine/ui/UiFixture.h"

namespace bt {
namespace {

using test::expectRect;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class RectLayout : public test::UiFixture {};

// The size is the distance between the anchors plus sizeDelta, and the pivot lies at its own
// fraction between the anchors plus the anchored position. In the last case the anchors are at x
// 180 and 540, so the width is 360 + 20 = 380 and the left edge 360 - 190 = 170. Both anchors are
// at y 640, so the height is 60 and the lower edge 640 + 100 - 30 = 710.
TEST_F(RectLayout, AnchorsAndPivotPlaceTheRectangle) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Vec2 screenMin, screenSize;
    };
    // The canvas is 720 x 1280 at scale 1 on a 720 x 1280 screen.
    const Case cases[] = {
        {"centred point anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {310, 615}, {100, 50}},
        {"lower-left pivot at the lower-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20}, {100, 50}},
        {"upper-right pivot at the upper-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {610, 1210}, {100, 50}},
        {"pivot moves the rectangle, not the anchor", {0.5f, 0}, {0.5f, 0}, {0, 1}, {0, 0}, {100, 50}, {360, -50}, {100, 50}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -80}, {20, 40}, {680, 1200}},
        {"stretched across the top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 100}, {0, 1170}, {720, 100}},
        {"anchors apart on one axis only", {0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {20, 60}, {170, 710}, {380, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* o = scene().createObject(c.what, canvasObject);
        RectTransform& rt = rectTransformOf(*o);
        rt.setAnchors(c.anchorMin, c.anchorMax);
        rt.setPivot(c.pivot);
        rt.setAnchoredPosition(c.anchored);
        rt.setSizeDelta(c.sizeDelta);
        // No frame has run since the setters, so the rectangle has to be up to date when it is
        // read.
        expectRect(rt.screenRect(), c.screenMin, c.screenSize);
        // The world position is the pivot's screen point.
        const Vec2 pivotPoint = c.screenMin + c.pivot * c.screenSize;
        EXPECT_NEAR(o->transform().position().x, pivotPoint.x, 1e-3f);
        EXPECT_NEAR(o->transform().position().y, pivotPoint.y, 1e-3f);
    }
}

TEST_F(RectLayout, NestedRectanglesFollowTheirParent) {
    RectTransform& panel = element("Panel", nullptr, {0, 0}, {200, 100}, {50, 60}, {0, 0});
    // Hung by its upper-right corner from the panel's, which is at (250, 160): the lower-left
    // corner is then (250 - 20, 160 - 10).
    RectTransform& child = element("Child", &panel.object(), {1, 1}, {20, 10}, {0, 0}, {1, 1});
    expectRect(child.screenRect(), {230, 150}, {20, 10});
    panel.setAnchoredPosition({100, 100});
    expectRect(child.screenRect(), {280, 190}, {20, 10});
    // The panel's pivot is its lower-left corner, so 100 more in width moves its right edge, and
    // the child with it, by 100.
    panel.setSizeDelta({300, 100});
    expectRect(child.screenRect(), {380, 190}, {20, 10});
}

TEST_F(RectLayout, SizeSetRelativeToCurrentAnchors) {
    RectTransform& strip = element("Strip", nullptr, {0, 0}, {0, 0});
    strip.setAnchors({0.25f, 0.5f}, {0.75f, 0.5f}); // 360 wide from the anchors
    // The wanted size less what the anchors already give goes into sizeDelta: 720 - 360 = 360.
    // Vertically the anchors coincide, so there the delta is the full 200.
    strip.setSizeWithCurrentAnchors(RectAxis::Horizontal, 720);
    strip.setSizeWithCurrentAnchors(RectAxis::Vertical, 200);
    EXPECT_FLOAT_EQ(strip.sizeDelta().x, 360);
    EXPECT_FLOAT_EQ(strip.sizeDelta().y, 200);
    expectRect(strip.screenRect(), {0, 540}, {720, 200});
    // Sets the whole size whatever the anchors: across, sizeDelta has to become 100 - 360 = -260.
    strip.setSize({100, 50});
    expectRect(strip.screenRect(), {310, 615}, {100, 50});
}

// The scale comes from the window's ratios to the 720 x 1280 reference. Match 0 takes the width
// ratio, 1 the height ratio, and a value between blends them as powers: 2880 / 720 = 4 and 1280 /
// 1280 = 1 at 0.5 give 4^0.5 * 1^0.5 = 2.
TEST_F(RectLayout, CanvasScalesToOtherWindowSizes) {
    struct Case {
        int width, height;
        CanvasScaleMode mode;
        float match;
        float scale;
    };
    const Case cases[] = {
        {720, 1280, CanvasScaleMode::ScaleWithScreenSize, 0, 1},
        {1440, 2560, CanvasScaleMode::ScaleWithScreenSize, 0, 2},
        {1080, 1280, CanvasScaleMode::ScaleWithScreenSize, 0, 1.5f}, // wide window, width decides
        {1080, 1280, CanvasScaleMode::ScaleWithScreenSize, 1, 1},    // height decides
        {2880, 1280, CanvasScaleMode::ScaleWithScreenSize, 0.5f, 2}, // sqrt(4 * 1)
        {1440, 2560, CanvasScaleMode::ConstantPixelSize, 0, 1.25f},
    };
    // The margin of 10 and the size of 100 put the lower-left corner 110 units in from the
    // window's upper-right corner. At scale 1.5 in a 1080 x 1280 window that is (1080 - 165, 1280
    // - 165), with a side of 150.
    RectTransform& corner = element("Corner", nullptr, {1, 1}, {100, 100}, {-10, -10}, {1, 1});
    RectTransform& full = element("Full", nullptr, {0, 0}, {0, 0});
    full.setStretchFull();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        canvas->scaleMode = c.mode;
        canvas->matchWidthOrHeight = c.match;
        // Set in each case, but it shows only with ConstantPixelSize, where the scale is 1.25 even
        // though the window is twice the reference size.
        canvas->scaleFactor = 1.25f;
        engine->setScreenSize(c.width, c.height);
        frames(1);
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        EXPECT_NEAR(canvas->effectiveScale(), c.scale, 1e-4f);
        // The corner keeps its place and its size in reference units.
        expectRect(corner.screenRect(), {w - 110 * c.scale, h - 110 * c.scale}, {100 * c.scale, 100 * c.scale}, 1e-2f);
        expectRect(full.screenRect(), {0, 0}, {w, h}, 1e-2f);
        EXPECT_NEAR(corner.screenScale(), c.scale, 1e-4f); // text on it is sized by this
    }
}

TEST_F(RectLayout, SettingTheWorldPositionMovesTheElement) {
    RectTransform& label = element("Label", nullptr, {0.5f, 0.5f}, {80, 40});
    label.transform().setPosition({100, 200, 0});
    frames(1);
    // It stays there, now as its anchored position, and its rectangle follows.
    EXPECT_TRUE(approxEqual(label.transform().position(), {100, 200, 0}));
    // The anchor is the screen's centre, (360, 640), and the scale is 1, so the offset is the
    // plain difference.
    EXPECT_EQ(label.anchoredPosition(), Vec2(100 - 360, 200 - 640));
    expectRect(label.screenRect(), {60, 180}, {80, 40});
    // A move followed by a resize in the same frame keeps the move.
    label.transform().setPosition({150, 250, 0});
    // No frame lies between the move and this setter. The new world position must be taken over
    // before the element is placed again, or it would jump back to (100, 200).
    label.setSizeDelta({20, 20});
    expectRect(label.screenRect(), {140, 240}, {20, 20});
    label.transform().setPosition({100, 200, 0});
    frames(1);
    // On a bigger window it keeps its offset from its anchor, in reference units.
    engine->setScreenSize(1440, 2560);
    frames(1);
    // The offset (-260, -440) doubles to (-520, -880), counted from the new centre (720, 1280).
    EXPECT_TRUE(approxEqual(label.transform().position(), {200, 400, 0}));
}

TEST_F(RectLayout, ElementsMadeOutsideTheCanvasLandWhereTheyAreSet) {
    // A panel and a 3D-following label made outside the canvas, re-parented keeping their world
    // placement, as the panel manager and the 3D labels do, on a window at twice the scale.
    engine->setScreenSize(1440, 2560);
    // Brings the canvas to scale 2 before anything is attached to it.
    frames(1);
    SceneObject* panel = instantiate(*templates().parse(R"({"name": "Panel", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Image"}]})", "Panel.json"));
    // Passing true keeps the world placement, so the anchors have to win over whatever local
    // values this leaves.
    panel->setParent(canvasObject, true);
    panel->transform().setLocalPosition({0, 0, 0});
    SceneObject* label = instantiate(*templates().parse(
        R"({"name": "Count", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [60, 30]}}]})", "Count.json"));
    label->setParent(panel, true);
    label->transform().setPosition({300, 500, 0});
    frames(1);
    expectRect(panel->getComponent<RectTransform>()->screenRect(), {0, 0}, {1440, 2560});
    // The doubling must come from the canvas alone; a correction left in the local scale by the
    // re-parenting would show here.
    EXPECT_TRUE(approxEqual(panel->transform().localScale(), {1, 1, 1}));
    EXPECT_TRUE(approxEqual(label->transform().position(), {300, 500, 0}));
    // 60 x 30 units are 120 x 60 pixels at scale 2, centred on (300, 500).
    expectRect(label->getComponent<RectTransform>()->screenRect(), {240, 470}, {120, 60});
}

TEST_F(RectLayout, TemplatePlacesByAnchorsAsSoonAsItIsMade) {
    // A whole canvas from one template: placed during instantiation, before any frame, and a
    // template "position" on a UI object gives way to its anchored position.
    canvasObject->setActive(false);
    // Bar's "position" of [5, 5, 0] must leave no trace in the rectangles below.
    SceneObject* root = instantiate(*templates().parse(R"({"name": "Root", "components": [{"type": "Canvas"}],
        "children": [{"name": "Bar", "position": [5, 5, 0], "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                                 "sizeDelta": [0, 100]}},
            {"type": "Image"}],
          "children": [{"name": "Icon", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
                                                 "anchoredPosition": [10, 0], "sizeDelta": [40, 40]}}]}]}]})",
                                                         "Root.json"));
    expectRect(root->find("Bar")->getComponent<RectTransform>()->screenRect(), {0, 1180}, {720, 100});
    // Bar spans y 1180 to 1280, so its left middle is (0, 1230). Icon's pivot is 10 to the right
    // of that, and half its height below gives 1210.
    expectRect(root->find("Bar/Icon")->getComponent<RectTransform>()->screenRect(), {10, 1210}, {40, 40});
    frames(1);
    // Checked again because the first frame must not shift what instantiation has already placed.
    expectRect(root->find("Bar/Icon")->getComponent<RectTransform>()->screenRect(), {10, 1210}, {40, 40});
}

TEST_F(RectLayout, AnimatedPropertiesMoveAndResize) {
    RectTransform& rt = element("Bar", nullptr, {0, 0}, {10, 10}, {0, 0}, {0, 0});
    // The value has four components whatever the property; these two-dimensional ones take the
    // first two.
    EXPECT_TRUE(rt.setAnimatedProperty("anchoredPosition", {5, 6, 0, 0}));
    EXPECT_TRUE(rt.setAnimatedProperty("sizeDelta", {30, 40, 0, 0}));
    // A name the rectangle does not know is answered with false.
    EXPECT_FALSE(rt.setAnimatedProperty("rotation", {}));
    expectRect(rt.screenRect(), {5, 6}, {30, 40});
}

} // namespace
} // namespace bt
