#include "tests/monkey/MonkeyScript.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>

namespace monkey {

namespace {

struct Event {
    std::int64_t frame;
    nlohmann::ordered_json line;
};

const char* const kKeys[] = {"Left", "Right", "A", "D", "PadLeft", "PadRight"};

class Writer {
public:
    explicit Writer(const ScriptOptions& o) : o_(o), rng_(o.seed) {}

    // Bursts of clicking on everything, and stretches of play long enough for a level to reach
    // its end, so the result panels open too.
    std::vector<Event> write() {
        const std::vector<std::string> targets = clickTargets(o_.window);
        std::int64_t frame = 1;
        bool burst = true; // the game panel's buttons are there only before the start
        while (frame < o_.frames) {
            const std::int64_t end = frame + (burst ? between(60, 400) : between(900, 2700));
            while (frame < end && frame < o_.frames) {
                const double roll = uniform();
                if (burst) {
                    frame += between(1, 12);
                    if (roll < 0.5) click(frame, targets[between(0, static_cast<int>(targets.size()) - 1)]);
                    else if (roll < 0.65) frame = drag(frame);
                    else if (roll < 0.75) tap(frame);
                    else if (roll < 0.92) frame = holdKey(frame);
                    else stray(frame);
                } else {
                    frame += between(15, 150);
                    if (roll < 0.45) frame = holdKey(frame);
                    else if (roll < 0.8) frame = drag(frame);
                    else if (roll < 0.85) stray(frame);
                    else if (roll < 0.9) tap(frame);
                    // A result panel may be up by now: answer it now and then.
                    else click(frame, targets[between(0, static_cast<int>(targets.size()) - 1)]);
                }
            }
            burst = !burst || !o_.playStretches;
        }
        std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
        return std::move(events_);
    }

private:
    double uniform() { return std::uniform_real_distribution<double>(0, 1)(rng_); }
    bool chance(double p) { return uniform() < p; }
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    int x() { return between(-20, o_.screenWidth + 20); } // a little off screen too
    int y() { return between(-20, o_.screenHeight + 20); }

    void add(std::int64_t frame, nlohmann::ordered_json line) {
        if (frame >= o_.frames) return;
        line["frame"] = frame;
        events_.push_back({frame, std::move(line)});
    }
    void pointer(std::int64_t frame, const char* type, int px, int py) {
        add(frame, {{"frame", 0}, {"type", type}, {"x", px}, {"y", py}});
    }
    void click(std::int64_t frame, const std::string& target) {
        add(frame, {{"frame", 0}, {"type", "click"}, {"target", target}, {"optional", true}});
        // Now and then a double click, as an impatient player does.
        if (chance(0.15)) add(frame + between(0, 3), {{"frame", 0}, {"type", "click"}, {"target", target}, {"optional", true}});
    }
    void tap(std::int64_t frame) {
        const int px = x(), py = y();
        pointer(frame, "down", px, py);
        pointer(frame + between(0, 6), "up", px, py);
    }
    std::int64_t drag(std::int64_t frame) {
        int px = x(), py = y();
        pointer(frame, "down", px, py);
        const int moves = between(1, 40);
        for (int i = 0; i < moves; ++i) {
            frame += between(0, 2);
            px += between(-60, 60);
            py += between(-20, 20);
            pointer(frame, "move", px, py);
        }
        if (!chance(0.05)) pointer(frame + between(0, 3), "up", px, py); // sometimes never let go
        return frame;
    }
    std::int64_t holdKey(std::int64_t frame) {
        const char* key = kKeys[between(0, 5)];
        add(frame, {{"frame", 0}, {"type", "key"}, {"key", key}, {"down", true}});
        // Both sides at once now and then.
        if (chance(0.2)) {
            const char* other = kKeys[between(0, 5)];
            add(frame + between(0, 10), {{"frame", 0}, {"type", "key"}, {"key", other}, {"down", true}});
            add(frame + between(10, 60), {{"frame", 0}, {"type", "key"}, {"key", other}, {"down", false}});
        }
        const std::int64_t up = frame + between(1, 90);
        if (!chance(0.05)) add(up, {{"frame", 0}, {"type", "key"}, {"key", key}, {"down", false}});
        return chance(0.5) ? frame : up; // steering while clicking, or not
    }
    // Events out of their pairs: a release with nothing pressed, a move with nothing held, a
    // key let go that was never down.
    void stray(std::int64_t frame) {
        const double roll = uniform();
        if (roll < 0.35) pointer(frame, "up", x(), y());
        else if (roll < 0.7) pointer(frame, "move", x(), y());
        else add(frame, {{"frame", 0}, {"type", "key"}, {"key", kKeys[between(0, 5)]}, {"down", false}});
    }

    const ScriptOptions& o_;
    std::mt19937_64 rng_;
    std::vector<Event> events_;
};

} // namespace

std::vector<std::string> clickTargets(bool window) {
    std::vector<std::string> t = {
        // game panel
        "Main/UI/Game/Start", "Main/UI/Game/Start", "Main/UI/Game/Restart", "Main/UI/Game/Buttons/Skin",
        "Main/UI/Game/Buttons/Settings",
        // settings
        "Main/UI/Setting/Box/Music/Switch", "Main/UI/Setting/Box/Sound/Switch", "Main/UI/Setting/Box/Shock/Switch",
        "Main/UI/Setting/Box/Close",
        // skins
        "Main/UI/Skin/Close", "Main/UI/Skin/Content/Default", "Main/UI/Skin/Content/Red", "Main/UI/Skin/BuyBtn",
        "Main/UI/Skin/VideoBtn", "Main/UI/Skin/UseBtn",
        // result panels (the win panel's choice is what pays)
        "Main/UI/GoldRanPanel/Box/NoThanks", "Main/UI/GoldRanPanel/Box/NoThanks", "Main/UI/GoldRanPanel/Box/Video",
        "Main/UI/GoldRanPanel/Box/Video", "Main/UI/FailPanel/Box/Retry", "Main/UI/FailPanel/Box/Retry",
    };
    if (window)
        for (const char* overlay : {"HostOverlay/FullInterstitial/Close", "HostOverlay/FullInterstitial/Close",
                                    "HostOverlay/Interstitial/Close", "HostOverlay/Splash/Close",
                                    "HostOverlay/RewardedVideo/Close (no reward)"})
            t.emplace_back(overlay);
    return t;
}

std::string makeScript(const ScriptOptions& options) {
    std::string out;
    for (const Event& e : Writer(options).write()) out += e.line.dump() + "\n";
    return out;
}

} // namespace monkey
