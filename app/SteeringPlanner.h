#pragma once
// Where the autoplay bot steers the blue crowd: a plan over the next stretch of track, read from
// the scene and never changing it. The track ahead is cut into lanes (x) and rows (a few frames
// of march each); every cell costs what the crowd would lose there: fighters killed by deadly
// obstacles (unless a jump pad carries them over), fighters a worse gate would not give, fighters
// a red crowd would take, and a little for standing off the finish line. The cheapest path the
// crowd can follow at the keys' sideways speed wins; the bot heads for its next lanes.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "game/track/SteeringStep.h"

class AddMan;
class Level;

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
    // The x the crowd's centre should head for now; none while the crowd has no fighters.
    std::optional<float> target(const Level& level);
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

    bool readCrowd(const Level& level);
    void readTrack(const Level& level);
    float cellCost(int row, float x) const;
    float hazardLoss(const Hazard& h, float rowTime, float zc, float x) const;
    float gateLoss(int group, float x) const;

    Crowd crowd_;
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
};

} // namespace app
