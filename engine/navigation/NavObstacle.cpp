/*
 * Decides when an obstacle's footprint is cut out of the navigation mesh, and holds at most one
 * cut at a time through carveId_. The setters only store a value and raise shapeChanged_; the mesh
 * is touched later, when stepCarve compares the current pose with the one that was cut or waited
 * on. A stationary-only obstacle goes from anchored, through a wait, to cut, and back to anchored
 * once it moves too far.
 */
#include "engine/navigation/NavObstacle.h"

#include <cmath>

#include "engine/core/Data.h"
#include "engine/navigation/NavWorld.h"
#include "engine/navigation/detour/NavTiledMesh.h"
#include "engine/scene/SceneObject.h"

namespace bt {

namespace {
constexpr float kTurnThreshold = 0.0175f; // radians (1 degree) a box may turn before it re-cuts
constexpr float kPi = 3.14159265358979f;
} // namespace

void NavObstacle::setShape(NavObstacleShape shape) {
    if (shape_ == shape) return;
    shape_ = shape;
    shapeChanged();
}
void NavObstacle::setCenter(const Vec3& center) {
    if (center_ == center) return;
    center_ = center;
    shapeChanged();
}
void NavObstacle::setRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    shapeChanged();
}
void NavObstacle::setHeight(float height) {
    if (height_ == height) return;
    height_ = height;
    shapeChanged();
}
void NavObstacle::setSize(const Vec3& size) {
    if (size_ == size) return;
    size_ = size;
    shapeChanged();
}

void NavObstacle::onEnable() {
    world_ = &Engine::current().service<NavWorld>();
    hasAnchor_ = false;
    stillTime_ = 0;
    world_->attach(*this);
}

void NavObstacle::onDisable() {
    if (world_) world_->detach(*this);
    world_ = nullptr;
}

NavObstacle::Pose NavObstacle::currentPose() const {
    Pose p;
    p.position = transform().transformPoint(center_);
    const Vec3 f = transform().forward();
    p.yaw = std::atan2(f.x, f.z);
    return p;
}

// Yaw counts only for a box, since a turned cylinder leaves the same footprint.
bool NavObstacle::movedFrom(const Pose& from, const Pose& to) const {
    if (glm::distance(from.position, to.position) > moveThreshold_) return true;
    if (shape_ != NavObstacleShape::Box) return false;
    float turn = std::fabs(to.yaw - from.yaw);
    // Yaws lie between -pi and pi, so a small turn across the seam looks huge: 3.1 to -3.1 differs
    // by 6.2, which becomes about 0.083.
    if (turn > kPi) turn = 2 * kPi - turn;
    return turn > kTurnThreshold;
}

NavCarveShape NavObstacle::carveShape(const Pose& pose, float agentRadius) const {
    const Vec3 scale = glm::abs(transform().lossyScale());
    NavCarveShape s;
    s.center = pose.position;
    s.height = height_ * scale.y;
    if (shape_ == NavObstacleShape::Cylinder) {
        s.radius = radius_ * std::max(scale.x, scale.z) + agentRadius;
        return s;
    }
    s.box = true;
    // The agent radius widens only the horizontal sides: size 1 at scale 2 with radius 0.3 gives a
    // half extent of 1.3, while y stays at 1.
    s.halfExtents = size_ * scale * 0.5f + Vec3(agentRadius, 0, agentRadius);
    s.height = s.halfExtents.y * 2;
    s.yawRadians = std::fabs(pose.yaw) < 1e-4f ? 0.0f : pose.yaw;
    return s;
}

// The id is cleared even without a mesh, so a later step starts as uncut.
void NavObstacle::stopCarving(NavTiledMesh* mesh) {
    if (carveId_ >= 0 && mesh) mesh->removeCarve(carveId_);
    carveId_ = -1;
}

void NavObstacle::stepCarve(float dt, NavTiledMesh& mesh, float agentRadius) {
    // Dropping the anchor makes the wait start afresh when carving is turned on again.
    if (!carving_) {
        stopCarving(&mesh);
        hasAnchor_ = false;
        return;
    }
    const std::uint32_t version = transform().version();
    // Only an obstacle with a cut may leave early; one still waiting has an unchanged transform
    // too, and its time must go on counting.
    if (carveId_ >= 0 && version == lastVersion_ && !shapeChanged_) return;
    lastVersion_ = version;
    const Pose pose = currentPose();
    auto cut = [&] {
        carveId_ = mesh.addCarve(carveShape(pose, agentRadius));
        carved_ = pose;
        shapeChanged_ = false;
    };

    if (carveId_ >= 0) {
        const bool moved = movedFrom(carved_, pose);
        if (!moved && !shapeChanged_) return;
        stopCarving(&mesh);
        if (!moved || !carveOnlyStationary_) {
            cut(); // reshaped where it stands, or it cuts wherever it goes
            return;
        }
        anchor_ = pose;
        hasAnchor_ = true;
        stillTime_ = 0;
        return;
    }

    // The anchor stays put during small moves, so slow creeping adds up until it passes the
    // threshold and restarts the wait.
    if (!hasAnchor_ || movedFrom(anchor_, pose)) {
        // Standing still is seen from one step to a later one, even with no time to wait.
        anchor_ = pose;
        hasAnchor_ = true;
        stillTime_ = 0;
        if (carveOnlyStationary_) return;
    } else {
        stillTime_ += dt;
    }
    // With a wait of 0.5 and steps of 0.25, the cut comes on the second step after the anchoring
    // one.
    if (carveOnlyStationary_ && stillTime_ < timeToStationary_) return;
    cut();
}

void NavObstacle::describe(Data& out) const {
    out["carving"] = carving_;
    out["cut"] = isCarving();
}

} // namespace bt
