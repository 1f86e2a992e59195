#pragma once
// A navigation agent: the object walks the navigation mesh with the crowd, steering around the
// agents near it, towards its destination.
//
// Enabling the component puts the agent in the crowd at the object's position; disabling or
// destroying it takes it out. After every navigation step the object's transform follows its
// agent; when code moves the transform between steps (a march, a tween, a parent moving), the
// agent follows it at the next step, sliding along the mesh instead of leaving it (moves longer
// than the warpDistance setting jump, and a slide that stops short of a point on the mesh ends
// on that point). An agent placed off the mesh snaps to the nearest mesh
// point within the snapDistance setting, or stays out of the crowd, with a warning in the log,
// until it is moved near the mesh. An agent standing where a carve is being taken away waits
// for that tile instead of snapping to the hole's edge.
//
// With parkWhenIdle, an agent that has nowhere to go (no destination, arrived or stopped) and
// stands still sits out the crowd's step: it is still kept on the mesh when code moves it, but
// it is not pushed by the others and they do not steer around it. A marching crowd of thousands
// moved by code then costs the crowd nothing.
//
// Template fields: "speed", "acceleration", "angularSpeed", "radius", "height",
// "stoppingDistance", "baseOffset", "updateRotation", "parkWhenIdle", "avoidance" ("None",
// "Low", "Medium", "Good", "High"), "isStopped". Operations by name: "stop", "resume",
// "resetPath".
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/navigation/NavAvoidance.h"
#include "engine/scene/Behaviour.h"

struct dtCrowdAgent;

namespace bt {

class NavWorld;

class NavAgent final : public Behaviour {
public:
    // Metres per second, metres per second squared, degrees per second.
    float speed() const { return speed_; }
    void setSpeed(float speed);
    float acceleration() const { return acceleration_; }
    void setAcceleration(float acceleration);
    float angularSpeed() const { return angularSpeed_; }
    void setAngularSpeed(float degreesPerSecond) { angularSpeed_ = degreesPerSecond; }
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    NavAvoidance avoidance() const { return avoidance_; }
    void setAvoidance(NavAvoidance avoidance);
    // The agent stops this close to its destination (0: it walks all the way).
    float stoppingDistance() const { return stoppingDistance_; }
    void setStoppingDistance(float metres) { stoppingDistance_ = metres; }
    // Height of the object's origin above the mesh.
    float baseOffset() const { return baseOffset_; }
    void setBaseOffset(float metres) { baseOffset_ = metres; }
    // Turn the object to face where it walks.
    bool updateRotation() const { return updateRotation_; }
    void setUpdateRotation(bool value) { updateRotation_ = value; }

    bool parkWhenIdle() const { return parkWhenIdle_; }
    void setParkWhenIdle(bool value) { parkWhenIdle_ = value; }

    // Walks to the mesh point nearest `point` (within the destinationSnapDistance setting).
    // False when there is no such point, or the agent is not in the crowd yet: the destination
    // is then kept and taken up as soon as the agent joins.
    bool setDestination(const Vec3& point);
    const Vec3& destination() const { return destination_; }
    bool hasDestination() const { return hasDestination_; }
    // Forgets the destination; the agent slows to a stop.
    void resetPath();

    // A stopped agent keeps its destination but does not walk (it slows to a stop at its
    // acceleration); resuming walks on.
    bool isStopped() const { return stopped_; }
    void setStopped(bool stopped);
    void stop() { setStopped(true); }
    void resume() { setStopped(false); }

    // Moves the agent (and the object) by `offset` at once, along the mesh: it slides along
    // the mesh's edges instead of leaving it. False when the agent is not in the crowd.
    bool move(const Vec3& offset);
    // Puts the object at `position` and the agent on the mesh there (snapping as on enabling),
    // keeping its destination. False when the agent could not be placed.
    bool warp(const Vec3& position);

    // In the crowd, on the mesh.
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    Vec3 velocity() const;
    Vec3 desiredVelocity() const;
    // Along the agent's path to its destination (straight once past its next corners); 0 with
    // no destination or off the mesh.
    float remainingDistance() const;
    // A path is being planned to the destination.
    bool pathPending() const;

    void onEnable() override;
    void onDisable() override;
    void describe(Data& out) const override;

private:
    friend void registerNavigationTypes();
    friend class NavWorld;
    enum class Placement { Unplaced, Waiting, OffMesh, Placed };

    // The navigation step's parts.
    void tryPlace();                 // join the crowd if the mesh allows
    void followTransform();          // before the crowd moves: take up moves made by code
    bool landOnTarget(dtCrowdAgent& agent, const Vec3& target); // a walk that stopped short
    void afterCrowd(float dt);       // after: arrival, then the transform follows
    void leaveCrowd();
    void meshDropped();
    bool requestDestination();
    // Idle and still, with parkWhenIdle: sits out this crowd step.
    bool parksNow() const;
    // Back in the crowd after sitting a step out: velocities zeroed, unless they still are.
    void unpark(bool zeroed);
    void pushParams();
    Vec3 agentPosition() const;      // where the agent's feet would be for the transform now
    void writeTransform(const Vec3& onMesh);

    // Settings and what only placing the agent or setting its parameters reads.
    float speed_ = 3.5f;
    float acceleration_ = 8.0f;
    float angularSpeed_ = 360.0f;
    float radius_ = 0.3f;
    float height_ = 2.0f;
    NavAvoidance avoidance_ = NavAvoidance::Low;
    Vec3 destination_{0, 0, 0};
    int listIndex_ = -1;
    bool warned_ = false;
    std::uint64_t waitStamp_ = 0; // carving work queued when the agent began to wait

    // What every navigation step reads of each of thousands of agents, in one cache line.
    alignas(64) NavWorld* world_ = nullptr;
    Transform* ownTransform_ = nullptr; // the object's, kept while enabled (an object keeps its transform)
    int crowdIndex_ = -1;
    Placement placement_ = Placement::Unplaced;
    std::uint32_t seenVersion_ = 0; // transform version after our last look or write
    Vec3 lastOnMesh_{0, 0, 0};      // agent position last written to the transform
    float baseOffset_ = 0.0f;
    float stoppingDistance_ = 0.0f;
    bool updateRotation_ = true;
    bool parkWhenIdle_ = false;
    bool stopped_ = false;
    bool hasDestination_ = false;
    bool destinationOnMesh_ = false; // destination_ is a resolved mesh point
    bool arrived_ = false;
    bool transformBehind_ = false; // code moved the transform; the agent's place is to be written
    // Sat out the last crowd step: its velocities are zero (nothing but the crowd's step, which
    // it skipped, sets them), so parking again needs no look at them.
    bool parked_ = false;
};

} // namespace bt
