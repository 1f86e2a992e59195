/*
 * Tells the registry the names under which navigation enums, component fields and operations can
 * be reached as data. Enums map each name to its integer value, and fields are bound straight to
 * data members. The strings are what templates spell out, so renaming one breaks the data that
 * uses it, while a C++ member can be renamed freely as long as its string stays.
 */
#include "engine/navigation/NavigationTypes.h"

#include "engine/core/Registry.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/navigation/NavSurface.h"

namespace bt {

void registerNavigationTypes() {
    Registry& r = registry();
    r.addEnum<NavSurfaceShape>({{"Box", static_cast<int>(NavSurfaceShape::Box)},
                                {"Plane", static_cast<int>(NavSurfaceShape::Plane)}});
    r.addEnum<NavObstacleShape>({{"Cylinder", static_cast<int>(NavObstacleShape::Cylinder)},
                                 {"Box", static_cast<int>(NavObstacleShape::Box)}});
    // The numbers matter as well as the names: NavCrowd::params subtracts one to get a preset
    // index, so the four levels after None must run from 1 to 4 to reach presets 0 to 3.
    r.addEnum<NavAvoidance>({{"None", static_cast<int>(NavAvoidance::None)},
                             {"Low", static_cast<int>(NavAvoidance::Low)},
                             {"Medium", static_cast<int>(NavAvoidance::Medium)},
                             {"Good", static_cast<int>(NavAvoidance::Good)},
                             {"High", static_cast<int>(NavAvoidance::High)}});

    // These members are private; the friend declaration in NavSurface gives this function access
    // to them.
    r.add<NavSurface, Behaviour>("NavSurface")
        .field("shape", &NavSurface::shape_)
        .field("size", &NavSurface::size_)
        .field("center", &NavSurface::center_);

    // The string and the member may differ, as with "isStopped" and stopped_; the ops bind member
    // functions to be called by name.
    r.add<NavAgent, Behaviour>("NavAgent")
        .field("speed", &NavAgent::speed_)
        .field("acceleration", &NavAgent::acceleration_)
        .field("angularSpeed", &NavAgent::angularSpeed_)
        .field("radius", &NavAgent::radius_)
        .field("height", &NavAgent::height_)
        .field("stoppingDistance", &NavAgent::stoppingDistance_)
        .field("baseOffset", &NavAgent::baseOffset_)
        .field("updateRotation", &NavAgent::updateRotation_)
        .field("parkWhenIdle", &NavAgent::parkWhenIdle_)
        .field("avoidance", &NavAgent::avoidance_)
        .field("isStopped", &NavAgent::stopped_)
        .op("stop", &NavAgent::stop)
        .op("resume", &NavAgent::resume)
        .op("resetPath", &NavAgent::resetPath);

    r.add<NavObstacle, Behaviour>("NavObstacle")
        .field("shape", &NavObstacle::shape_)
        .field("center", &NavObstacle::center_)
        .field("radius", &NavObstacle::radius_)
        .field("height", &NavObstacle::height_)
        .field("size", &NavObstacle::size_)
        .field("carving", &NavObstacle::carving_)
        .field("carveOnlyStationary", &NavObstacle::carveOnlyStationary_)
        .field("moveThreshold", &NavObstacle::moveThreshold_)
        .field("timeToStationary", &NavObstacle::timeToStationary_);
}

} // namespace bt
