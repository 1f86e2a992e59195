#pragma once
// The one path by which input reaches the game: the window, `--input` scripts and the autoplay
// bot all push InputEvents; the UI module drains them in the input phase of each frame.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace bt {

struct InputEvent {
    enum class Type { Down, Move, Up, Click, Key };
    Type type = Type::Down;
    std::int64_t frame = 0; // the frame it applies to (scripts); 0 = as soon as possible
    Vec2 position{0, 0};    // pixels, origin bottom-left, y up
    std::string target;     // Click: the path of the UI object to press and release
    std::string key;        // Key: "Left", "Right", "Space", "Escape", letters...
    bool down = true;       // Key: pressed or released
    // Click: a try that may find nothing (a monkey's or a bot's): a missing or hidden target is
    // skipped with a warning instead of being a bad line.
    bool optional = false;
    int line = 0;           // the script line it came from; 0 for live input
};

std::string_view inputTypeName(InputEvent::Type type);

class InputQueue {
public:
    void push(InputEvent e) { pending_.push_back(std::move(e)); }
    // Adds a script: each event waits for its frame.
    void schedule(std::vector<InputEvent> events);
    // Everything due at `frame` (scripted events of that frame or earlier, live events).
    std::vector<InputEvent> take(std::int64_t frame);
    bool empty() const { return pending_.empty() && scripted_.empty(); }

    // Keys held down, kept up to date as key events are taken.
    bool keyHeld(std::string_view key) const { return held_.find(key) != held_.end(); }
    // True when a press of `key` was taken in the latest frame (a press and release within one
    // frame counts too). For one-shot keys such as Escape, which held state would miss.
    bool keyPressed(std::string_view key) const;

    // Hands every taken event, stamped with its frame, to `recorder` (`--record`); an empty
    // function stops recording.
    void setRecorder(std::function<void(const InputEvent&)> recorder) { recorder_ = std::move(recorder); }

    // A scripted event that turned out wrong when it was due (a click on a path that does not
    // exist): the first one is kept, so that the run can stop and name the line.
    void refuse(const InputEvent& e, const std::string& why);
    const std::optional<std::string>& refusal() const { return refusal_; }

private:
    std::deque<InputEvent> pending_;
    std::deque<InputEvent> scripted_; // sorted by frame
    std::set<std::string, std::less<>> held_; // looked up every frame by the steering: no key copies
    std::map<std::string, std::int64_t, std::less<>> pressedAt_; // key -> frame of its latest press
    std::int64_t lastFrame_ = -1;
    std::function<void(const InputEvent&)> recorder_;
    std::optional<std::string> refusal_;
};

// JSON Lines input scripts: {"frame":150,"type":"down","x":360,"y":640}. On a bad line (not an
// object, a missing or wrong value, a key the event type does not have, a number beyond its
// type), returns nothing and sets `error` to the line number and what is wrong.
std::optional<std::vector<InputEvent>> parseInputScript(std::string_view text, std::string& error);
std::string formatInputScript(const std::vector<InputEvent>& events);
// One event as a line of a script, without the line break.
std::string formatInputEvent(const InputEvent& event);

} // namespace bt
