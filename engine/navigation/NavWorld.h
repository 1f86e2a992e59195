#pragma once
// The navigation service: the walkable mesh of the level, the crowd of agents on it, and the
// obstacles that carve it. Made with engine.service<NavWorld>(); runs in the navigation phase.
//
// Each navigation step:
//   1. rebuilds the mesh if a surface was added, removed, changed or moved;
//   2. lets carving obstacles that stand still cut the mesh (and moving ones stop cutting it),
//      rebuilding at most `tileUpdatesPerFrame` tiles per frame;
//   3. places agents that are waiting for the mesh, and moves every agent whose transform was
//      moved by code since the last step to it, sliding along the mesh;
//   4. moves the crowd by the frame time;
//   5. sets every agent's transform to its agent's position.
//
// The mesh is built from every active NavSurface, or, after build(root), from those below that
// root. Agents and obstacles have no fixed limit; the crowd and the obstacle store grow.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/navigation/NavSettings.h"
#include "engine/scene/Engine.h"

namespace bt {

class NavAgent;
class NavCrowd;
class NavObstacle;
class NavSurface;
class NavTiledMesh;
class SceneObject;

// What the last steps did, for benchmarks, the scene dump and tests.
struct NavStats {
    int builds = 0;             // meshes built so far
    double lastBuildMs = 0;     // wall time of the last build
    int tiles = 0;              // tiles with walkable polygons
    int agents = 0;             // enabled agents
    int agentsOnMesh = 0;       // of those, in the crowd
    int crowdCapacity = 0;
    int carves = 0;             // obstacles cutting (or queued to cut) the mesh
    int obstacleCapacity = 0;
    int tileRebuilds = 0;       // last step
    double carveMs = 0;         // last step: tile-cache work
    double crowdMs = 0;         // last step: the crowd's move
};

class NavWorld final : public Service {
public:
    explicit NavWorld(Engine& engine);
    ~NavWorld() override;
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    void step(FramePhase phase) override;

    // Builds now from the active surfaces at or below `root`; later rebuilds keep to that root
    // while it exists. False (with the reason in the log) when the build fails; a root without
    // surfaces gives an empty world and true.
    bool build(SceneObject& root);
    // Builds now from every active surface.
    bool build();
    bool hasMesh() const { return mesh_ != nullptr; }
    // True when no carving work is waiting.
    bool carvingSettled() const;

    const NavSettings& settings() const { return settings_; }
    // New parameters; the mesh is rebuilt at the next step.
    void setSettings(const NavSettings& settings);

    // The mesh point nearest to `point` within `distance` metres across (and the agent height
    // up or down).
    std::optional<Vec3> nearestPoint(const Vec3& point, float distance) const;

    // The agent counts are current; the rest is as of the last step.
    const NavStats& stats() const;

private:
    friend class NavAgent;
    friend class NavObstacle;
    friend class NavSurface;

    void attach(NavSurface& s);
    void changed(NavSurface& s);
    void detach(NavSurface& s);
    void attach(NavAgent& a);
    void detach(NavAgent& a);
    void attach(NavObstacle& o);
    void detach(NavObstacle& o);
    bool inScope(const NavSurface& s) const;
    bool rebuild();
    void dropMesh();
    void checkSurfacesMoved();
    template <class T>
    static void swapRemove(std::vector<T*>& list, T& item);

    NavTiledMesh* mesh() const { return mesh_.get(); }
    NavCrowd* crowd() const { return crowd_.get(); }
    void crowdIndexMoved(int oldIndex, int newIndex);

    Engine& engine_;
    NavSettings settings_;
    std::unique_ptr<NavTiledMesh> mesh_;
    std::unique_ptr<NavCrowd> crowd_;
    std::vector<NavSurface*> surfaces_;
    std::vector<NavAgent*> agents_;
    std::vector<NavObstacle*> obstacles_;
    std::vector<NavAgent*> byCrowdIndex_; // the agent in each crowd slot
    struct Parked {
        NavAgent* agent;
        bool stillZeroed; // sat out the step before too: its velocities are zero already
    };
    std::vector<Parked> parked_; // sitting out the current step
    Ref<SceneObject> root_;
    bool hasRoot_ = false;
    bool dirty_ = false;
    bool warnedNoMesh_ = false;
    mutable NavStats stats_;
};

} // namespace bt
