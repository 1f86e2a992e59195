#pragma once
// Where the autoplay bot steers the blue crowd: a plan over the next stretch of track, read from
// the scene and never changing it. The track's parts are found once per level; each frame reads
// only where they are now. The track ahead is cut into lanes (x) and rows (a few frames
// of march each); every cell costs what the crowd would lose there: fighters killed by deadly
// obstacles (unless a jump pad carries them over), fighters a worse gate would not give, fighters
// a red crowd would take, and a little for standing off the finish line. The cheapest path the
// crowd can follow at the keys' sideways speed wins; the bot heads for its next lanes.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/track/SteeringStep.h"

class AddMan;
class EndBall;
class GroupView;
class Level;
class ReQueue;

namespace bt {
class Collider;
}

namespace app {

// An axis-aligned rectangle on the track (world x and z).
struct TrackRect {
    float x0 = 0, x1 = 0, z0 = 0, z1 = 0;
};

class SteeringPlanner {
public:
    // Sideways metres per frame of a held steering key.
    static constexpr float kSteerPerFrame = SteeringStep::KeyMetresPerFrame;

    // Forgets what it learnt of the previous level (where its moving obstacles go).
    void reset();
    // The x the crowd's centre should head for now; none while the crowd has no fighters, or
    // when where they are cannot be read (fault() says why).
    std::optional<float> target(const Level& level);
    // Why the last target() could not plan at all ("" when it could, or had no fighters): the
    // crowd's fighters stand at no number (a level whose Player is scaled to 0, say).
    const std::string& fault() const { return fault_; }
    // The mean x of the crowd's fighters, as last read by target().
    float crowdX() const { return crowd_.x; }
    // The crowd's count the plan expects once through `gate`, as last read by target(); none for
    // a gate that was not armed and ahead.
    std::optional<int> expectedThrough(const AddMan& gate) const;

private:
    struct Crowd {
        float x = 0, z = 0;          // centre
        float left = 0, right = 0;   // extent from the centre (left <= 0 <= right)
        float back = 0, front = 0;   // extent along z from the centre
        float frontLeft = 0, frontRight = 0; // x extent, from the centre, of the foremost fighters
        int count = 0;
        int slots = 0;
    };
    struct Hazard {
        TrackRect now;
        float vx = 0, vz = 0;       // metres per frame, from the last reading
        TrackRect range;            // everywhere it has been seen this level
    };
    struct Gate {
        std::uint64_t collider = 0; // the gate's collider, by creation order
        TrackRect rect;
        int value = 0; // the crowd's count once through it
        int group = 0; // gates that spend each other share a group
    };
    struct Enemy {
        TrackRect rect;
        int count = 0;
    };
    // What the level's track is made of, found once when the level is first seen (inactive parts
    // too, as they may be shown later); each frame reads where they are and whether they count.
    struct Parts {
        bt::Ref<Level> level;
        std::vector<bt::Ref<bt::Collider>> colliders; // every collider but the fighters', in scene order
        std::vector<std::pair<bt::Ref<AddMan>, bt::Ref<bt::Collider>>> gates;
        std::vector<bt::Ref<GroupView>> reds;
        std::vector<bt::Ref<EndBall>> balls;
        std::vector<bt::Ref<ReQueue>> reQueues;
    };
    // A hazard where the plan expects it in one row, with the pads that throw the crowd over it.
    struct RowHazard {
        TrackRect rect;
        float rows = 1; // rows of the plan the crowd spends in it
        std::vector<TrackRect> pads;
    };
    // What can touch the crowd in one row of the plan, whatever its lane.
    struct Row {
        float zc = 0, front = 0;
        std::vector<RowHazard> hazards;
        std::vector<int> gateGroups;
        std::vector<const Enemy*> enemies;
    };

    void findParts(const Level& level);
    bool readCrowd(const Level& level);
    void readTrack(const Level& level);
    void readObstacles();
    void readGates();
    void readEnemies(const Level& level);
    void readFinish();
    void planRows();
    float cellCost(int row, float x) const;
    float hazardLoss(const RowHazard& h, float x) const;
    float gateLoss(int group, float x) const;

    Parts parts_;
    Crowd crowd_;
    std::string fault_;
    float speed_ = 0.05f; // forward metres per frame
    float wallLeft_ = -4.5f, wallRight_ = 4.5f;
    std::map<std::uint64_t, Hazard> hazards_; // by collider creation order: stable, ordered
    std::vector<TrackRect> pads_;
    std::vector<Gate> gates_;
    std::vector<int> groupBest_; // best value per gate group
    std::vector<float> groupZ_;  // front edge per gate group
    std::vector<int> groupBase_; // the crowd's count when it reaches the group
    std::vector<Enemy> enemies_;
    float finishX_ = 0;
    std::optional<float> lineUpZ_; // where steering ends before the finish
    std::optional<TrackRect> boss_;
    float jumpLength_ = 5;
    std::vector<Row> rows_; // the plan's rows, 1 to kRows (0 unused)
    // The path search's tables, by row and lane.
    std::vector<float> laneX_, pathCost_, moveCost_;
    std::vector<int> pathFrom_;
};

} // namespace app
