#pragma once
// The UI components of one object, found in one pass over its components by exact type (the
// layout walk asks this of every object every frame, and dynamic casts would dominate it).
#include <typeinfo>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace bt {

struct UiParts {
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;
    LayoutGroup* group = nullptr;
};

inline UiParts uiPartsOf(const SceneObject& o) {
    UiParts p;
    for (const auto& c : o.components()) {
        const Component& component = *c; // typeid of a reference: clang warns when the operand is a call
        const std::type_info& t = typeid(component);
        if (t == typeid(RectTransform)) {
            if (!p.rect) p.rect = static_cast<RectTransform*>(c.get());
        } else if (t == typeid(Canvas)) {
            if (!p.canvas) p.canvas = static_cast<Canvas*>(c.get());
        } else if (t == typeid(GridLayoutGroup) || t == typeid(HorizontalLayoutGroup) || t == typeid(VerticalLayoutGroup)) {
            if (!p.group) p.group = static_cast<LayoutGroup*>(c.get());
        }
    }
    return p;
}

} // namespace bt
