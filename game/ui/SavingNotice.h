#pragma once
// Tells the player when progress is not being kept: the stored settings cannot be written this
// run (a read-only data folder), or writes started to fail (a full disk), and again when they
// succeed once more. A band at the top of the screen with the reason, for a few seconds, once
// each time the store's state changes, on a canvas of its own above the panels; it catches no
// press. Start-up (Login) puts it on the UI root.
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

class SavingNotice : public bt::Behaviour {
public:
    static constexpr int kShownFrames = 360; // 6 seconds

    void lateUpdate() override;
    // The band goes with the UI root.
    void onDestroy() override;

    // The band shown now, a root with its own canvas (null when none).
    bt::SceneObject* shown() const { return band.get(); }

private:
    void show(const std::string& key, const std::string& reason);

    std::uint64_t seen = 0;  // the store's status serial last shown
    bool failing = false;    // the last state shown was writes failing
    bt::Ref<bt::SceneObject> band;
    int shownFor = 0;
};
