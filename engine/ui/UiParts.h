#pragma once
// The UI components of one object, found in one pass over its components by exact type (the
// layout walk asks this of every object every frame, and dynamic casts would dominate it).
#include <cstddef>
#include <cstdint>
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

enum class UiPartKind : unsigned char { None, Rect, Canvas, Group };

// Which of the parts a component of this exact type is. Comparing type_infos compares their
// names, by string when they differ; the answer is kept per type_info, so each is named once.
// The layout asks this of every component under a canvas every frame: a type seen before is
// answered here, from a small table by the type_info's address (a program has a few dozen
// component types; two type_infos of one type, which separately loaded libraries may have, are
// simply two entries; a type_info lives as long as the program).
struct UiPartCache {
    static constexpr std::size_t kSize = 128;
    struct Entry {
        const std::type_info* type = nullptr;
        UiPartKind kind = UiPartKind::None;
    };
    static std::size_t home(const std::type_info& type) {
        return (reinterpret_cast<std::uintptr_t>(&type) >> 4) % kSize;
    }
    static Entry* table() {
        thread_local Entry entries[kSize] = {};
        return entries;
    }
};
UiPartKind uiPartKindSeenFirst(const std::type_info& type);
inline UiPartKind uiPartKind(const std::type_info& type) {
    const UiPartCache::Entry& e = UiPartCache::table()[UiPartCache::home(type)];
    return e.type == &type ? e.kind : uiPartKindSeenFirst(type);
}

inline UiParts uiPartsOf(const SceneObject& o) {
    UiParts p;
    for (const auto& c : o.components()) {
        Component& component = *c; // typeid of a reference: clang warns when the operand is a call
        switch (uiPartKind(typeid(component))) {
        case UiPartKind::None: break;
        case UiPartKind::Rect:
            if (!p.rect) p.rect = static_cast<RectTransform*>(&component);
            break;
        case UiPartKind::Canvas:
            if (!p.canvas) p.canvas = static_cast<Canvas*>(&component);
            break;
        case UiPartKind::Group:
            if (!p.group) p.group = static_cast<LayoutGroup*>(&component);
            break;
        }
    }
    return p;
}

} // namespace bt
