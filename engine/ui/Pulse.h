#pragma once
// A beat on a UI object: beat() swells it to `peak` times its size and lets it settle back over
// `seconds` of game time (a count label that changed). Beats in quick succession restart the
// swell from where it stands, so a fast run of changes keeps it lively but bounded.
#include "engine/scene/Behaviour.h"

namespace bt {

class Pulse : public Behaviour {
public:
    // Designer fields: "peak", "seconds".
    float peak = 1.3f;
    float seconds = 0.25f;

    void beat();
    void update() override;
    // 1 when at rest.
    float currentScale() const;

private:
    float left_ = 0; // seconds of the beat still to go
};

} // namespace bt
