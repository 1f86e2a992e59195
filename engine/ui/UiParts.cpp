#include "engine/ui/UiParts.h"

#include <cstdint>

namespace bt {

namespace {

UiPartKind classify(const std::type_info& t) {
    if (t == typeid(RectTransform)) return UiPartKind::Rect;
    if (t == typeid(Canvas)) return UiPartKind::Canvas;
    if (t == typeid(GridLayoutGroup) || t == typeid(HorizontalLayoutGroup) || t == typeid(VerticalLayoutGroup))
        return UiPartKind::Group;
    return UiPartKind::None;
}

} // namespace

UiPartKind uiPartKind(const std::type_info& type) {
    // An open table by the type_info's address: a program has a few dozen component types. Two
    // type_infos of one type (which separately loaded libraries may have) are simply two entries;
    // a type_info lives as long as the program.
    struct Entry {
        const std::type_info* type;
        UiPartKind kind;
    };
    constexpr std::size_t kSize = 128;
    thread_local Entry table[kSize] = {};
    const std::size_t home = (reinterpret_cast<std::uintptr_t>(&type) >> 4) % kSize;
    for (std::size_t probe = 0; probe < kSize; ++probe) {
        Entry& e = table[(home + probe) % kSize];
        if (e.type == &type) return e.kind;
        if (!e.type) {
            e = {&type, classify(type)};
            return e.kind;
        }
    }
    return classify(type); // a full table still answers
}

} // namespace bt
