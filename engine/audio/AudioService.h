#pragma once
// The engine's audio: one backend for the run, advanced once per frame by the frame's
// unscaled time (sound does not slow down with the time scale), at the start of the frame.
//
// Headless engines play silently. A window run opens the sound device through SDL2_mixer and
// falls back to silence, with a line in the log, when no device opens.
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/scene/Engine.h"

namespace bt {

class AudioService : public Service {
public:
    explicit AudioService(Engine& engine);
    ~AudioService() override;

    // The service of the running engine (made on first use).
    static AudioService& current();
    // The service of the running engine if it has one (nothing plays without it).
    static AudioService* find();

    AudioBackend& backend() { return *backend_; }
    const AudioBackend& backend() const { return *backend_; }
    // Replaces the backend (its voices are dropped with it).
    void useBackend(std::unique_ptr<AudioBackend> backend);

    // Holds the device's output while the game is not running frames (minimised window).
    void setSuspended(bool suspended) { backend_->suspendOutput(suspended); }

    void step(FramePhase phase) override;

private:
    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
};

} // namespace bt
