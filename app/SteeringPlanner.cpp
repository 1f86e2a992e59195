/*
 * Plans the crowd's sideways path as a cheapest-path search over a grid of rows ahead and lanes
 * across. target() runs the stages in a fixed order: readCrowd() measures the crowd, readTrack()
 * refreshes obstacles, gates, enemies and finish, planRows() sorts out what each row can touch,
 * and cellCost() prices the cells the search reaches. The order matters because the gate and wall
 * readings use the fresh crowd, and the rows point into the enemy list. Obstacle speeds come from
 * comparing two successive calls, so target() has to run once a frame, with reset() between
 * levels.
 */
#include "app/SteeringPlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "game/crowds/GroupController.h"
#include "game/crowds/GroupView.h"
#include "game/foundation/ConstVal.h"
#include "game/foundation/Layers.h"
#include "game/levels/Level.h"
#include "game/track/AddMan.h"
#include "game/track/GateRule.h"
#include "game/track/TrackTriggers.h"

namespace app {

namespace {

constexpr int kRowFrames = 4;          // frames of march per row of the plan
constexpr int kRows = 70;              // about 14 m at the usual march
constexpr float kLaneStep = 0.16f;     // two frames of a held key
constexpr float kFighterRadius = 0.2f; // how far a fighter's body reaches around its centre
constexpr float kFrontBand = 0.6f;     // fighters this close to the front may touch a gate first
// Costs are counted in fighters lost. A fighter missed at a gate has weight 1, so these two
// weights set how obstacles and red crowds trade against gates.
constexpr float kHazardWeight = 6;     // a fighter lost to an obstacle weighs more than one not gained
constexpr float kEnemyWeight = 1.2f;
constexpr float kEnemyReach = 0.5f;    // red fighters' bodies and their reach around their centres

// The bounds are axis-aligned, so a turned collider counts as the whole box around it.
TrackRect rectOf(const bt::Collider& c) {
    const bt::Aabb b = c.worldShape().bounds();
    return {b.min.x, b.max.x, b.min.z, b.max.z};
}

// Length shared by two intervals: 0..2 and 1..3 give 1. Intervals that only meet at an edge give
// 0, and so does any interval of zero width, which planRows() has to allow for.
float overlap(float a0, float a1, float b0, float b1) { return std::max(0.0f, std::min(a1, b1) - std::max(a0, b0)); }

// The gates that spend each other, as groups of indices into `armed` by the group's first gate.
std::map<int, std::vector<std::size_t>> groupTwins(const std::vector<const AddMan*>& armed) {
    // A union-find forest: each gate starts as its own root, and root_of() follows the links up to
    // the entry that points at itself.
    std::vector<int> group(armed.size());
    for (std::size_t i = 0; i < armed.size(); ++i) group[i] = static_cast<int>(i);
    auto root_of = [&](int i) {
        while (group[i] != i) i = group[i];
        return i;
    };
    for (std::size_t i = 0; i < armed.size(); ++i) {
        const AddMan* twin = armed[i]->otherAddMan.get();
        // Links root to root, so no cycle can form. If gates 0 and 1 name each other, the first
        // pass sets group[1] to 0 and the second finds both under root 0 and changes nothing. A
        // twin that is not armed matches no entry and leaves its gate alone.
        for (std::size_t j = 0; j < armed.size(); ++j)
            if (armed[j] == twin) group[root_of(static_cast<int>(std::max(i, j)))] = root_of(static_cast<int>(std::min(i, j)));
    }
    std::map<int, std::vector<std::size_t>> members; // group root -> gates
    for (std::size_t i = 0; i < armed.size(); ++i) members[root_of(static_cast<int>(i))].push_back(i);
    return members;
}

// Moves `r` by (dx, dz) but keeps it inside `range` (a moving obstacle stays on its course).
TrackRect shiftWithin(const TrackRect& r, float dx, float dz, const TrackRect& range) {
    // Each clamp keeps the rectangle's size: 0..1 moved by 5 inside 0..3 becomes 2..3. This relies
    // on the range being at least as large as the rectangle, which holds because readObstacles()
    // always includes the current position in it. The forecast obstacle stops at the end of its
    // range and does not turn back.
    TrackRect out{r.x0 + dx, r.x1 + dx, r.z0 + dz, r.z1 + dz};
    if (out.x0 < range.x0) out = {range.x0, range.x0 + (r.x1 - r.x0), out.z0, out.z1};
    if (out.x1 > range.x1) out = {range.x1 - (r.x1 - r.x0), range.x1, out.z0, out.z1};
    if (out.z0 < range.z0) out = {out.x0, out.x1, range.z0, range.z0 + (r.z1 - r.z0)};
    if (out.z1 > range.z1) out = {out.x0, out.x1, range.z1 - (r.z1 - r.z0), range.z1};
    return out;
}

} // namespace

void SteeringPlanner::reset() {
    hazards_.clear();
    crowd_ = Crowd{};
    // Dropping the parts makes the next target() search the level again, even if it is the same
    // one.
    parts_ = Parts{};
}

// Returns false both when there is no active fighter and when a position is not finite; only the
// second sets fault_. In either case crowd_ keeps its previous values.
bool SteeringPlanner::readCrowd(const Level& level) {
    const GroupView* blue = level.Blue.get();
    if (!blue || !blue->controller) return false;
    std::vector<bt::Vec3> at;
    at.reserve(blue->manObjects.size());
    for (const auto& ref : blue->manObjects)
        if (const bt::SceneObject* o = ref.get(); o && o->activeInHierarchy()) at.push_back(o->transform().position());
    if (at.empty()) return false;
    // One NaN or infinity would spread through the sums into the centre and from there into every
    // lane's cost, so it is caught before any arithmetic.
    for (const bt::Vec3& p : at)
        if (!std::isfinite(p.x) || !std::isfinite(p.z)) {
            fault_ = "a blue fighter of " + blue->object().path() + " stands at no number (" + std::to_string(p.x) + ", " +
                     std::to_string(p.z) + "): is the level's Player or the crowd scaled to 0?";
            return false;
        }
    float sx = 0, sz = 0;
    float minX = at[0].x, maxX = at[0].x, minZ = at[0].z, maxZ = at[0].z;
    for (const bt::Vec3& p : at) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
        sx += p.x;
        sz += p.z;
    }
    const float n = static_cast<float>(at.size());
    crowd_.x = sx / n;
    crowd_.z = sz / n;
    // The fighters that reach a gate first: those near the front (the formation jitters).
    float fx0 = std::numeric_limits<float>::infinity(), fx1 = -fx0;
    for (const bt::Vec3& p : at)
        if (p.z >= maxZ - kFrontBand) fx0 = std::min(fx0, p.x), fx1 = std::max(fx1, p.x);
    // Extents are stored relative to the centre and widened by a fighter's radius, so that adding
    // a lane's x gives the crowd's edges in that lane. The foremost fighter always lies in the
    // front band, so fx0 and fx1 are finite here.
    crowd_.left = minX - crowd_.x - kFighterRadius;
    crowd_.right = maxX - crowd_.x + kFighterRadius;
    crowd_.back = minZ - crowd_.z - kFighterRadius;
    crowd_.front = maxZ - crowd_.z + kFighterRadius;
    crowd_.frontLeft = fx0 - crowd_.x - kFighterRadius;
    crowd_.frontRight = fx1 - crowd_.x + kFighterRadius;
    // Takes the larger of the controller's count and the active bodies, so the plan never reckons
    // with fewer fighters than are standing there.
    crowd_.count = std::max(blue->controller->Data.count, static_cast<int>(at.size()));
    crowd_.slots = static_cast<int>(blue->controller->Data.positions.size());
    return true;
}

void SteeringPlanner::findParts(const Level& level) {
    parts_ = Parts{};
    // The cast is there because the reference type holds a non-const pointer; the planner only
    // reads through it.
    parts_.level = bt::Ref<Level>(const_cast<Level*>(&level));
    const bt::SceneObject& root = level.object();
    for (bt::Collider* c : root.getComponentsInChildren<bt::Collider>(true))
        if (!Layers::isFighter(c->object().layer())) parts_.colliders.emplace_back(c);
    // A gate without a collider is stored with an empty one, and readGates() passes over it.
    for (AddMan* g : root.getComponentsInChildren<AddMan>(true))
        parts_.gates.emplace_back(g, g->object().getComponent<bt::Collider>());
    if (const bt::SceneObject* reds = level.Reds.get())
        for (GroupView* red : reds->getComponentsInChildren<GroupView>(true)) parts_.reds.emplace_back(red);
    for (EndBall* b : root.getComponentsInChildren<EndBall>(true)) parts_.balls.emplace_back(b);
    for (ReQueue* q : root.getComponentsInChildren<ReQueue>(true)) parts_.reQueues.emplace_back(q);
}

void SteeringPlanner::readTrack(const Level& level) {
    // The search through the scene runs only when the level changes. Parts added to the same level
    // later are not seen until reset() forces a new search.
    if (parts_.level.get() != &level) findParts(level);
    if (const ConstVal* cv = ConstVal::Instance.get()) {
        // Only positive values replace the old ones, so speed_ stays above zero; planRows()
        // divides by it.
        if (cv->Speed().z > 0) speed_ = cv->Speed().z;
        if (cv->SkipZ > 0) jumpLength_ = cv->SkipZ;
    }
    readObstacles();
    readGates();
    readEnemies(level);
    readFinish();
}

// Obstacles, pads and walls, by layer.
void SteeringPlanner::readObstacles() {
    pads_.clear();
    float left = -std::numeric_limits<float>::infinity(), right = std::numeric_limits<float>::infinity();
    // This map replaces hazards_ at the end, so an obstacle that is hidden or gone loses its
    // history. If it returns, it starts again with no speed and a range of just its own place.
    std::map<std::uint64_t, Hazard> seen;
    for (const bt::Ref<bt::Collider>& ref : parts_.colliders) {
        const bt::Collider* c = ref.get();
        if (!c || !c->object().activeInHierarchy() || !c->enabled()) continue;
        const int layer = c->object().layer();
        // Only walls, pads and deadly obstacles shape the plan here (gates, finish rows and the
        // rest are read elsewhere): the others' places are not worked out at all.
        const bool shapesPlan = layer == Layers::LeftWall || layer == Layers::RightWall ||
                                layer == Layers::JumpPad || layer == Layers::Deadly;
        if (!shapesPlan) continue;
        const TrackRect r = rectOf(*c);
        // Walls bound the track only where the crowd is.
        const bool besideCrowd = r.z0 <= crowd_.z + 20 && r.z1 >= crowd_.z - 2;
        // The innermost wall on each side wins. A wall too far ahead or behind matches none of the
        // branches below and is dropped.
        if (layer == Layers::LeftWall && besideCrowd) left = std::max(left, r.x1);
        else if (layer == Layers::RightWall && besideCrowd) right = std::min(right, r.x0);
        else if (layer == Layers::JumpPad) pads_.push_back(r);
        else if (layer == Layers::Deadly) {
            Hazard h;
            auto old = hazards_.find(c->creationOrder());
            if (old != hazards_.end()) {
                const Hazard& was = old->second;
                // The centre's movement since the last call: edges 1..2 then 1.1..2.1 give (3.2 -
                // 3) / 2 = 0.1 m per frame.
                h.vx = ((r.x0 + r.x1) - (was.now.x0 + was.now.x1)) / 2;
                h.vz = ((r.z0 + r.z1) - (was.now.z0 + was.now.z1)) / 2;
                h.range = {std::min(was.range.x0, r.x0), std::max(was.range.x1, r.x1), std::min(was.range.z0, r.z0),
                           std::max(was.range.z1, r.z1)};
            } else {
                h.range = r;
            }
            h.now = r;
            seen.emplace(c->creationOrder(), h);
        }
    }
    hazards_ = std::move(seen);
    // With no wall beside the crowd the bound is still infinite, which would make the number of
    // lanes meaningless, so a fixed half-width stands in.
    wallLeft_ = std::isfinite(left) ? left : -4.5f;
    wallRight_ = std::isfinite(right) ? right : 4.5f;
}

// Armed gates, grouped with the twins they spend, valued in the order the crowd meets them.
void SteeringPlanner::readGates() {
    gates_.clear();
    std::vector<const AddMan*> armed;
    std::vector<const bt::Collider*> colliders;
    for (const auto& [gateRef, colliderRef] : parts_.gates) {
        const AddMan* g = gateRef.get();
        // Gates whose isAdd is set are left out. Both vectors grow together, so one index serves
        // for a gate and its collider.
        if (g && g->object().activeInHierarchy() && !g->isAdd && colliderRef) {
            armed.push_back(g);
            colliders.push_back(colliderRef.get());
        }
    }
    std::map<int, std::vector<std::size_t>> members = groupTwins(armed);
    struct GroupOrder {
        float z;
        int root;
    };
    std::vector<GroupOrder> order;
    for (const auto& [r, list] : members) {
        float z = std::numeric_limits<float>::infinity();
        // A group is placed by its nearest front edge, as that is where the crowd first meets one
        // of its gates.
        for (std::size_t i : list) z = std::min(z, rectOf(*colliders[i]).z0);
        order.push_back({z, r});
    }
    // The stable sort leaves groups at equal z in root order, so the same track gives the same
    // chain of values each frame.
    std::stable_sort(order.begin(), order.end(), [](const GroupOrder& a, const GroupOrder& b) { return a.z < b.z; });
    groupBest_.clear();
    groupZ_.clear();
    groupBase_.clear();
    // Each group is valued with the count the crowd would have after the best choice at every
    // earlier one. With 10 fighters and a first group giving 20 or 15, the second group is
    // reckoned from 20.
    int projected = crowd_.count;
    for (const GroupOrder& g : order) {
        const int id = static_cast<int>(groupBest_.size());
        // Starting from the count before the group means that gates which all shrink the crowd
        // leave the best at passing them by. It also keeps gateLoss() from going negative.
        int best = projected;
        for (std::size_t i : members[g.root]) {
            Gate gate;
            gate.collider = colliders[i]->creationOrder();
            gate.rect = rectOf(*colliders[i]);
            gate.value = GateRule::countThrough(armed[i]->addType, armed[i]->Amount(), projected, crowd_.slots);
            gate.group = id;
            best = std::max(best, gate.value);
            gates_.push_back(gate);
        }
        groupBase_.push_back(projected);
        groupBest_.push_back(best);
        groupZ_.push_back(g.z);
        projected = best;
    }
}

// Red crowds still standing, and the boss.
void SteeringPlanner::readEnemies(const Level& level) {
    // The last plan's rows hold pointers into this vector, so they are stale from here until
    // planRows() fills them again.
    enemies_.clear();
    for (const bt::Ref<GroupView>& ref : parts_.reds) {
        const GroupView* red = ref.get();
        if (!red || !red->object().activeInHierarchy()) continue;
        if (!red->controller || red->controller->Data.IsOver || red->controller->Data.count <= 0) continue;
        bool any = false;
        TrackRect r;
        for (const auto& man : red->manObjects) {
            const bt::SceneObject* o = man.get();
            if (!o) continue;
            const bt::Vec3 p = o->transform().position();
            // The first fighter sets the rectangle; starting from the default zeros would stretch
            // it to the world's origin.
            if (!any) r = {p.x, p.x, p.z, p.z};
            r = {std::min(r.x0, p.x), std::max(r.x1, p.x), std::min(r.z0, p.z), std::max(r.z1, p.z)};
            any = true;
        }
        if (any) enemies_.push_back({r, red->controller->Data.count});
    }
    boss_.reset();
    if (const GroupView* boss = level.Boss.get()) {
        const bt::Vec3 p = boss->object().transform().position();
        // The boss is held as a point, so x0 is its x and z0 its z in cellCost().
        boss_ = TrackRect{p.x, p.x, p.z, p.z};
    }
}

// The finish: its balls' middle, and the trigger that ends steering.
void SteeringPlanner::readFinish() {
    float sum = 0;
    int balls = 0;
    for (const bt::Ref<EndBall>& ref : parts_.balls)
        if (const EndBall* b = ref.get(); b && b->object().activeInHierarchy()) {
            sum += b->object().transform().position().x;
            ++balls;
        }
    // Without an active ball the middle falls back to x = 0.
    finishX_ = balls ? sum / balls : 0;
    lineUpZ_.reset();
    for (const bt::Ref<ReQueue>& ref : parts_.reQueues)
        if (const ReQueue* rq = ref.get(); rq && rq->object().activeInHierarchy()) {
            // The first active trigger in scene order is used, even if another one lies nearer.
            lineUpZ_ = rq->object().transform().position().z;
            break;
        }
}

std::optional<int> SteeringPlanner::expectedThrough(const AddMan& gate) const {
    const bt::Collider* collider = gate.object().getComponent<bt::Collider>();
    // The value comes from the chain in readGates(), so for a gate further on it assumes the best
    // choice at each group before it.
    for (const Gate& g : gates_)
        if (collider && g.collider == collider->creationOrder()) return g.value;
    return std::nullopt;
}

float SteeringPlanner::hazardLoss(const RowHazard& h, float x) const {
    const TrackRect& r = h.rect;
    const float cx0 = x + crowd_.left, cx1 = x + crowd_.right;
    // The obstacle is widened by 0.15 m on both sides, so a lane that only grazes it already costs
    // something.
    const float hx0 = r.x0 - 0.15f, hx1 = r.x1 + 0.15f;
    const float a = std::max(cx0, hx0), b = std::min(cx1, hx1);
    if (b <= a) return 0;
    float exposed = b - a;
    // The part of the crowd that crosses a listed pad is carried over the obstacle and does not
    // count as exposed.
    for (const TrackRect& p : h.pads) exposed -= overlap(a, b, p.x0, p.x1);
    if (exposed <= 0) return 0;
    const float width = std::max(cx1 - cx0, 0.1f);
    // A crowd of 10 spanning -1..1 against an obstacle at 0..1 has 1.15 of its 2 m exposed, or
    // 5.75 fighters, which weigh 34.5. If passing takes 5 rows, each charges 6.9, so a straight
    // run through pays the loss about once.
    return exposed / width * static_cast<float>(std::max(crowd_.count, 1)) * kHazardWeight / h.rows;
}

float SteeringPlanner::gateLoss(int group, float x) const {
    // Whichever gate a foremost fighter touches first fires; only a front inside one gate is sure.
    const float f0 = x + crowd_.frontLeft, f1 = x + crowd_.frontRight;
    constexpr int kNone = std::numeric_limits<int>::max();
    int sure = kNone, front = kNone, touched = kNone;
    for (const Gate& g : gates_) {
        if (g.group != group) continue;
        // The foremost fighters must fit inside the gate with 0.1 m to spare on each side before
        // its value counts as sure.
        if (f0 >= g.rect.x0 + 0.1f && f1 <= g.rect.x1 - 0.1f) sure = g.value;
        // Where several gates are within reach of the front, the lowest value is kept, as any of
        // them might fire first.
        if (overlap(f0 - 0.2f, f1 + 0.2f, g.rect.x0, g.rect.x1) > 0) front = std::min(front, g.value);
        if (overlap(x + crowd_.left, x + crowd_.right, g.rect.x0, g.rect.x1) > 0) touched = std::min(touched, g.value);
    }
    int value = groupBase_[group];
    // `front` takes in the sure gate too, so front >= sure means no worse neighbour is in reach.
    // Otherwise the worst gate near the front counts, then the worst one touched by any part of
    // the crowd, and last the unchanged count. With gates of 20 and 12 and a base of 10,
    // straddling both loses 8 and missing both loses 10.
    if (sure != kNone && front >= sure) value = sure;
    else if (front != kNone) value = front;
    else if (touched != kNone) value = touched;
    return static_cast<float>(groupBest_[group] - value);
}

// What can touch the crowd in each row, whatever its lane: the rows' part of every cell's cost.
void SteeringPlanner::planRows() {
    // Index 0 stays empty so that a row's number is also its distance in steps.
    rows_.resize(kRows + 1);
    for (int row = 1; row <= kRows; ++row) {
        Row& out = rows_[row];
        const float frames = static_cast<float>(row * kRowFrames);
        // At 0.05 m per frame, row 10 is 40 frames on and puts the centre 2 m ahead.
        out.zc = crowd_.z + frames * speed_;
        out.front = out.zc + crowd_.front;
        const float frontBefore = out.front - kRowFrames * speed_;
        out.hazards.clear();
        const float cz0 = out.zc + crowd_.back, cz1 = out.zc + crowd_.front;
        for (const auto& [id, h] : hazards_) {
            // The obstacle is moved by as many frames as the crowd marches, so both are compared
            // at the same moment.
            const TrackRect r = shiftWithin(h.now, h.vx * frames, h.vz * frames, h.range);
            // A collider with no depth has zero overlap with everything; the second test keeps it
            // when its z lies within the crowd's length.
            if (overlap(cz0, cz1, r.z0, r.z1) <= 0 && !(r.z0 == r.z1 && r.z0 >= cz0 && r.z0 <= cz1)) continue;
            RowHazard rh;
            rh.rect = r;
            // The crowd is in the obstacle from its front entering to its back leaving. A 1 m
            // obstacle, a 2 m crowd and 0.2 m per row give 15 rows. The floor of 1 stops a short
            // contact from being charged more than once over.
            rh.rows = std::max(1.0f, (r.z1 - r.z0 + crowd_.front - crowd_.back) / (speed_ * kRowFrames));
            // A pad just before the obstacle throws the fighters that touch it over it.
            for (const TrackRect& p : pads_)
                if (p.z0 + 0.3f <= r.z0 && r.z1 <= p.z0 + jumpLength_ - 0.3f) rh.pads.push_back(p);
            out.hazards.push_back(std::move(rh));
        }
        out.gateGroups.clear();
        // A group is charged only in the row where the crowd's front crosses its edge, so one
        // choice is not paid for twice. Row 1 also takes groups the front has already passed,
        // whose gates are still armed.
        for (std::size_t g = 0; g < groupZ_.size(); ++g)
            if (groupZ_[g] <= out.front && (groupZ_[g] > frontBefore || row == 1)) out.gateGroups.push_back(static_cast<int>(g));
        out.enemies.clear();
        for (const Enemy& e : enemies_)
            if (overlap(out.zc + crowd_.back, out.front, e.rect.z0 - kEnemyReach, e.rect.z1 + kEnemyReach) > 0)
                out.enemies.push_back(&e);
    }
}

float SteeringPlanner::cellCost(int row, float x) const {
    const Row& r = rows_[row];
    // A slight pull to the middle of the track, 0.001 per metre, which settles lanes that are
    // otherwise equal.
    float cost = 0.001f * std::fabs(x);
    for (const RowHazard& h : r.hazards) cost += hazardLoss(h, x);
    for (int g : r.gateGroups) cost += gateLoss(g, x);
    // Any touch starts the whole fight, so every row the crowds would touch in counts in full.
    for (const Enemy* e : r.enemies)
        if (overlap(x + crowd_.left, x + crowd_.right, e->rect.x0 - kEnemyReach, e->rect.x1 + kEnemyReach) > 0)
            cost += kEnemyWeight * static_cast<float>(std::min(crowd_.count, e->count));
    // From 4 m before the line-up trigger to 0.5 m past it, each metre away from the balls' middle
    // costs half a fighter per row, so the crowd drifts into place before steering ends.
    if (lineUpZ_ && r.front >= *lineUpZ_ - 4 && r.front <= *lineUpZ_ + 0.5f) cost += 0.5f * std::fabs(x - finishX_);
    if (boss_ && r.front >= boss_->z0 - 8 && r.front <= boss_->z0) cost += 0.2f * std::fabs(x - boss_->x0);
    return cost;
}

std::optional<float> SteeringPlanner::target(const Level& level) {
    fault_.clear();
    if (!readCrowd(level)) return std::nullopt;
    readTrack(level);
    planRows();

    // Lanes the whole crowd fits in between the walls.
    float lo = wallLeft_ - crowd_.left + 0.1f, hi = wallRight_ - crowd_.right - 0.1f;
    // A crowd wider than the gap between the walls gets a single lane halfway between the two
    // limits.
    if (lo > hi) lo = hi = (lo + hi) / 2;
    // A span of 7 m gives floor(43.75) + 1 = 44 lanes. The span is never negative here, so there
    // is always at least one.
    const int lanes = static_cast<int>(std::floor((hi - lo) / kLaneStep)) + 1;
    std::vector<float>& xs = laneX_; // kept between frames: the plan runs every frame
    xs.resize(static_cast<std::size_t>(lanes));
    for (int i = 0; i < lanes; ++i) xs[i] = std::min(hi, lo + kLaneStep * static_cast<float>(i));
    // How many lanes the crowd can cross in one row. At 0.08 m per frame it is 0.08 * 4 / 0.16 =
    // 2; the small addition keeps rounding from turning 1.9999 into 1.
    const int reach = static_cast<int>(std::floor(kSteerPerFrame * kRowFrames / kLaneStep + 1e-4f));

    constexpr float kNone = std::numeric_limits<float>::infinity();
    std::vector<float>& cost = pathCost_;
    std::vector<int>& from = pathFrom_;
    // Infinity marks a cell no path reaches, and -1 a cell without a predecessor.
    cost.assign(static_cast<std::size_t>(lanes) * (kRows + 1), kNone);
    from.assign(cost.size(), -1);
    auto at = [lanes](int row, int lane) { return static_cast<std::size_t>(row) * lanes + lane; };

    // Row 1: the lanes a row of steering reaches from where the crowd is (the nearest if none).
    const float reachX = kSteerPerFrame * kRowFrames + 1e-4f;
    // The nearest lane is always allowed as a start, even when the crowd stands outside the lanes.
    // Without it row 1 could be all infinite and no path would exist.
    int nearest = 0;
    for (int i = 0; i < lanes; ++i)
        if (std::fabs(xs[i] - crowd_.x) < std::fabs(xs[nearest] - crowd_.x)) nearest = i;
    for (int i = 0; i < lanes; ++i)
        if (std::fabs(xs[i] - crowd_.x) <= reachX || i == nearest)
            cost[at(1, i)] = cellCost(1, xs[i]) + 0.01f * std::fabs(xs[i] - crowd_.x);
    std::vector<float>& moveCost = moveCost_;
    moveCost.resize(static_cast<std::size_t>(reach) + 1);
    for (int r = 2; r <= kRows; ++r) {
        // Moving costs a little more the later it comes: act early, not at the last row.
        const float perLane = 0.002f * (1 + static_cast<float>(r) / kRows);
        // The charge per lane rises from about 0.002 to 0.004 at the last row. That is far below
        // one fighter, so it only chooses between paths that lose about the same.
        for (int d = 0; d <= reach; ++d) moveCost[d] = perLane * static_cast<float>(d);
        const float* before = &cost[at(r - 1, 0)];
        for (int i = 0; i < lanes; ++i) {
            float best = kNone;
            int arg = -1;
            auto consider = [&](int j) {
                const float c = before[j] + moveCost[std::abs(i - j)];
                // The strict comparison keeps the first candidate on a tie. Both branches below go
                // from left to right, so they must keep that order to give the same path.
                if (c < best) best = c, arg = j;
            };
            // The keys' usual reach spelt out: the same sums, compared in the same order.
            if (reach == 2 && i >= 2 && i + 2 < lanes) {
                consider(i - 2);
                consider(i - 1);
                consider(i);
                consider(i + 1);
                consider(i + 2);
            } else {
                for (int j = std::max(0, i - reach); j <= std::min(lanes - 1, i + reach); ++j) consider(j);
            }
            // Infinity plus a move is never less than infinity, so a cell with no reachable
            // neighbour stays infinite and is not priced.
            if (arg < 0) continue;
            cost[at(r, i)] = best + cellCost(r, xs[i]);
            from[at(r, i)] = arg;
        }
    }
    int lane = 0;
    for (int i = 1; i < lanes; ++i)
        if (cost[at(kRows, i)] < cost[at(kRows, lane)]) lane = i;
    // Walk back to row 2: where to head now.
    for (int r = kRows; r > 2; --r) lane = std::max(0, from[at(r, lane)]);
    return xs[lane];
}

} // namespace app
