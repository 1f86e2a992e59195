/*
 * Caches the graphic's rectangle and maps animated property names onto its colour.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/RectTransform.h"

namespace bt {

RectTransform& Graphic::rectTransform() const {
    // A rectangle being destroyed counts as missing, so the cache is refilled before anyone gets
    // it.
    if (RectTransform* r = rect_.get(); r && !r->isBeingDestroyed()) return *r;
    RectTransform& r = rectTransformOf(object());
    rect_ = Ref<RectTransform>(&r);
    return r;
}

void Graphic::awake() { rectTransformOf(object()); }

bool Graphic::setAnimatedProperty(std::string_view property, const Vec4& value) {
    // An unknown name returns false and changes nothing.
    if (property == "color") color = Color(value.x, value.y, value.z, value.w);
    else if (property == "alpha") color.a = value.x;
    else return false;
    return true;
}

void Graphic::describe(Data& out) const {
    out["color"] = Data(Data::Array{Data(color.r), Data(color.g), Data(color.b), Data(color.a)});
}

} // namespace bt
