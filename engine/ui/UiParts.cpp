#include "engine/ui/UiParts.h"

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

// The table's slot for `type` was another's or empty: probe on from it.
UiPartKind uiPartKindSeenFirst(const std::type_info& type) {
    UiPartCache::Entry* table = UiPartCache::table();
    const std::size_t home = UiPartCache::home(type);
    for (std::size_t probe = 0; probe < UiPartCache::kSize; ++probe) {
        UiPartCache::Entry& e = table[(home + probe) % UiPartCache::kSize];
        if (e.type == &type) return e.kind;
        if (!e.type) {
            e = {&type, classify(type)};
            return e.kind;
        }
    }
    return classify(type); // a full table still answers
}

} // namespace bt
