/*
 * Follows pointer input from the queue to the behaviour that receives it. Tests queue events with
 * push, a frame lets the UI system handle them, and probe components on two overlapping images
 * record what they are told. A press goes to the topmost graphic at its point, then up the parents
 * to a handler that takes it, which keeps it until the release. The last two tests look instead at
 * the order in which graphics and canvases are listed.
 */
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/ui/UiFixture.h"

namespace bt {
namespace {

// Records its calls in order, so that comparing the whole list also catches a missing, repeated or
// misplaced one.
struct PointerProbe : Behaviour {
    // Cleared to make the probe decline, which sends the press on to another handler.
    bool handles = true;
    std::vector<std::string> calls;
    std::vector<Vec2> deltas;
    // Written by down and by drag, not by up, so after a drag it holds the press point that the
    // drag event carried.
    Vec2 lastPressPosition{-1, -1};
    bool handlesPointer() const override { return handles; }
    void onPointerDown(const PointerEvent& e) override {
        calls.push_back("down");
        lastPressPosition = e.pressPosition;
    }
    void onPointerDrag(const PointerEvent& e) override {
        calls.push_back("drag");
        deltas.push_back(e.delta);
        lastPressPosition = e.pressPosition;
    }
    void onPointerUp(const PointerEvent& e) override { calls.push_back("up"); }
};

class PointerRouting : public test::UiFixture {
protected:
    // Two overlapping images, each with its own handler; Front is the later sibling.
    void SetUp() override {
        // The base comes first because image() needs its scene and canvas. On the 720 x 1280
        // canvas Back then covers x 160 to 560 and y 440 to 840, Front x 310 to 410 and y 590 to
        // 690.
        UiFixture::SetUp();
        back = &image("Back", nullptr, {0.5f, 0.5f}, {400, 400});
        front = &image("Front", nullptr, {0.5f, 0.5f}, {100, 100});
        backProbe = back->object().addComponent<PointerProbe>();
        frontProbe = front->object().addComponent<PointerProbe>();
    }
    // Both events are queued before the one frame, so press and release are handled within it, in
    // that order.
    void tap(Vec2 at) {
        push(InputEvent::Type::Down, at);
        push(InputEvent::Type::Up, at);
        frames(1);
    }
    Image* back = nullptr;
    Image* front = nullptr;
    PointerProbe* backProbe = nullptr;
    PointerProbe* frontProbe = nullptr;
};

TEST_F(PointerRouting, TopmostRaycastTargetWinsThePress) {
    // Inside both images, so the stacking alone decides who gets the press.
    const Vec2 centre{360, 640};
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool frontWins;
    };
    const Case cases[] = {
        {"the later sibling is on top", [] {}, true},
        {"a graphic that is no raycast target lets the press through", [this] { front->raycastTarget = false; },
         false},
        {"a transparent image still catches it", [this] { front->setAlpha(0); }, true},
        {"moving it first puts it below", [this] { front->object().setAsFirstSibling(); }, false},
        {"a hidden object catches nothing", [this] { front->object().setActive(false); }, false},
        {"a disabled image catches nothing", [this] { front->setEnabled(false); }, false},
        {"a canvas of higher sort order is above, wherever it is in the scene",
         [this] {
             // Front and Overlay are both moved first, so by scene order Back would be on top. The
             // sort order has to outweigh that for Front to win.
             front->object().setAsFirstSibling();
             SceneObject* overlay = scene().createObject("Overlay");
             overlay->setAsFirstSibling();
             overlay->addComponent<Canvas>()->sortOrder = 1;
             front->object().setParent(overlay, false);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each arrangement alters the scene, so each case gets a new one. The lambdas capture this
        // and read front when called, which gives them the image made by the latest SetUp.
        TearDown();
        SetUp();
        c.arrange();
        tap(centre);
        PointerProbe* winner = c.frontWins ? frontProbe : backProbe;
        PointerProbe* loser = c.frontWins ? backProbe : frontProbe;
        EXPECT_EQ(winner->calls, (std::vector<std::string>{"down", "up"}));
        EXPECT_TRUE(loser->calls.empty());
    }
}

TEST_F(PointerRouting, PressOutsideEveryTargetGoesNowhere) {
    // Left of and below Back, whose lower-left corner is at (160, 440).
    tap({10, 10});
    EXPECT_TRUE(backProbe->calls.empty());
    EXPECT_TRUE(frontProbe->calls.empty());
}

TEST_F(PointerRouting, PressBubblesUpToTheNearestHandler) {
    // Front's handler declines; the label inside it has none: the press reaches Back's parent.
    SceneObject* panel = scene().createObject("Panel", canvasObject);
    // The panel has no graphic of its own, so a press can reach it only from an object inside it.
    rectTransformOf(*panel).setStretchFull();
    auto* panelProbe = panel->addComponent<PointerProbe>();
    back->object().setParent(panel, false);
    // Removes the handler alone: Back keeps its image and its place in the parent chain. backProbe
    // must not be used after this.
    scene().destroy(backProbe);
    frontProbe->handles = false;
    front->object().setParent(&back->object(), false);
    SceneObject* label = scene().createObject("Label", &front->object());
    rectTransformOf(*label).setSizeDelta({50, 50});
    // The text must be a raycast target for the press to start at the deepest object. From there
    // it climbs past Front, whose probe declines, and Back, which has none left, to the panel.
    label->addComponent<Text>()->raycastTarget = true;
    frames(1);

    tap({360, 640});
    EXPECT_EQ(panelProbe->calls, (std::vector<std::string>{"down", "up"}));
    EXPECT_TRUE(frontProbe->calls.empty());

    // A disabled handler is passed over too.
    panelProbe->setEnabled(false);
    // Front now has two probes, the old one still declining. The new one gets the press, so a
    // declining handler does not speak for its whole object.
    auto* frontHandler = front->object().addComponent<PointerProbe>();
    tap({360, 640});
    EXPECT_EQ(frontHandler->calls, (std::vector<std::string>{"down", "up"}));
}

TEST_F(PointerRouting, HandlerGetsDragDeltasSinceThePreviousDragAndTheRelease) {
    push(InputEvent::Type::Move, {300, 300}); // no press yet: nothing
    frames(1);
    push(InputEvent::Type::Down, {350, 630});
    frames(1);
    push(InputEvent::Type::Move, {360, 630});
    push(InputEvent::Type::Move, {360, 630}); // no movement, no drag
    frames(1);
    // y 700 is above Front's top edge at 690 but still over Back, which must hear nothing. The
    // delta counts from the previous drag: (340 - 360, 700 - 630) = (-20, 70).
    push(InputEvent::Type::Move, {340, 700}); // outside the image: the press still holds
    frames(1);
    push(InputEvent::Type::Up, {340, 710}); // moved before the release: one last drag
    frames(1);
    push(InputEvent::Type::Move, {100, 100}); // released: nothing
    frames(1);

    EXPECT_EQ(frontProbe->calls, (std::vector<std::string>{"down", "drag", "drag", "drag", "up"}));
    EXPECT_EQ(frontProbe->deltas, (std::vector<Vec2>{{10, 0}, {-20, 70}, {0, 10}}));
    // Drags store this too, so it shows that the press point stays put while the pointer moves.
    EXPECT_EQ(frontProbe->lastPressPosition, Vec2(350, 630));
    EXPECT_TRUE(backProbe->calls.empty());
}

TEST_F(PointerRouting, SecondPressWithoutReleaseReleasesTheFirst) {
    push(InputEvent::Type::Down, {360, 640});
    // With Front still pressed, this first sends it an up and then starts a press on Back. The
    // single release that follows belongs to Back.
    push(InputEvent::Type::Down, {200, 500}); // on Back only
    push(InputEvent::Type::Up, {200, 500});
    frames(1);
    EXPECT_EQ(frontProbe->calls, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(backProbe->calls, (std::vector<std::string>{"down", "up"}));
}

TEST_F(PointerRouting, HandlerDestroyedDuringThePressIsSkipped) {
    push(InputEvent::Type::Down, {360, 640});
    frames(1);
    // The frame after this carries out the destruction before the pointer moves again. frontProbe
    // is gone with its object, so only Back's probe is checked below.
    scene().destroy(&front->object());
    frames(1);
    push(InputEvent::Type::Move, {370, 640});
    push(InputEvent::Type::Up, {370, 640});
    frames(1);
    EXPECT_TRUE(backProbe->calls.empty());
    EXPECT_EQ(ui::system().pressedObject(), nullptr);
}

TEST_F(PointerRouting, DrawListIsSiblingOrderWithoutTransparentGraphics) {
    auto* label = front->object().addComponent<Text>();
    SceneObject* over = scene().createObject("Over", &back->object());
    auto* overImage = over->addComponent<Image>();
    back->setAlpha(0);
    layout();
    // Depth first: Back, its child, then Front with its two graphics in the order they were added.
    // Back remains listed at alpha 0, in keeping with a transparent image still catching presses;
    // the draw list leaves it out.
    EXPECT_EQ(ui::system().graphics(), (std::vector<Graphic*>{back, overImage, front, label}));
    EXPECT_EQ(ui::drawList(), (std::vector<Graphic*>{overImage, front, label}));
}

// Canvases are drawn and hit by sort order, those of one order in scene order (depth first),
// wherever they were made from.
TEST_F(PointerRouting, CanvasesGoBySortOrderThenSceneOrder) {
    auto canvasAt = [this](const char* name, SceneObject* parent, int sortOrder) {
        SceneObject* o = scene().createObject(name, parent);
        Canvas* c = o->addComponent<Canvas>();
        c->sortOrder = sortOrder;
        return c;
    };
    SceneObject* holder = scene().createObject("Holder");
    holder->setAsFirstSibling();
    Canvas* late = canvasAt("Late", nullptr, 2);
    Canvas* nested = canvasAt("Nested", holder, 0); // made later, but first in the scene
    Canvas* early = canvasAt("Early", nullptr, 2);
    early->object().setAsFirstSibling();
    Canvas* low = canvasAt("Low", nullptr, -1);
    std::vector<Canvas*> order;
    // The fixture's own canvas is in the list too and is left out of the comparison.
    for (Canvas* c : ui::system().canvases())
        if (c != canvas) order.push_back(c);
    // Low comes first by its -1 although made last. Early stands before Holder in the scene, yet
    // its order 2 puts it after Nested; between the two of order 2, scene order puts Early before
    // Late.
    EXPECT_EQ(order, (std::vector<Canvas*>{low, nested, early, late}));
}

} // namespace
} // namespace bt
