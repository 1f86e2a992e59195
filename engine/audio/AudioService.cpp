/*
 * Chooses the audio backend when the service is built and advances it in the Input phase. backend_
 * is set from the constructor on and useBackend() keeps it so, which is why the other methods use
 * it unchecked.
 */
#include "engine/audio/AudioService.h"

#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"

namespace bt {

AudioService::AudioService(Engine& engine) : engine_(engine) {
    if (!engine.headless()) {
        std::string failure;
        backend_ = MixerAudioBackend::open(failure);
        if (backend_) log::info("sound through " + std::string(backend_->name()));
        else log::info("no sound device opens (" + failure + "); sounds play silently");
    }
    if (!backend_) backend_ = std::make_unique<SilentAudioBackend>();
    engine.joinPhase(FramePhase::Input, *this);
}

AudioService::~AudioService() = default;

AudioService& AudioService::current() { return Engine::current().service<AudioService>(); }

// Checks that an engine exists before asking for it, so callers get null instead of creating the
// service.
AudioService* AudioService::find() {
    return Engine::exists() ? Engine::current().findService<AudioService>() : nullptr;
}

void AudioService::useBackend(std::unique_ptr<AudioBackend> backend) {
    // Null selects the silent backend.
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

void AudioService::step(FramePhase phase) {
    if (phase == FramePhase::Input) backend_->advance(engine_.clock().unscaledDeltaTime());
}

} // namespace bt
