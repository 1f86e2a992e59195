#pragma once
// The rectangle of a UI object inside its parent's rectangle.
//
// Units are canvas units (reference pixels): the canvas scales them to screen pixels. The
// anchors are fractions of the parent's rectangle (0,0 lower-left, 1,1 upper-right); with both
// anchors at one point the size is sizeDelta, with anchors apart the rectangle stretches with the
// parent and sizeDelta is added to the stretched span. The pivot (fractions of the object's own
// rectangle) is the point that sits at anchoredPosition from the anchor point, the point
// rotation and scale turn around, and the object's transform position.
//
// The transform is kept in step with these fields, in screen pixels: the local position is the
// pivot's offset from the parent's pivot (canvas units times the canvas scale), so a UI object's
// world position is its screen point in pixels, and re-parenting that keeps the world placement
// keeps it on the screen. Setters apply at once (this object and its descendants). The other
// way round works too: setting the transform's position (a tween, code placing a label on a 3D
// object's screen point) moves the element, and the canvas turns the new place into
// anchoredPosition at its next layout. A transform scale on a UI object scales it on the screen
// around its pivot, children included.
//
// A template's "position" of an object with a RectTransform is not used: anchoredPosition
// places it.
#include <array>

#include "engine/core/Math.h"
#include "engine/core/Data.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Rect.h"

namespace bt {

class Canvas;

enum class RectAxis { Horizontal, Vertical };

class RectTransform : public Behaviour {
public:
    // Designer fields: "anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta".
    const Vec2& anchorMin() const { return anchorMin_; }
    const Vec2& anchorMax() const { return anchorMax_; }
    const Vec2& pivot() const { return pivot_; }
    const Vec2& anchoredPosition() const { return anchoredPosition_; }
    const Vec2& sizeDelta() const { return sizeDelta_; }
    void setAnchorMin(const Vec2& v);
    void setAnchorMax(const Vec2& v);
    void setAnchors(const Vec2& min, const Vec2& max);
    void setPivot(const Vec2& v);
    void setAnchoredPosition(const Vec2& v);
    void setSizeDelta(const Vec2& v);
    // Stretches to fill the parent (anchors 0..1, no offsets, centred pivot).
    void setStretchFull();

    // The rectangle's size in canvas units, and sets it relative to the current anchors
    // (sizeDelta becomes size minus the anchors' span of the parent).
    Vec2 size() const { return rect_.size; }
    void setSizeWithCurrentAnchors(RectAxis axis, float size);
    void setSize(const Vec2& size);

    // The rectangle in canvas units, relative to the pivot: min = -pivot * size.
    const Rect& rect() const { return rect_; }
    // Screen pixels per canvas unit where this element was last placed (1 outside a canvas);
    // see screenScale() for sizing text.
    float canvasScale() const { return scale_; }
    // Screen pixels per canvas unit as drawn: the canvas scale times the transform's own (vertical)
    // scale, so scaled elements (a popping coin) draw their text larger too. Font sizes are in
    // canvas units: a label's pixel size is fontSize * screenScale().
    float screenScale() const;
    // The screen point at a fraction of the rectangle (0,0 lower-left, 1,1 upper-right).
    Vec2 screenPointAt(const Vec2& fraction) const;
    // The rectangle on the screen in pixels (the bounds of the four corners), for the renderer,
    // hit testing and the scene dump.
    Rect screenRect() const;
    // The corners on the screen in pixels: lower-left, upper-left, upper-right, lower-right.
    std::array<Vec2, 4> screenCorners() const;
    bool containsScreenPoint(const Vec2& point) const { return screenRect().contains(point); }

    // The nearest canvas up the hierarchy (this object's own included), or null.
    Canvas* canvas() const;

    // Recomputes this object's placement and its descendants' from the fields now (the canvas
    // does this for everything at each layout; setters call it for their own subtree).
    void applyLayout();

    bool setAnimatedProperty(std::string_view property, const Vec4& value) override;
    // The dump shows the screen rectangle.
    void describe(Data& out) const override;
    void awake() override;

private:
    friend void registerUiTypes();
    friend class Canvas;
    friend class LayoutGroup;
    friend class CanvasLayout;

    // The parent's rectangle relative to its pivot, in the parent's units (zero at its origin
    // for a parent that is no UI object).
    Rect parentRect() const;
    // Computes rect_ and writes the local position from the fields.
    void place(const Rect& parentRect, float scale);
    // Takes a position set on the transform from outside into anchoredPosition.
    void adoptMovedTransform(const Rect& parentRect, float scale);
    // Setters first keep a move made on the transform since the last layout.
    void takeMovedTransform();
    // The scale of the canvas above, 1 when there is none.
    float scaleAbove() const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{0, 0};
    Vec2 sizeDelta_{100, 100};

    Rect rect_{{-50, -50}, {100, 100}};
    float scale_ = 1;
    Vec3 writtenLocal_{0, 0, 0}; // the local position this component last wrote (or found at awake)
    bool awoken_ = false;        // before awake the transform still holds the template's placement
};

// The RectTransform of a UI object, added when it has none (objects made in code).
RectTransform& rectTransformOf(SceneObject& object);

} // namespace bt
