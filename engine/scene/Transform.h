#pragma once
// The placement of a scene object: local position, rotation and scale relative to its parent,
// with world accessors. World matrices are cached and recomputed only after a change above.
#include <cstddef>
#include <cstdint>

#include "engine/core/Math.h"

namespace bt {

class SceneObject;

enum class Space { Self, World };

// The placement's own values and its dirty mark share the first cache line, so a pose written
// part by part touches one line per part; the cached world matrix has the next one.
//
// Transforms live in a store of their own (TransformStore.cpp), apart from their objects, in the
// order they were made: the parts of one figure lie side by side, and the figures of a crowd
// one after the other, so a pass over a crowd's poses walks memory in order.
class alignas(64) Transform final {
public:
    explicit Transform(SceneObject& owner);
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    // Tells this transform from any other made before or after it, also one made in its place
    // once it is gone; never 0.
    std::uint32_t serial() const { return stamp_ & kSerialBits; }
    // Whether the transform once at `t` with `serial` is still there. `t` may be gone: the store
    // keeps its memory for transforms only, so asking stays safe.
    static bool alive(const Transform* t, std::uint32_t serial) { return t && serial != 0 && t->serial() == serial; }

    SceneObject& object() const { return owner_; }
    // Asks for this transform's memory (its own values, then its world matrix) ahead of a pass
    // over many that will read or write it. A hint: nothing changes.
    void prefetch() const {
        __builtin_prefetch(this, 1);
        __builtin_prefetch(reinterpret_cast<const char*>(this) + 64);
    }
    Transform* parent() const { return parent_; }

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p) {
        localPosition_ = p;
        markMoved();
    }
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    // For a rotation normalized once and written to many (a pose shared by a crowd): `q` must
    // be what glm::normalize gives, as setLocalRotation would store it.
    void setNormalizedLocalRotation(const Quat& q) {
        localRotation_ = q;
        markDirty();
    }
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }

    Vec3 position() const {
        const Transform* p = parent_;
        if (!p) return localPosition_;
        // Worked out from the parent's matrix, bit for bit the last column of this one's (a
        // refresh after a move works it out so): a position asked of a moved object needs no new
        // matrix (often it moves again at once), and one asked of a crowd's fighters reads their
        // own values and the crowd's matrix, not each fighter's matrix on the next cache line.
        return Vec3(lastColumn(p->localToWorld(), localPosition_));
    }
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    // Moves by `offset`, measured along the object's own axes (Self) or the world's.
    void translate(const Vec3& offset, Space space = Space::Self);
    // Turns by Euler degrees about the object's own axes (Self) or the world's.
    void rotate(const Vec3& degrees, Space space = Space::Self);
    // Turns the forward axis towards a world point, keeping up as close to `worldUp` as it can.
    void lookAt(const Vec3& worldPoint, const Vec3& worldUp = kUp);

    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

    const Mat4& localToWorld() const { return dirty() ? refreshWorld() : world_; }
    // The inverse of localToWorld(). The last one asked is kept while this placement stays, so
    // a crowd moving its fighters one by one inverts its own matrix once, not once per fighter.
    Mat4 worldToLocal() const;

    // Changes whenever this object's world placement may have changed (its own or a parent's).
    // It is the sum of the own versions up the parent chain, so a move costs nothing per
    // descendant and only ever makes the sums below it grow.
    std::uint32_t version() const {
        std::uint32_t sum = 0;
        for (const Transform* t = this; t; t = t->parent_) sum += t->ownVersion_;
        return sum;
    }
    // This transform's own part of version(): version() is this plus the parent's version().
    std::uint32_t ownVersion() const { return ownVersion_; }

private:
    friend class SceneObject;
    friend class Scene;
    friend class TemplateInstantiator;
    // How much of the world matrix wants working out again: nothing, only its last column (the
    // object or one above it was only moved: the turning and scaling columns stay bit for bit),
    // or all of it.
    enum Staleness : std::uint32_t { Fresh = 0, Moved = 0x40000000u, Stale = 0x80000000u };
    void markDirty() {
        ++ownVersion_;
        markWorldDirty(Stale);
    }
    void markMoved() {
        ++ownVersion_;
        markWorldDirty(Moved);
    }
    // After a change of parent: the new sum of versions must exceed every sum seen before.
    void markReparented(std::uint32_t versionBefore);
    void markWorldDirty(Staleness how) {
        if (staleness() < how) spreadStaleness(how);
    }
    void spreadStaleness(Staleness how);
    // A child was linked below this transform: it may be fresher than Stale.
    void childLinked() { stamp_ &= ~kChildrenStale; }
    const Mat4& refreshWorld() const;
    // The last column of parentWorld * composeTrs(local), worked out as the product does (composeTrs
    // puts (position, 1) there): the world point of a local position.
    [[gnu::always_inline]] static Vec4 lastColumn(const Mat4& parentWorld, const Vec3& local) {
        return parentWorld[0] * local.x + parentWorld[1] * local.y + parentWorld[2] * local.z + parentWorld[3] * 1.0f;
    }

    SceneObject& owner_;
    Transform* parent_ = nullptr; // the parent object's, kept by SceneObject
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    std::uint32_t ownVersion_ = 0;
    // The serial; in the top two bits the staleness of the world matrix; below them whether
    // every child is known to be Stale, so that a change here has nothing to spread (a crowd
    // that is not drawn moves its fighters every frame, and their parts stay stale). With the
    // values above they fill the first cache line exactly.
    static constexpr std::uint32_t kSerialBits = 0x1fffffffu;
    static constexpr std::uint32_t kStalenessBits = 0xc0000000u;
    static constexpr std::uint32_t kChildrenStale = 0x20000000u;
    mutable std::uint32_t stamp_;
    Staleness staleness() const { return static_cast<Staleness>(stamp_ & kStalenessBits); }
    bool dirty() const { return (stamp_ & kStalenessBits) != 0; }
    void setStaleness(Staleness how) const { stamp_ = (stamp_ & ~kStalenessBits) | how; }
    mutable Mat4 world_{1.0f};
};

} // namespace bt
