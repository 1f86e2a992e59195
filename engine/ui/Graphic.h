#pragma once
// What images and labels share: a colour with alpha, whether the element catches the pointer,
// and its rectangle. A graphic draws (and is hit) when its object is active and it is enabled.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Data.h"
#include "engine/scene/Behaviour.h"

namespace bt {

class RectTransform;

class Graphic : public Behaviour {
public:
    // Designer fields: "color" (with alpha), "raycastTarget".
    Color color = Color::white();
    bool raycastTarget = true;

    void setColor(const Color& c) { color = c; }
    float alpha() const { return color.a; }
    void setAlpha(float a) { color.a = a; }

    RectTransform& rectTransform() const;

    // "color" (r, g, b, a) and "alpha" (x) for clip animation and fades.
    bool setAnimatedProperty(std::string_view property, const Vec4& value) override;
    void describe(Data& out) const override;
    void awake() override;

protected:
    Graphic() = default;

private:
    mutable Ref<RectTransform> rect_; // found once; found again if it was removed
};

} // namespace bt
