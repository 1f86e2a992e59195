/*
 * Keeps one navigation mesh and one crowd in step with the scene's surfaces, agents and obstacles.
 * Components attach and detach themselves; a surface change merely sets dirty_, and the next step
 * pays for the rebuild once, however many changes came before it. A rebuild gathers triangles,
 * builds tile layers, makes the mesh and a crowd on it, then places the agents again, since
 * indices into the old crowd mean nothing in the new one. The step depends on its order: mesh
 * first, then carving, agent placement, crowd movement and last the write-back to agents. The
 * crowd refers to the mesh, so it is destroyed first.
 */
#include "engine/navigation/NavWorld.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavGeometry.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/navigation/NavSurface.h"
#include "engine/navigation/detour/NavCrowd.h"

#include <DetourCrowd.h>
#include "engine/navigation/detour/NavMeshBuilder.h"
#include "engine/navigation/detour/NavTiledMesh.h"
#include "engine/scene/SceneObject.h"

namespace bt {

namespace {

using WallClock = std::chrono::steady_clock;
double msSince(WallClock::time_point start) {
    return std::chrono::duration<double, std::milli>(WallClock::now() - start).count();
}

} // namespace

// Removes in constant time by moving the last item into the gap, so list order is not kept: taking
// index 1 out of four items puts item 3 at 1 and rewrites its listIndex_. An item whose index is
// out of range or names another entry is left alone, so removing twice does nothing the second
// time.
template <class T>
void NavWorld::swapRemove(std::vector<T*>& list, T& item) {
    const int i = item.listIndex_;
    if (i < 0 || i >= static_cast<int>(list.size()) || list[static_cast<std::size_t>(i)] != &item) return;
    list[static_cast<std::size_t>(i)] = list.back();
    list[static_cast<std::size_t>(i)]->listIndex_ = i;
    list.pop_back();
    // Has to come last: when the item is itself the last entry, the lines above have just written
    // its old index back.
    item.listIndex_ = -1;
}

NavWorld::NavWorld(Engine& engine) : engine_(engine), settings_(NavSettings::fromProject()) {
    engine_.joinPhase(FramePhase::Navigation, *this);
}

NavWorld::~NavWorld() {
    // The scene, and every component in it, is gone before the services.
    agents_.clear();
    obstacles_.clear();
    surfaces_.clear();
    crowd_.reset();
    mesh_.reset();
}

// --- membership --------------------------------------------------------------------------------

bool NavWorld::inScope(const NavSurface& s) const {
    // Once the root object is gone the scope widens to all surfaces again, as if no root had been
    // given.
    if (!hasRoot_) return true;
    const SceneObject* root = root_.get();
    return !root || &s.object() == root || s.object().isChildOf(*root);
}

void NavWorld::attach(NavSurface& s) {
    surfaces_.push_back(&s);
    if (inScope(s)) dirty_ = true;
}

void NavWorld::changed(NavSurface& s) {
    if (inScope(s)) dirty_ = true;
}

void NavWorld::detach(NavSurface& s) {
    // Surfaces carry no list index, so this searches; erase keeps the rest in order, and with it
    // the order of triangles in the next build.
    auto it = std::find(surfaces_.begin(), surfaces_.end(), &s);
    if (it != surfaces_.end()) surfaces_.erase(it);
    if (inScope(s)) dirty_ = true;
}

void NavWorld::attach(NavAgent& a) {
    a.listIndex_ = static_cast<int>(agents_.size());
    agents_.push_back(&a);
    a.placement_ = NavAgent::Placement::Unplaced;
    a.warned_ = false;
    // On a mesh that is up to date the agent joins at once, so that a destination set right
    // after enabling it is taken up; otherwise the next step places it.
    if (mesh_ && !dirty_) a.tryPlace();
}

void NavWorld::detach(NavAgent& a) {
    // Needs the crowd and the agent's index in it, so it runs before the agent is dropped from the
    // list.
    a.leaveCrowd();
    swapRemove(agents_, a);
}

void NavWorld::attach(NavObstacle& o) {
    o.listIndex_ = static_cast<int>(obstacles_.size());
    obstacles_.push_back(&o);
}

void NavWorld::detach(NavObstacle& o) {
    o.stopCarving(mesh_.get());
    swapRemove(obstacles_, o);
}

void NavWorld::crowdIndexMoved(int from, int to) {
    // The crowd re-adds agents in index order, so `to` never passes a slot still to be moved.
    NavAgent* a = byCrowdIndex_[static_cast<std::size_t>(from)];
    // Cleared before the write below, so an agent that keeps its index survives: with from and to
    // both 2, slot 2 is emptied and filled again.
    byCrowdIndex_[static_cast<std::size_t>(from)] = nullptr;
    byCrowdIndex_[static_cast<std::size_t>(to)] = a;
    if (a) a->crowdIndex_ = to;
}

// --- building ----------------------------------------------------------------------------------

bool NavWorld::build(SceneObject& root) {
    root_ = Ref<SceneObject>(root);
    hasRoot_ = true;
    return rebuild();
}

bool NavWorld::build() {
    root_.reset();
    hasRoot_ = false;
    return rebuild();
}

void NavWorld::setSettings(const NavSettings& settings) {
    settings_ = settings;
    // settings() returns the new values at once, while the mesh keeps its old shape until the step
    // rebuilds it.
    dirty_ = true;
}

bool NavWorld::carvingSettled() const { return !mesh_ || mesh_->carvingSettled(); }

void NavWorld::checkSurfacesMoved() {
    for (const NavSurface* s : surfaces_)
        if (s->transform().version() != s->builtVersion_ && inScope(*s)) dirty_ = true;
}

void NavWorld::dropMesh() {
    for (NavAgent* a : agents_) a->meshDropped();
    for (NavObstacle* o : obstacles_) o->carveId_ = -1; // the cuts go with the mesh
    byCrowdIndex_.clear();
    crowd_.reset(); // before the mesh it walks on
    mesh_.reset();
}

// Whatever the outcome, the old mesh is gone afterwards, so a failed build leaves the world
// without one. As dirty_ is cleared up front, a failure is not retried each frame; it waits for
// the next surface change, setSettings or build call.
bool NavWorld::rebuild() {
    const auto start = WallClock::now();
    dirty_ = false;
    warnedNoMesh_ = false;
    NavGeometry geometry;
    for (NavSurface* s : surfaces_) {
        // Recorded for surfaces out of scope too, so a move made before this build does not count
        // as new if they later come under the root.
        s->builtVersion_ = s->transform().version();
        if (inScope(*s)) s->appendTo(geometry);
    }
    dropMesh();
    stats_.tiles = 0;
    if (geometry.empty()) return true;

    NavBuildOutput built;
    std::string error;
    auto mesh = std::make_unique<NavTiledMesh>();
    if (!buildNavLayers(geometry, settings_, built, error)) {
        log::error("navigation: the mesh was not built: " + error);
        return false;
    }
    if (built.layers.empty()) {
        log::warning("navigation: the surfaces leave nothing to walk on once agentRadius is kept off their edges");
        return true;
    }
    if (!mesh->init(std::move(built), settings_, error)) {
        log::error("navigation: the mesh was not built: " + error);
        return false;
    }
    // Room for all agents already enabled, so placing them below does not have to grow the crowd:
    // a setting of 64 with 100 agents gives 100.
    const int capacity = std::max(settings_.agentCapacity, static_cast<int>(agents_.size()));
    // Detour searches twice this radius across when it puts an agent on the mesh, so half of
    // snapDistance makes that search reach snapDistance. A radius of 0.5 with a snap distance of 2
    // passes 1.
    auto crowd = std::make_unique<NavCrowd>(*mesh->navMesh(), capacity, std::max(settings_.agentRadius, settings_.snapDistance * 0.5f));
    if (!crowd->valid()) {
        log::error("navigation: the crowd of " + std::to_string(capacity) + " agents could not be made");
        return false;
    }
    mesh_ = std::move(mesh);
    crowd_ = std::move(crowd);
    byCrowdIndex_.assign(static_cast<std::size_t>(crowd_->capacity()), nullptr);
    ++stats_.builds;
    stats_.tiles = mesh_->tileCount();
    stats_.lastBuildMs = msSince(start);
    for (NavAgent* a : agents_) a->tryPlace();
    return true;
}

// --- the step ----------------------------------------------------------------------------------

void NavWorld::step(FramePhase phase) {
    if (phase != FramePhase::Navigation) return;
    const float dt = engine_.clock().deltaTime();
    checkSurfacesMoved();
    if (dirty_) rebuild();
    stats_.tileRebuilds = 0;
    stats_.carveMs = 0;
    stats_.crowdMs = 0;
    if (!mesh_) {
        if (!warnedNoMesh_ && !agents_.empty()) {
            log::warning("navigation: there is no navigation mesh (no active NavSurface); " +
                         std::to_string(agents_.size()) + " agents stay out of the crowd");
            warnedNoMesh_ = true;
        }
        return;
    }

    // Obstacles file their cuts before the mesh update, so that new ones can be worked on in this
    // same step.
    for (NavObstacle* o : obstacles_) o->stepCarve(dt, *mesh_, settings_.agentRadius);
    const auto carveStart = WallClock::now();
    stats_.tileRebuilds = mesh_->update(settings_.tileUpdatesPerFrame);
    stats_.carveMs = msSince(carveStart);

    // Idle agents that may park sit this step out: out of the crowd's active set, back after it.
    // Whether one parks depends on its own state only, so it is asked as soon as the agent has
    // taken up its moves; its crowd agent is looked up once every agent is placed, as placing
    // one may grow the crowd (a new one takes every agent over).
    parked_.clear();
    for (std::size_t i = 0; i < agents_.size(); ++i) {
        NavAgent* a = agents_[i];
        switch (a->placement_) {
        case NavAgent::Placement::Placed: a->followTransform(); break;
        case NavAgent::Placement::OffMesh:
            // An agent off the mesh is tried again when its transform has changed, which spares a
            // search per step for one that stays put.
            if (a->ownTransform_->version() != a->seenVersion_) a->tryPlace();
            break;
        default: a->tryPlace(); break;
        }
        const bool wasParked = a->parked_;
        a->parked_ = a->parksNow();
        if (a->parked_) parked_.push_back({a, wasParked});
    }
    // Until unpark has run, no crowd agent may be added or removed: Detour would take the inactive
    // slot as free, and NavCrowd::remove skips inactive agents. The crowd's own count still
    // includes the parked ones.
    for (const Parked& p : parked_) crowd_->agent(p.agent->crowdIndex_)->active = false;
    const auto crowdStart = WallClock::now();
    if (dt > 0 && crowd_->count() > 0) crowd_->update(dt);
    stats_.crowdMs = msSince(crowdStart);
    for (const Parked& p : parked_) p.agent->unpark(p.stillZeroed);

    for (NavAgent* a : agents_)
        if (a->isOnNavMesh()) a->afterCrowd(dt);

    stats_.carves = mesh_->liveCarves();
    stats_.obstacleCapacity = mesh_->obstacleCapacity();
    if (stats_.tileRebuilds > 0) stats_.tiles = mesh_->tileCount();
}

const NavStats& NavWorld::stats() const {
    stats_.agents = static_cast<int>(agents_.size());
    stats_.agentsOnMesh = crowd_ ? crowd_->count() : 0;
    stats_.crowdCapacity = crowd_ ? crowd_->capacity() : 0;
    return stats_;
}

std::optional<Vec3> NavWorld::nearestPoint(const Vec3& point, float distance) const {
    if (!mesh_) return std::nullopt;
    dtPolyRef ref = 0;
    Vec3 onMesh;
    // The vertical reach is the larger of the two: with an agent height of 2, a distance of 0.5
    // searches 2 up and down, and a distance of 5 searches 5.
    if (!mesh_->nearest(point, distance, std::max(distance, settings_.agentHeight), ref, onMesh)) return std::nullopt;
    return onMesh;
}

} // namespace bt
