#pragma once
// What a windowed run's drawing and stepping came to: drawn frames, game steps and wall time,
// and the slowest stretch of each second, so a slow screen shows as numbers (the window logs
// summary() when it closes), not only as a feeling.
#include <string>
#include <vector>

namespace bt {

class FramePacing {
public:
    // One drawn frame: `seconds` of wall time since the last one, in which `steps` game steps of
    // `stepSeconds` each ran.
    void frame(double seconds, int steps, double stepSeconds);
    // A pause: the time away counts for neither.
    void pause() { second_ = {}; }

    long drawnFrames() const { return drawn_; }
    long steps() const { return steps_; }
    double wallSeconds() const { return wall_; }
    double gameSeconds() const { return game_; }
    // Of every whole second of wall time: the fewest drawn frames, and the least game time run.
    int fewestFramesInASecond() const { return fewestFrames_; }
    double leastGameInASecond() const { return leastGame_; }
    // "1234 drawn frames and 4800 steps in 80.0 s: 15.4 drawn frames a second (12 in the worst
    // second), game at 1.00x real time (0.98x in the worst second)".
    std::string summary() const;

private:
    struct Second {
        double wall = 0;
        double game = 0;
        int frames = 0;
    };
    Second second_;
    long drawn_ = 0;
    long steps_ = 0;
    double wall_ = 0;
    double game_ = 0;
    int fewestFrames_ = 0;
    double leastGame_ = 0;
    bool fullSecond_ = false;
};

} // namespace bt
