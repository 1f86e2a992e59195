#pragma once
// What the level checker measures of the level under check as the bot plays it: the blue
// crowd's peak, the crowd that reaches the re-queue or the boss, the boss's hit points, and at
// each gate pair the crowd that reached it with what either gate of the pair makes of it. With
// the band the level declares (LevelCurve), the checker judges the level's place on the curve.
// It reads the level's gates once, then only counts and flags each frame; it changes nothing.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Data.h"
#include "engine/core/Object.h"
#include "engine/scene/Engine.h"

class AddMan;
class Level;
class TouchPanel;

namespace app {

class LevelCurveProbe : public bt::Service {
public:
    explicit LevelCurveProbe(bt::Engine& engine) : engine_(engine) {}

    // Starts measuring the first level built from now on.
    void begin();
    void step(bt::FramePhase phase) override;
    // The "curve" part of the check run's report (docs/command-line.md).
    bt::Data report() const;

private:
    struct Pair {
        std::array<bt::Ref<AddMan>, 2> gates;
        std::array<std::string, 2> names;
        bool reached = false;
        int crowd = 0;                // the blue crowd that reached the pair
        std::array<int, 2> counts{}; // what either gate makes of it
    };
    void readLevel(Level& level);
    void watchPairs(int slots);
    std::optional<double> margin() const;

    bt::Engine& engine_;
    bool running_ = false;
    bool levelRead_ = false;
    bt::Ref<Level> level_;
    std::vector<Pair> pairs_;
    std::optional<std::array<float, 2>> band_;
    std::string declaredEnding_;
    int lastCount_ = 0;
    int peak_ = 0;
    std::optional<int> finishCrowd_;
    std::optional<int> bossCrowd_;
    int bossHP_ = 0;
};

} // namespace app
