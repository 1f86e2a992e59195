#include "engine/scene/Transform.h"

#include "engine/scene/SceneObject.h"

namespace bt {

namespace {
struct LastInverse {
    const Transform* of = nullptr;
    std::uint32_t version = 0;
    Mat4 matrix{1.0f};
};
thread_local LastInverse lastInverse;
} // namespace

Transform::~Transform() {
    if (lastInverse.of == this) lastInverse.of = nullptr;
    // Volatile: the store must land although the object ends here, for alive() to see it.
    *static_cast<volatile std::uint32_t*>(&stamp_) = 0;
}

// The last matrix inverted, kept while its placement stays (versions only ever grow).
static inline const Mat4& inverseOf(const Transform& t) {
    const std::uint32_t v = t.version();
    if (lastInverse.of != &t || lastInverse.version != v) {
        lastInverse.matrix = glm::inverse(t.localToWorld());
        lastInverse.of = &t;
        lastInverse.version = v;
    }
    return lastInverse.matrix;
}

Mat4 Transform::worldToLocal() const { return inverseOf(*this); }

void Transform::markReparented(std::uint32_t versionBefore) {
    ownVersion_ += versionBefore + 1;
    markWorldDirty(Stale);
}

// A move of an object is a move of everything below it (their turning and scaling columns are
// made of its own, which a move leaves alone); any other change makes everything below stale.
// Invariant: nothing below a transform is fresher than it (a world matrix is only ever worked out
// after its parent's), so the walk stops at the first one already as stale as this change. With
// every child Stale there is nothing below to mark: the walk is left out until a child's matrix
// is worked out again (refreshWorld) or a child is linked (SceneObject::linkParent).
void Transform::spreadStaleness(Staleness how) {
    setStaleness(how);
    if (stamp_ & kChildrenStale) return;
    bool allStale = true;
    for (std::size_t i = 0; i < owner_.childCount(); ++i) {
        Transform& child = *owner_.child(i)->transform_;
        child.markWorldDirty(how);
        allStale = allStale && child.staleness() == Stale;
    }
    if (allStale) stamp_ |= kChildrenStale;
}

void Transform::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    markDirty();
}

void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    markDirty();
}

const Mat4& Transform::refreshWorld() const {
    const Staleness how = staleness();
    if (how != Fresh && parent_) parent_->stamp_ &= ~kChildrenStale;
    if (how == Moved) {
        // Only the last column changes; the others are what they were.
        const Transform* par = parent();
        world_[3] = par ? lastColumn(par->localToWorld(), localPosition_) : Vec4(localPosition_, 1.0f);
        setStaleness(Fresh);
    } else if (how == Stale) {
        const Mat4 local = composeTrs(localPosition_, localRotation_, localScale_);
        const Transform* p = parent();
        world_ = p ? p->localToWorld() * local : local;
        setStaleness(Fresh);
    }
    return world_;
}

void Transform::setPosition(const Vec3& p) {
    const Transform* par = parent();
    setLocalPosition(par ? par->inverseTransformPoint(p) : p);
}

Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (const Transform* p = parent(); p; p = p->parent()) q = p->localRotation_ * q;
    return q;
}

void Transform::setRotation(const Quat& q) {
    const Transform* par = parent();
    setLocalRotation(par ? glm::inverse(par->rotation()) * q : q);
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* p = parent(); p; p = p->parent()) s *= p->localScale_;
    return s;
}

// setPosition(position() + step) through the parent's kept inverse: a crowd steps every fighter
// every frame and inverts its own matrix once for all of them (inverseOf).
void Transform::translate(const Vec3& offset, Space space) {
    const Vec3 step = space == Space::Self ? rotation() * offset : offset;
    const Transform* p = parent_;
    if (!p) {
        setLocalPosition(localPosition_ + step);
        return;
    }
    setLocalPosition(Vec3(inverseOf(*p) * Vec4(position() + step, 1)));
}

void Transform::rotate(const Vec3& degrees, Space space) {
    const Quat turn = quatFromEuler(degrees);
    if (space == Space::Self) setLocalRotation(localRotation_ * turn);
    else setRotation(turn * rotation());
}

void Transform::lookAt(const Vec3& worldPoint, const Vec3& worldUp) {
    const Vec3 dir = worldPoint - position();
    if (glm::length(dir) < 1e-6f) return;
    setRotation(quatLookRotation(dir, worldUp));
}

Vec3 Transform::transformPoint(const Vec3& local) const { return Vec3(localToWorld() * Vec4(local, 1)); }

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    return Vec3(inverseOf(*this) * Vec4(world, 1));
}

} // namespace bt
