#pragma once
// Detour's crowd with no fixed size: when it is full, a crowd twice as big takes over every
// agent (position, velocity and move target), and the caller is told each agent's new index.
#include <DetourCrowd.h>

#include <functional>

#include "engine/core/Math.h"
#include "engine/navigation/NavAvoidance.h"

namespace bt {

class NavCrowd {
public:
    using Moved = std::function<void(int oldIndex, int newIndex)>;

    NavCrowd(dtNavMesh& mesh, int capacity, float maxAgentRadius);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    bool valid() const { return crowd_ != nullptr; }
    int capacity() const { return capacity_; }
    int count() const { return count_; }

    // Adds an agent standing at `position` (on the mesh). Grows when full, reporting every
    // earlier agent's new index through `moved`. -1 when Detour refuses it.
    int add(const Vec3& position, const dtCrowdAgentParams& params, const Moved& moved);
    void remove(int index);
    // Detour keeps its agents in one array: the hot loops index it without a call per agent.
    dtCrowdAgent* agent(int index) { return agents_ + index; }
    void setParams(int index, const dtCrowdAgentParams& params) { crowd_->updateAgentParameters(index, &params); }
    bool requestTarget(int index, dtPolyRef ref, const Vec3& position) {
        return crowd_->requestMoveTarget(index, ref, &position.x);
    }
    void resetTarget(int index) { crowd_->resetMoveTarget(index); }
    void update(float dt) { crowd_->update(dt, nullptr); }

    // Crowd parameters for an agent of this size, speed and avoidance.
    static dtCrowdAgentParams params(float radius, float height, float speed, float acceleration, NavAvoidance avoidance);

private:
    bool grow(const Moved& moved);

    dtNavMesh& mesh_;
    dtCrowd* crowd_ = nullptr;
    dtCrowdAgent* agents_ = nullptr; // crowd_'s agent array
    int capacity_ = 0;
    int count_ = 0;
    float maxAgentRadius_ = 0;
};

} // namespace bt
