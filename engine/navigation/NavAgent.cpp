/*
 * Ties a scene object to one agent of the crowd simulation: settings, destinations and moves go
 * into the crowd, and positions come back to the transform. tryPlace() puts the agent on the mesh
 * and enters it in the world's index table; before that, settings and destination are only stored,
 * and placement picks them up. followTransform() carries transform changes made by other code into
 * the crowd, and afterCrowd() writes the simulated position and heading back. Both rely on
 * lastOnMesh_ and seenVersion_ to tell the agent's own transform writes from those of others.
 */
#include "engine/navigation/NavAgent.h"

#include <DetourCommon.h>

#include <cmath>
#include <cstdio>

#include "engine/core/Data.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavWorld.h"
#include "engine/navigation/detour/NavCrowd.h"
#include "engine/navigation/detour/NavTiledMesh.h"
#include "engine/scene/SceneObject.h"

namespace bt {

namespace {

constexpr float kRadToDeg = 57.2957795f;
constexpr float kTurnSpeedFloor = 0.1f; // below this speed (m/s) the agent keeps its facing
// A move by code whose surface walk ends farther than this from its target, on the mesh, lands
// on the target instead.
constexpr float kWalkSlack = 0.1f;

Vec3 toVec3(const float* v) { return Vec3(v[0], v[1], v[2]); }

std::string formatPoint(const Vec3& p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return buf;
}

std::string formatNumber(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

} // namespace

// --- settings ----------------------------------------------------------------------------------

void NavAgent::setSpeed(float speed) {
    speed_ = speed;
    pushParams();
}
void NavAgent::setAcceleration(float acceleration) {
    acceleration_ = acceleration;
    pushParams();
}
void NavAgent::setRadius(float radius) {
    radius_ = radius;
    pushParams();
}
void NavAgent::setHeight(float height) {
    height_ = height;
    pushParams();
}
void NavAgent::setAvoidance(NavAvoidance avoidance) {
    avoidance_ = avoidance;
    pushParams();
}

void NavAgent::pushParams() {
    // Off the mesh there is nothing to update: tryPlace() passes the stored values when it adds
    // the agent.
    if (!isOnNavMesh()) return;
    world_->crowd()->setParams(crowdIndex_, NavCrowd::params(radius_, height_, speed_, acceleration_, avoidance_));
}

// --- destination and stopping ------------------------------------------------------------------

bool NavAgent::setDestination(const Vec3& point) {
    destination_ = point;
    hasDestination_ = true;
    destinationOnMesh_ = false;
    arrived_ = false;
    // False here does not mean forgotten: the point is stored, and tryPlace() requests it once the
    // agent has a place.
    if (!isOnNavMesh()) return false;
    return requestDestination();
}

bool NavAgent::requestDestination() {
    NavTiledMesh& mesh = *world_->mesh();
    const NavSettings& s = world_->settings();
    dtPolyRef ref = 0;
    Vec3 onMesh;
    const float reach = s.destinationSnapDistance;
    if (!mesh.nearest(destination_, reach, std::max(reach, s.agentHeight), ref, onMesh)) {
        // No walking towards an older destination either.
        world_->crowd()->resetTarget(crowdIndex_);
        return false;
    }
    // The snapped point replaces the requested one, so remaining distances are measured to a point
    // on the mesh.
    destination_ = onMesh;
    destinationOnMesh_ = true;
    // A stopped agent keeps its snapped destination without a crowd target; setStopped(false)
    // requests it.
    if (stopped_) return true;
    return world_->crowd()->requestTarget(crowdIndex_, ref, onMesh);
}

void NavAgent::resetPath() {
    hasDestination_ = false;
    destinationOnMesh_ = false;
    arrived_ = false;
    if (isOnNavMesh()) world_->crowd()->resetTarget(crowdIndex_);
}

// Stopping clears the crowd's target but keeps the destination, so letting go can ask for the path
// again. A destination already arrived at is not restarted.
void NavAgent::setStopped(bool stopped) {
    if (stopped_ == stopped) return;
    stopped_ = stopped;
    if (!isOnNavMesh()) return;
    if (stopped_) world_->crowd()->resetTarget(crowdIndex_);
    else if (hasDestination_ && !arrived_) requestDestination();
}

// --- moves -------------------------------------------------------------------------------------

bool NavAgent::move(const Vec3& offset) {
    if (!isOnNavMesh()) return false;
    NavTiledMesh& mesh = *world_->mesh();
    dtCrowdAgent* ag = world_->crowd()->agent(crowdIndex_);
    // The offset counts from the simulated position, not from the transform, which other code may
    // have moved since.
    const Vec3 target = toVec3(ag->npos) + offset;
    if (!ag->corridor.movePosition(&target.x, mesh.query(), mesh.filter())) {
        // The polygon under the agent was rebuilt by a carve: start again from the mesh there.
        dtPolyRef ref = 0;
        Vec3 onMesh;
        if (!mesh.nearest(toVec3(ag->npos), world_->settings().snapDistance, world_->settings().agentHeight, ref, onMesh))
            return false;
        // A reset shrinks the corridor to the polygon under the agent, so the path to the
        // destination must be requested again below.
        ag->corridor.reset(ref, &onMesh.x);
        ag->corridor.movePosition(&target.x, mesh.query(), mesh.filter());
        if (hasDestination_ && destinationOnMesh_ && !stopped_ && !arrived_) requestDestination();
    } else if (landOnTarget(*ag, target)) {
        if (hasDestination_ && destinationOnMesh_ && !stopped_ && !arrived_) requestDestination();
    }
    // The crowd's next step starts from npos, so it has to match where the corridor ended.
    dtVcopy(ag->npos, ag->corridor.getPos());
    writeTransform(toVec3(ag->npos));
    return true;
}

// Takes the agent out of the crowd and places it anew, so its old corridor and velocity are gone
// while its destination is kept. The position is the object's; the feet are baseOffset_ below it.
// Without a mesh, or while the world is dirty, no placement is tried here.
bool NavAgent::warp(const Vec3& position) {
    transform().setPosition(position);
    if (!world_) return false;
    leaveCrowd();
    warned_ = false;
    if (world_->mesh() && !world_->dirty_) tryPlace();
    return isOnNavMesh();
}

// --- state -------------------------------------------------------------------------------------

Vec3 NavAgent::velocity() const {
    if (!isOnNavMesh()) return Vec3(0);
    return toVec3(world_->crowd()->agent(crowdIndex_)->vel);
}

Vec3 NavAgent::desiredVelocity() const {
    if (!isOnNavMesh()) return Vec3(0);
    return toVec3(world_->crowd()->agent(crowdIndex_)->dvel);
}

// Adds up the straight legs through the corners the crowd knows at the moment. That list can end
// before the destination, and then a straight line covers the rest: from (0,0,0) over corners
// (3,0,0) and (3,0,4) to (3,0,10) gives 3 + 4 + 6 = 13. Without a valid path the result is the
// straight distance.
float NavAgent::remainingDistance() const {
    if (!isOnNavMesh() || !hasDestination_) return 0;
    const dtCrowdAgent* ag = world_->crowd()->agent(crowdIndex_);
    Vec3 at = toVec3(ag->npos);
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0) return glm::distance(at, destination_);
    float d = 0;
    for (int i = 0; i < ag->ncorners; ++i) {
        const Vec3 corner = toVec3(&ag->cornerVerts[3 * i]);
        d += glm::distance(at, corner);
        at = corner;
    }
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) d += glm::distance(at, destination_);
    return d;
}

bool NavAgent::pathPending() const {
    // Off the mesh a wanted destination counts as pending, since placement will still request it.
    if (!isOnNavMesh()) return hasDestination_ && !stopped_;
    const unsigned char state = world_->crowd()->agent(crowdIndex_)->targetState;
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// --- life --------------------------------------------------------------------------------------

void NavAgent::onEnable() {
    // Set before attach(), because placement dereferences both pointers.
    ownTransform_ = &transform();
    world_ = &Engine::current().service<NavWorld>();
    world_->attach(*this);
}

void NavAgent::onDisable() {
    if (world_) world_->detach(*this);
    world_ = nullptr;
}

// Forgets the index without touching the crowd or the index table, unlike leaveCrowd(). Clearing
// warned_ lets a failed placement on the next mesh be logged again.
void NavAgent::meshDropped() {
    crowdIndex_ = -1;
    parked_ = false;
    placement_ = Placement::Unplaced;
    warned_ = false;
}

void NavAgent::leaveCrowd() {
    if (crowdIndex_ >= 0) {
        world_->crowd()->remove(crowdIndex_);
        world_->byCrowdIndex_[static_cast<std::size_t>(crowdIndex_)] = nullptr;
    }
    crowdIndex_ = -1;
    parked_ = false;
    placement_ = Placement::Unplaced;
}

Vec3 NavAgent::agentPosition() const { return ownTransform_->position() - Vec3(0, baseOffset_, 0); }

void NavAgent::writeTransform(const Vec3& onMesh) {
    ownTransform_->setPosition(onMesh + Vec3(0, baseOffset_, 0));
    lastOnMesh_ = onMesh;
    transformBehind_ = false;
    // Read after the write, so followTransform() does not take the agent's own change for a move
    // by other code.
    seenVersion_ = ownTransform_->version();
}

void NavAgent::tryPlace() {
    NavTiledMesh* mesh = world_->mesh();
    if (!mesh) return;
    const NavSettings& s = world_->settings();
    // While waiting, the stamp of the first attempt is kept, so retries ask pendingNear() about
    // that one and not a newer one each time.
    if (placement_ != Placement::Waiting) waitStamp_ = mesh->lastStamp();
    seenVersion_ = ownTransform_->version();
    const Vec3 feet = agentPosition();
    dtPolyRef ref = 0;
    Vec3 at;
    if (!mesh->standsOnMesh(feet, s.agentHeight, ref, at)) {
        // Inside a cut that is being taken away (its own, as an obstacle a moment ago): wait for
        // the tile rather than jump to the cut's edge.
        if (mesh->pendingNear(feet, waitStamp_)) {
            placement_ = Placement::Waiting;
            return;
        }
        if (!mesh->nearest(feet, s.snapDistance, s.agentHeight, ref, at)) {
            placement_ = Placement::OffMesh;
            // Logged once, however often placement is retried; success, warp() or a dropped mesh
            // arms it again.
            if (!warned_)
                log::warning("NavAgent on " + object().path() + ": no navigation mesh within " +
                             formatNumber(s.snapDistance) + " m of " + formatPoint(feet) +
                             "; the agent stays out of the crowd until it is moved onto the mesh");
            warned_ = true;
            return;
        }
    }
    // The callback captures a copy of the world pointer and not this agent, so it does not depend
    // on the agent's lifetime.
    NavWorld* world = world_;
    const int index = world_->crowd()->add(at, NavCrowd::params(radius_, height_, speed_, acceleration_, avoidance_),
                                           [world](int from, int to) { world->crowdIndexMoved(from, to); });
    if (index < 0) {
        placement_ = Placement::OffMesh;
        log::error("NavAgent on " + object().path() + ": the crowd refused the agent");
        return;
    }
    auto& slots = world_->byCrowdIndex_;
    if (slots.size() < static_cast<std::size_t>(world_->crowd()->capacity()))
        slots.resize(static_cast<std::size_t>(world_->crowd()->capacity()), nullptr);
    slots[static_cast<std::size_t>(index)] = this;
    crowdIndex_ = index;
    parked_ = false;
    placement_ = Placement::Placed;
    warned_ = false;
    writeTransform(at);
    // Picks up a destination set while off the mesh, or kept through a warp, and snaps it to the
    // current mesh.
    if (hasDestination_ && !stopped_ && !arrived_) requestDestination();
}

bool NavAgent::landOnTarget(dtCrowdAgent& ag, const Vec3& target) {
    // The walk along the surface that follows a move can stop short of a target that is on the
    // mesh (behind a carved block, or on the line between two tiles, where the walk can end on a
    // wall metres aside): the agent goes where it was sent.
    const float* got = ag.corridor.getPos();
    // Only x and z count, as the height comes from the surface. Ending 0.06 and 0.07 aside gives
    // 0.0085, under 0.01, so the walk's result stands.
    const float dx = got[0] - target.x, dz = got[2] - target.z;
    if (dx * dx + dz * dz <= kWalkSlack * kWalkSlack) return false;
    dtPolyRef ref = 0;
    Vec3 onMesh;
    // Nothing this close means the target itself is off the mesh, and the walk's end is kept.
    if (!world_->mesh()->nearest(target, kWalkSlack, world_->settings().agentHeight, ref, onMesh)) return false;
    ag.corridor.reset(ref, &onMesh.x);
    return true;
}

void NavAgent::followTransform() {
    const std::uint32_t version = ownTransform_->version();
    if (version == seenVersion_) return;
    seenVersion_ = version;
    const Vec3 feet = agentPosition();
    const Vec3 moved = feet - lastOnMesh_;
    // The limit is squared: moves under 0.00001 m are ignored.
    if (glm::dot(moved, moved) < 1e-10f) return; // turned, not moved
    const NavSettings& s = world_->settings();
    // Height is left out, so lifting the object straight up does not place it anew.
    if (moved.x * moved.x + moved.z * moved.z > s.warpDistance * s.warpDistance) {
        // Too far to slide: place it anew there.
        leaveCrowd();
        tryPlace();
        return;
    }
    NavTiledMesh& mesh = *world_->mesh();
    dtCrowdAgent* ag = world_->crowd()->agent(crowdIndex_);
    if (!ag->corridor.movePosition(&feet.x, mesh.query(), mesh.filter())) {
        dtPolyRef ref = 0;
        Vec3 onMesh;
        if (!mesh.nearest(feet, s.snapDistance, s.agentHeight, ref, onMesh)) return;
        ag->corridor.reset(ref, &onMesh.x);
        if (hasDestination_ && destinationOnMesh_ && !stopped_ && !arrived_) requestDestination();
    } else if (landOnTarget(*ag, feet)) {
        if (hasDestination_ && destinationOnMesh_ && !stopped_ && !arrived_) requestDestination();
    }
    dtVcopy(ag->npos, ag->corridor.getPos());
    transformBehind_ = true; // the transform is where code put it, maybe off the mesh
}

void NavAgent::afterCrowd(float dt) {
    NavCrowd& crowd = *world_->crowd();
    dtCrowdAgent* ag = crowd.agent(crowdIndex_);
    if (stoppingDistance_ > 0 && hasDestination_ && destinationOnMesh_ && !stopped_ && !arrived_ &&
        ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        // Let go in time to come to rest at the stopping distance, braking at its acceleration.
        const float speed = dtVlen(ag->vel);
        // Braking distance is v²/2a: 3 m/s at acceleration 9 needs 0.5 m, so a stopping distance
        // of 1 lets go at 1.5 m. Zero acceleration adds nothing rather than dividing by zero.
        const float braking = acceleration_ > 0 ? speed * speed / (2 * acceleration_) : 0;
        if (remainingDistance() <= stoppingDistance_ + braking) {
            crowd.resetTarget(crowdIndex_);
            arrived_ = true;
        }
    }
    const Vec3 at = toVec3(ag->npos);
    // transformBehind_ forces the write when code moved the object but the agent ended where it
    // was, for instance against a wall.
    if (at != lastOnMesh_ || transformBehind_) writeTransform(at);
    if (updateRotation_ && dt > 0) {
        const float vx = ag->vel[0], vz = ag->vel[2];
        if (vx * vx + vz * vz > kTurnSpeedFloor * kTurnSpeedFloor) {
            Transform& t = *ownTransform_;
            const Vec3 f = t.forward();
            // Headings are measured from +z towards +x. Facing -170 and moving at 170 gives 340,
            // which the loops bring to -20, the short way round.
            float turn = (std::atan2(vx, vz) - std::atan2(f.x, f.z)) * kRadToDeg;
            while (turn > 180) turn -= 360;
            while (turn < -180) turn += 360;
            // Degrees per second times seconds: 120 over a 0.05 s step allows 6 degrees.
            const float most = angularSpeed_ * dt;
            turn = std::max(-most, std::min(most, turn));
            if (std::fabs(turn) > 1e-3f) {
                t.setRotation(quatAngleAxis(turn, kUp) * t.rotation());
                seenVersion_ = t.version();
            }
        }
    }
}

// Parking needs no active destination and a speed under 0.001 m/s (the limit is squared). An agent
// already parked stays so without a look at its velocity.
bool NavAgent::parksNow() const {
    if (!parkWhenIdle_ || crowdIndex_ < 0) return false;
    if (hasDestination_ && !stopped_ && !arrived_) return false;
    if (parked_) return true;
    const dtCrowdAgent* ag = world_->crowd()->agent(crowdIndex_);
    return dtVlenSqr(ag->vel) < 1e-6f;
}

void NavAgent::unpark(bool zeroed) {
    dtCrowdAgent* ag = world_->crowd()->agent(crowdIndex_);
    ag->active = true;
    if (zeroed) return;
    // Without this the agent would go on with the velocities it had when it was made inactive.
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
}

void NavAgent::describe(Data& out) const {
    out["onMesh"] = isOnNavMesh();
    out["speed"] = speed_;
    if (hasDestination_) {
        out["remaining"] = remainingDistance();
        out["destination"] = toData(destination_);
    }
    // Written only when true, and velocity only on the mesh, so readers must allow for missing
    // keys.
    if (stopped_) out["stopped"] = true;
    if (isOnNavMesh()) out["velocity"] = toData(velocity());
}

} // namespace bt
