/*
 * Wraps a Detour crowd, whose capacity is fixed at creation, and replaces it with one of twice the
 * size when an add finds it full. Growth renumbers agents, so callers must follow the moved
 * callback and must not hold agent pointers across an add. The count is kept here and changes with
 * each successful add and remove.
 */
#include "engine/navigation/detour/NavCrowd.h"

#include <DetourCommon.h>

#include <algorithm>

namespace bt {

namespace {

dtCrowd* makeCrowd(dtNavMesh& mesh, int capacity, float maxAgentRadius) {
    dtCrowd* crowd = dtAllocCrowd();
    if (!crowd || !crowd->init(capacity, maxAgentRadius, &mesh)) {
        dtFreeCrowd(crowd);
        return nullptr;
    }
    // Sampling patterns from cheap to thorough; an agent picks one with its avoidance setting.
    struct Preset {
        unsigned char divs, rings, depth;
    };
    constexpr Preset kPresets[] = {{5, 1, 1}, {5, 2, 1}, {5, 2, 2}, {7, 2, 3}};
    for (int i = 0; i < 4; ++i) {
        // Slot 0 has been rewritten after the first pass, but just in the fields set again below,
        // so the others keep Detour's defaults for all four presets.
        dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
        p.velBias = 0.5f;
        p.adaptiveDivs = kPresets[i].divs;
        p.adaptiveRings = kPresets[i].rings;
        p.adaptiveDepth = kPresets[i].depth;
        crowd->setObstacleAvoidanceParams(i, &p);
    }
    return crowd;
}

} // namespace

NavCrowd::NavCrowd(dtNavMesh& mesh, int capacity, float maxAgentRadius)
    : mesh_(mesh), capacity_(std::max(capacity, 1)), maxAgentRadius_(maxAgentRadius) {
    crowd_ = makeCrowd(mesh_, capacity_, maxAgentRadius_);
    // A capacity of at least 1 guarantees that agent 0 exists; its address is the start of the
    // array that agent() indexes.
    if (crowd_) agents_ = crowd_->getEditableAgent(0);
}

NavCrowd::~NavCrowd() { dtFreeCrowd(crowd_); }

dtCrowdAgentParams NavCrowd::params(float radius, float height, float speed, float acceleration, NavAvoidance avoidance) {
    dtCrowdAgentParams p{};
    p.radius = std::max(radius, 0.01f);
    p.height = std::max(height, 0.01f);
    p.maxSpeed = std::max(speed, 0.0f);
    p.maxAcceleration = std::max(acceleration, 0.0f);
    p.collisionQueryRange = p.radius * 4.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_TOPO;
    if (avoidance != NavAvoidance::None) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        // Low, as 1, picks preset 0, and High, as 4, picks preset 3. With None the flag stays off
        // and the type is not used.
        p.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(avoidance) - 1);
    }
    return p;
}

int NavCrowd::add(const Vec3& position, const dtCrowdAgentParams& params, const Moved& moved) {
    if (count_ >= capacity_ && !grow(moved)) return -1;
    // Detour reads three floats from this address, so Vec3 must keep x, y and z side by side.
    const int index = crowd_->addAgent(&position.x, &params);
    if (index >= 0) ++count_;
    return index;
}

void NavCrowd::remove(int index) {
    const dtCrowdAgent* a = crowd_->getAgent(index);
    if (!a || !a->active) return;
    crowd_->removeAgent(index);
    --count_;
}

// Inactive slots are skipped, so indices close up: agents in 0, 2 and 3 become 0, 1 and 2. If the
// larger crowd cannot be made, the old one stays in use unchanged.
bool NavCrowd::grow(const Moved& moved) {
    const int capacity = capacity_ * 2;
    dtCrowd* bigger = makeCrowd(mesh_, capacity, maxAgentRadius_);
    if (!bigger) return false;
    for (int i = 0; i < capacity_; ++i) {
        const dtCrowdAgent* a = crowd_->getAgent(i);
        if (!a || !a->active) continue;
        const int j = bigger->addAgent(a->npos, &a->params);
        dtCrowdAgent* b = bigger->getEditableAgent(j);
        dtVcopy(b->vel, a->vel);
        dtVcopy(b->dvel, a->dvel);
        dtVcopy(b->nvel, a->nvel);
        b->desiredSpeed = a->desiredSpeed;
        // In this state targetPos holds a velocity, not a point. Paths are not copied; agents with
        // a move target ask for it afresh and are planned again.
        if (a->targetState == DT_CROWDAGENT_TARGET_VELOCITY) bigger->requestMoveVelocity(j, a->targetPos);
        else if (a->targetState != DT_CROWDAGENT_TARGET_NONE && a->targetState != DT_CROWDAGENT_TARGET_FAILED)
            bigger->requestMoveTarget(j, a->targetRef, a->targetPos);
        // Called while crowd_ is still the old crowd, so the callback should record the new index
        // and not look the agent up yet.
        moved(i, j);
    }
    dtFreeCrowd(crowd_);
    crowd_ = bigger;
    agents_ = crowd_->getEditableAgent(0);
    capacity_ = capacity;
    return true;
}

} // namespace bt
