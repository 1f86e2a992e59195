#pragma once
// The UI root: a screen-space canvas over the 3D view.
//
// Panels are authored for a reference resolution (720 x 1280, portrait). The canvas scales its
// units to screen pixels so the layout holds on any window: with ScaleWithScreenSize the factor
// blends the width ratio (matchWidthOrHeight = 0) and the height ratio (1) geometrically;
// ConstantPixelSize uses scaleFactor as it is. The canvas object's transform is kept at the
// screen centre; UI transforms below it are in screen pixels (rectangles are in canvas units,
// times the scale), so a UI object's world position is its screen point in pixels (origin
// bottom-left, y up). Keep canvases at the root, unscaled.
//
// Layout runs over the whole tree at the start of each frame's input phase and whenever
// updateLayout() is called (the renderer calls it before drawing); it picks up new and removed
// children, changed fields, moved transforms and a changed screen size.
#include "engine/core/Math.h"
#include "engine/core/Data.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Rect.h"

namespace bt {

class RectTransform;

// The design canvas every panel is laid out for (and the default reference resolution).
inline constexpr float kDesignCanvasWidth = 720;
inline constexpr float kDesignCanvasHeight = 1280;

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Behaviour {
public:
    // Designer fields: "referenceResolution", "scaleMode", "matchWidthOrHeight", "scaleFactor",
    // "sortOrder".
    Vec2 referenceResolution{kDesignCanvasWidth, kDesignCanvasHeight};
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    float matchWidthOrHeight = 0.0f; // 0 = match width, 1 = match height
    float scaleFactor = 1.0f;        // ConstantPixelSize only
    int sortOrder = 0;               // canvases draw in ascending order; ties in scene order

    // Screen pixels per canvas unit, for the engine's current screen size.
    float effectiveScale() const;
    // The canvas's own size in canvas units (screen size / effectiveScale()).
    Vec2 size() const;

    // Lays out every UI object under this canvas now.
    void updateLayout();
    // Lays out what is below `object` (an object under this canvas), from its current rectangle.
    void layoutBelow(SceneObject& object);

    RectTransform& rectTransform() const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void describe(Data& out) const override;
};

namespace ui {
// Lays out every enabled canvas of the running engine.
void updateLayout();
} // namespace ui

} // namespace bt
