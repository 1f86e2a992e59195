#pragma once
// An obstacle for the navigation mesh: an upright cylinder or a box (turned only about the
// vertical axis), in the object's space. A carving obstacle cuts its footprint, grown by the
// agent radius, out of the mesh, so agents plan their paths around it.
//
// With carveOnlyStationary (the default) it cuts only once it has stood still for
// timeToStationary seconds, and stops cutting as soon as it moves further than moveThreshold:
// a marching crowd of obstacles costs nothing, a standing one is walked around. Otherwise it
// cuts again wherever it moves further than moveThreshold. An obstacle that does not carve
// leaves the mesh as it is (agents steer around each other, not around it).
//
// Template fields: "shape" ("Cylinder" or "Box"), "center", "radius", "height", "size",
// "carving", "carveOnlyStationary", "moveThreshold", "timeToStationary".
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace bt {

class NavTiledMesh;
class NavWorld;
struct NavCarveShape;

enum class NavObstacleShape { Cylinder, Box };

class NavObstacle final : public Behaviour {
public:
    NavObstacleShape shape() const { return shape_; }
    void setShape(NavObstacleShape shape);
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& center);
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& size);

    bool carving() const { return carving_; }
    void setCarving(bool carving) { carving_ = carving; }
    bool carveOnlyStationary() const { return carveOnlyStationary_; }
    void setCarveOnlyStationary(bool value) { carveOnlyStationary_ = value; }
    float moveThreshold() const { return moveThreshold_; }
    void setMoveThreshold(float metres) { moveThreshold_ = metres; }
    float timeToStationary() const { return timeToStationary_; }
    void setTimeToStationary(float seconds) { timeToStationary_ = seconds; }

    // True while this obstacle cuts the mesh, or its cut is queued.
    bool isCarving() const { return carveId_ >= 0; }

    void onEnable() override;
    void onDisable() override;
    void describe(Data& out) const override;

private:
    friend void registerNavigationTypes();
    friend class NavWorld;
    struct Pose {
        Vec3 position{0, 0, 0};
        float yaw = 0; // radians
    };
    Pose currentPose() const;
    bool movedFrom(const Pose& from, const Pose& to) const;
    NavCarveShape carveShape(const Pose& pose, float agentRadius) const;
    // The navigation step's part: start or stop cutting.
    void stepCarve(float dt, NavTiledMesh& mesh, float agentRadius);
    void stopCarving(NavTiledMesh* mesh);
    void shapeChanged() { shapeChanged_ = true; }

    NavObstacleShape shape_ = NavObstacleShape::Cylinder;
    Vec3 center_{0, 0, 0};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Vec3 size_{1, 1, 1};
    bool carving_ = false;
    bool carveOnlyStationary_ = true;
    float moveThreshold_ = 0.1f;
    float timeToStationary_ = 0.5f;

    NavWorld* world_ = nullptr;
    int listIndex_ = -1;
    int carveId_ = -1;
    Pose carved_;       // where the cut was made
    Pose anchor_;       // where it has stood since stillTime_ began
    float stillTime_ = 0;
    bool hasAnchor_ = false;
    bool shapeChanged_ = false;
    std::uint32_t lastVersion_ = 0;
};

} // namespace bt
