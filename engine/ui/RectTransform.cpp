/*
 * Converts anchors, pivot, anchored position and size delta into a pivot-relative rectangle and a
 * transform position in pixels, and takes positions set on the transform back into the fields. The
 * setters keep one order: adopt an outside move, change the field, apply the layout. Changing the
 * field first would convert the move with the wrong anchors or pivot, and applying without
 * adopting would overwrite it. place() and adoptMovedTransform() share writtenLocal_, which tells
 * an outside move from the component's own write.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UiParts.h"

namespace bt {

namespace {

Vec2 xy(const Vec3& v) { return {v.x, v.y}; }

// The point of the parent's rectangle the anchors and pivot name.
struct AnchorFrame {
    Vec2 min;  // lower-left anchor point
    Vec2 span; // from the lower-left to the upper-right anchor point
};

// For a parent from (-100, -50) sized 200 x 100, anchors both at (0, 1) give the point (-100, 50)
// with no span; anchors (0, 0) and (1, 1) give a span of 200 x 100.
AnchorFrame anchorFrame(const Rect& parent, const Vec2& anchorMin, const Vec2& anchorMax) {
    const Vec2 lo = parent.min + anchorMin * parent.size;
    const Vec2 hi = parent.min + anchorMax * parent.size;
    return {lo, hi - lo};
}

} // namespace

void RectTransform::awake() {
    // Until this is set adoptMovedTransform() does nothing, so a setter called earlier does not
    // take the template's position for a move.
    awoken_ = true;
    if (uiPartsOf(object()).canvas) return;
    // Placed at once from the fields (a template's own "position" gives way to them).
    place(parentRect(), scaleAbove());
}

void RectTransform::setAnchorMin(const Vec2& v) {
    takeMovedTransform();
    anchorMin_ = v;
    applyLayout();
}
void RectTransform::setAnchorMax(const Vec2& v) {
    takeMovedTransform();
    anchorMax_ = v;
    applyLayout();
}
void RectTransform::setAnchors(const Vec2& min, const Vec2& max) {
    takeMovedTransform();
    anchorMin_ = min;
    anchorMax_ = max;
    applyLayout();
}
void RectTransform::setPivot(const Vec2& v) {
    takeMovedTransform();
    pivot_ = v;
    applyLayout();
}
void RectTransform::setAnchoredPosition(const Vec2& v) {
    takeMovedTransform();
    anchoredPosition_ = v;
    applyLayout();
}
void RectTransform::setSizeDelta(const Vec2& v) {
    takeMovedTransform();
    sizeDelta_ = v;
    applyLayout();
}

void RectTransform::setStretchFull() {
    takeMovedTransform();
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    pivot_ = {0.5f, 0.5f};
    anchoredPosition_ = {0, 0};
    sizeDelta_ = {0, 0};
    applyLayout();
}

void RectTransform::setSizeWithCurrentAnchors(RectAxis axis, float size) {
    takeMovedTransform();
    const AnchorFrame f = anchorFrame(parentRect(), anchorMin_, anchorMax_);
    const int i = axis == RectAxis::Horizontal ? 0 : 1;
    // The span already supplies part of the size: in a parent 200 wide with anchors at 0 and 1, a
    // width of 150 needs a sizeDelta of -50.
    sizeDelta_[i] = size - f.span[i];
    applyLayout();
}

void RectTransform::setSize(const Vec2& size) {
    takeMovedTransform();
    const AnchorFrame f = anchorFrame(parentRect(), anchorMin_, anchorMax_);
    sizeDelta_ = size - f.span;
    applyLayout();
}

// Reads the parent's stored rect_, so the parent has to be placed before its children. With the
// empty rectangle the anchors have no effect and positions count from the parent's origin.
Rect RectTransform::parentRect() const {
    const SceneObject* parent = object().parent();
    if (!parent) return {};
    if (const RectTransform* p = uiPartsOf(*parent).rect) return p->rect_;
    return {};
}

void RectTransform::takeMovedTransform() {
    if (uiPartsOf(object()).canvas) return;
    // A group places its children: a move from outside does not count there.
    const SceneObject* parent = object().parent();
    const LayoutGroup* group = parent ? uiPartsOf(*parent).group : nullptr;
    // A disabled or inactive group does not place its children, so there an outside move is kept.
    if (group && group->isActiveAndEnabled()) return;
    adoptMovedTransform(parentRect(), scaleAbove());
}

float RectTransform::scaleAbove() const {
    const Canvas* c = canvas();
    return c ? c->effectiveScale() : 1.0f;
}

void RectTransform::adoptMovedTransform(const Rect& parentRect, float scale) {
    const Vec3& local = transform().localPosition();
    if (!awoken_) return;
    // An exact comparison works because writtenLocal_ holds the very value that was written. Depth
    // is left out: place() keeps whatever z the transform has.
    if (local.x == writtenLocal_.x && local.y == writtenLocal_.y) return;
    const AnchorFrame f = anchorFrame(parentRect, anchorMin_, anchorMax_);
    // The inverse of place(): at scale 2 with the anchor point at 10, a local x of 60 gives 60 / 2
    // - 10 = 20, and place() turns that back into (10 + 20) * 2 = 60.
    anchoredPosition_ = xy(local) / scale - (f.min + f.span * pivot_);
    writtenLocal_ = local;
}

void RectTransform::place(const Rect& parentRect, float scale) {
    const AnchorFrame f = anchorFrame(parentRect, anchorMin_, anchorMax_);
    const Vec2 size = f.span + sizeDelta_;
    // The origin is the pivot: a 100 x 40 element with pivot (0.5, 0) spans x from -50 to 50 and y
    // from 0 to 40.
    rect_ = {-pivot_ * size, size};
    scale_ = scale;
    const Vec2 at = (f.min + f.span * pivot_ + anchoredPosition_) * scale;
    const Vec3 local(at.x, at.y, transform().localPosition().z);
    if (local != transform().localPosition()) transform().setLocalPosition(local);
    writtenLocal_ = local;
}

void RectTransform::applyLayout() {
    // The canvas's own rectangle follows the screen, not its fields.
    if (Canvas* own = uiPartsOf(object()).canvas) {
        own->updateLayout();
        return;
    }
    Canvas* c = canvas();
    // Goes before the descendants, which measure themselves against this object's new rect_.
    place(parentRect(), c ? c->effectiveScale() : 1.0f);
    // Descendants (and layout groups) follow the new rectangle.
    if (c) c->layoutBelow(object());
}

Canvas* RectTransform::canvas() const {
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (Canvas* c = uiPartsOf(*o).canvas) return c;
    return nullptr;
}

// A rotated element gets a box larger than itself: a 100 x 100 square turned by 45 degrees has
// bounds of about 141 x 141.
Rect RectTransform::screenRect() const {
    const auto corners = screenCorners();
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return {lo, hi - lo};
}

std::array<Vec2, 4> RectTransform::screenCorners() const {
    const Mat4& m = transform().localToWorld();
    // The rectangle is in canvas units but the transform works in pixels, so the canvas scale is
    // applied before the matrix.
    const Vec2 lo = rect_.min * scale_, hi = rect_.max() * scale_;
    auto at = [&](float x, float y) { return xy(Vec3(m * Vec4(x, y, 0, 1))); };
    return {at(lo.x, lo.y), at(lo.x, hi.y), at(hi.x, hi.y), at(hi.x, lo.y)};
}

// The absolute value keeps the scale positive for an element flipped vertically.
float RectTransform::screenScale() const { return scale_ * std::abs(transform().lossyScale().y); }

Vec2 RectTransform::screenPointAt(const Vec2& fraction) const {
    const Vec2 local = (rect_.min + fraction * rect_.size) * scale_;
    return xy(Vec3(transform().localToWorld() * Vec4(local.x, local.y, 0, 1)));
}

// Goes through the setters, so each animated value is laid out at once. Only x and y are used, and
// an unknown name changes nothing.
bool RectTransform::setAnimatedProperty(std::string_view property, const Vec4& value) {
    if (property == "anchoredPosition") setAnchoredPosition({value.x, value.y});
    else if (property == "sizeDelta") setSizeDelta({value.x, value.y});
    else if (property == "anchorMin") setAnchorMin({value.x, value.y});
    else if (property == "anchorMax") setAnchorMax({value.x, value.y});
    else if (property == "pivot") setPivot({value.x, value.y});
    else return false;
    return true;
}

void RectTransform::describe(Data& out) const {
    const Rect r = screenRect();
    out["screenRect"] = Data(Data::Array{Data(r.min.x), Data(r.min.y), Data(r.size.x), Data(r.size.y)});
}

RectTransform& rectTransformOf(SceneObject& object) {
    if (RectTransform* r = uiPartsOf(object).rect) return *r;
    return *object.addComponent<RectTransform>();
}

} // namespace bt
