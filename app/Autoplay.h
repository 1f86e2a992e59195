#pragma once
// The built-in autoplay bot (`--autoplay [N]`). It plays as a player does and only so: what it
// does reaches the game as input events (clicks on controls by path, held steering keys) pushed
// into the engine's input queue, so a recording of its run replays without it. What it knows it
// reads from the scene: the level, its crowds, gates, obstacles and panels.
//
// Each frame, after the game's own late update, it looks at the scene and queues the input of
// the next frame: the start tap, steering (SteeringPlanner), the win panel's video or "no thanks"
// (alternating; after a video that pays nothing it keeps to "no thanks"), the lose panel's retry
// and, in the window, the host's interstitial close button.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/SteeringPlanner.h"
#include "engine/core/Data.h"
#include "engine/core/Object.h"
#include "engine/scene/Engine.h"

class Level;

namespace app {

// How the bot steers once the level has started.
enum class AutoplayLine {
    Bot,       // plans around obstacles, into the better gates, lines up for the finish
    Straight,  // no steering at all
    LeftWall,  // holds left all the way
    RightWall, // holds right all the way
};
const char* autoplayLineName(AutoplayLine line);
std::optional<AutoplayLine> parseAutoplayLine(const std::string& name);

struct AutoplayOptions {
    int levels = 0; // levels to play before asking the engine to quit; 0 = no limit
    AutoplayLine line = AutoplayLine::Bot;
    // Quit this many frames after the first level's outcome (the level checker); < 0 = never.
    int quitFramesAfterOutcome = -1;
    // A level that has not led to the next one this many seconds of game time after its build
    // is stuck: the bot logs an error and asks the engine to quit (a soak must not wait for
    // ever). A pause does not count: game time stands still.
    double stuckSeconds = 300;
};

// One level played, as the report's "autoplay" section lists it.
struct AutoplayLevel {
    std::string templatePath;
    std::string outcome = "none"; // win, lose or none
    std::int64_t builtFrame = 0;  // the frame the bot first saw the level
    std::int64_t frames = 0;      // from then to the outcome (or to the end of the run)
    int peakCrowd = 0;
    int goldBefore = 0;
    int goldAfter = 0;
};

class Autoplay : public bt::Service {
public:
    explicit Autoplay(bt::Engine& engine);

    // Starts the bot: it takes part in every frame from now on and adds the report section.
    void begin(const AutoplayOptions& options);
    void step(bt::FramePhase phase) override;

    bt::Data report() const;
    // The run ends at its frame limit: when the bot has levels left to play, that is a level that
    // never ended (or never led to the next) before the limit, and one error says so.
    void frameLimitReached(std::int64_t limit);

private:
    void onLevel(Level* level);
    void finishRecord();
    bool stuck(const AutoplayLevel& record);
    std::string unfinished(const AutoplayLevel& record) const;
    // Logs why the bot gives up, then ends the run.
    void stop(const std::string& why);
    void steer(Level& level);
    void holdKey(const char* key);
    void pushKey(const std::string& key, bool down);
    void handlePanels();
    // Queues a click on the UI object at `path` if it is shown; at most one per control a while.
    bool click(const std::string& path);
    bool shown(const std::string& path) const;
    std::int64_t frame() const;

    bt::Engine& engine_;
    AutoplayOptions options_;
    bool running_ = false;
    SteeringPlanner planner_;
    bt::Ref<Level> level_;
    std::vector<AutoplayLevel> levels_; // the newest (the report's history); the last may still run
    int played_ = 0; // every level begun since the bot started, and how many were won and lost
    int won_ = 0;
    int lost_ = 0;
    double builtTime_ = 0; // game time when the current level was built
    bool outcomeSeen_ = false;
    bool recordOpen_ = false; // the last record's gold after is still to come
    std::int64_t quitAt_ = -1;
    std::string heldKey_;
    std::int64_t lastClick_ = -1000;
    std::string lastClickPath_;

    // The win panel.
    int winsChosen_ = 0;           // choices made so far: even ones take the video
    bool videoPays_ = true;        // false once a video paid nothing
    std::int64_t panelSeen_ = -1;  // the frame a result panel was first seen this showing
    std::int64_t videoClicked_ = -1;
    bool choiceMade_ = false;      // this showing's choice is made
};

} // namespace app
