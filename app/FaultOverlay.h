#pragma once
// What the player sees when part of the game stopped: an exception reached a callback boundary
// (a level or panel template that could not be built, a behaviour that failed). Without it the
// game goes on dead (an empty track, nothing to click). The overlay names what failed (the log
// text: file and place for a broken template) and offers "Back to menu", which builds the main
// scene again from scratch.
#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "engine/scene/Engine.h"

namespace app {

class FaultOverlay : public bt::Service {
public:
    explicit FaultOverlay(bt::Engine& engine);
    // The template "Back to menu" builds (the one the run started with).
    void setMainScene(std::string path) { mainScene_ = std::move(path); }
    void step(bt::FramePhase phase) override;

    // The button's call: the whole scene goes at the end of this frame; the main scene is built
    // again in the next.
    void backToMenu();

    static constexpr const char* kRootName = "FaultOverlay";

private:
    void show(const std::string& message);

    bt::Engine& engine_;
    std::string mainScene_;
    std::uint64_t seenFaults_ = 0;
    bt::Ref<bt::SceneObject> shown_;
    std::int64_t rebuildAtFrame_ = -1; // the old scene is gone by then
};

} // namespace app
