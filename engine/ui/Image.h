#pragma once
// An image: a sprite (by resource path) or, without one, a plain colour rectangle, tinted by
// the colour and its alpha, and shown partly by its fill amount.
//
// Fill: Horizontal (default) and Vertical cut the rectangle; fillOrigin 0 grows from the left /
// bottom, 1 from the right / top. Radial360 sweeps around the centre starting at fillOrigin
// 0 bottom, 1 right, 2 top, 3 left, clockwise unless fillClockwise is false.
#include <string>
#include <vector>

#include "engine/core/FieldReader.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Sprite.h"

namespace bt {

enum class FillMethod { Horizontal, Vertical, Radial360 };

// One corner of a triangle of an image's visible part: screen pixels and sprite coordinates
// (0,0 lower-left of the sprite, 1,1 upper-right).
struct ImageVertex {
    Vec2 position{0, 0};
    Vec2 uv{0, 0};
};

class Image : public Graphic {
public:
    // Designer fields: "sprite" (resource path), "fillAmount", "fillMethod", "fillOrigin",
    // "fillClockwise", plus "color" and "raycastTarget" of Graphic.
    AssetRef<Sprite> sprite;
    float fillAmount = 1.0f; // 0..1
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;

    // Loads and shows the sprite at a resource path; false (with a warning) when it is missing,
    // and the image keeps its old sprite. An empty path clears it.
    bool setSprite(const std::string& path);
    void setSprite(std::shared_ptr<Sprite> s, std::string path = {});
    void setFillAmount(float amount) { fillAmount = clamp01(amount); }
    // Sizes the rectangle to the sprite's pixels.
    void setNativeSize();

    // The visible part as triangles (three vertices each) on the screen, fill applied; empty
    // when nothing shows.
    std::vector<ImageVertex> fillGeometry() const;
    // The visible area's share of the whole rectangle (the clamped fill amount).
    float visibleFraction() const { return clamp01(fillAmount); }

    void describe(Data& out) const override;
};

} // namespace bt
