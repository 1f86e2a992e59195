/*
 * Gives UI tests a canvas to build on, short helpers for elements, images and input, and a
 * comparison for rectangles. Coordinates are screen points with y pointing up. Setters and
 * layout() work without a frame, while pushed events wait for one.
 */
#pragma once
// A headless engine with a 720 x 1280 canvas at its root, and helpers to build UI in code.
#include "engine/camera/CameraTypes.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/EngineFixture.h"

namespace bt::test {

class UiFixture : public EngineFixture {
protected:
    // The base has to run first, since it provides the scene. The types are registered before the
    // first canvas is made.
    void SetUp() override {
        EngineFixture::SetUp();
        registerCameraTypes();
        registerUiTypes();
        canvasObject = scene().createObject("UI");
        canvas = canvasObject->addComponent<Canvas>();
    }

    // A UI object with a rectangle: anchors at one point, pivot centred unless given.
    RectTransform& element(const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 size,
                           Vec2 anchored = {0, 0}, Vec2 pivot = {0.5f, 0.5f}) {
        // Without a parent the element goes on the canvas, not to the root of the scene.
        SceneObject* o = scene().createObject(name, parent ? parent : canvasObject);
        RectTransform& rt = rectTransformOf(*o);
        rt.setPivot(pivot);
        // With both anchors at one point the size delta is the element's whole size.
        rt.setAnchors(anchor, anchor);
        rt.setSizeDelta(size);
        rt.setAnchoredPosition(anchored);
        return rt;
    }
    Image& image(const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 size, Vec2 anchored = {0, 0}) {
        RectTransform& rt = element(name, parent, anchor, size, anchored);
        return *rt.object().addComponent<Image>();
    }

    void layout() { ui::updateLayout(); }
    // Only queues the event; a test must run a frame before it looks for the effect.
    void push(InputEvent::Type type, Vec2 at) {
        InputEvent e;
        e.type = type;
        e.position = at;
        engine->input().push(e);
    }

    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

// Takes the lower-left corner and the size, not two corners. A failure is reported at these lines,
// so callers that loop over cases add a trace to tell which one failed.
inline void expectRect(const Rect& r, Vec2 min, Vec2 size, float eps = 1e-3f) {
    EXPECT_NEAR(r.min.x, min.x, eps);
    EXPECT_NEAR(r.min.y, min.y, eps);
    EXPECT_NEAR(r.size.x, size.x, eps);
    EXPECT_NEAR(r.size.y, size.y, eps);
}

} // namespace bt::test
