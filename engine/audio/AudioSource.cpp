/*
 * Turns calls on a source into voices of the running backend and remembers their ids, the clip's
 * in voice_ and the others in oneShots_. Nothing reports a voice's end back, so dropEnded() clears
 * out stale ids before new work. Starting a sound creates the audio service if needed; the other
 * calls only look for it and still update the source's own state without it.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioService.h"

namespace bt {

namespace {
AudioBackend* runningBackend() {
    AudioService* audio = AudioService::find();
    return audio ? &audio->backend() : nullptr;
}
} // namespace

template <class F>
void AudioSource::forEachVoice(F f) const {
    if (voice_ != kNoVoice) f(voice_, 1.0f);
    for (const OneShot& s : oneShots_) f(s.voice, s.scale);
}

void AudioSource::setVolume(float volume) {
    // Stored even when no service runs, for the next play(). At volume 0.8, a one-shot of scale
    // 0.5 is set to 0.4.
    volume_ = clampVolume(volume);
    if (AudioBackend* backend = runningBackend())
        forEachVoice([&](VoiceId voice, float scale) { backend->setVolume(voice, volume_ * scale); });
}

void AudioSource::setClip(std::shared_ptr<AudioClip> newClip) {
    clip.path = newClip ? newClip->path() : std::string();
    clip.asset = std::move(newClip);
}

void AudioSource::dropEnded() {
    AudioService* audio = AudioService::find();
    // Without a service there are no voices, so every id is forgotten.
    if (!audio) {
        voice_ = kNoVoice;
        oneShots_.clear();
        return;
    }
    const AudioBackend& backend = audio->backend();
    if (voice_ != kNoVoice && !backend.exists(voice_)) voice_ = kNoVoice;
    std::erase_if(oneShots_, [&](const OneShot& s) { return !backend.exists(s.voice); });
}

void AudioSource::play() {
    AudioBackend& backend = AudioService::current().backend();
    dropEnded();
    // The old voice must stop before its id is overwritten, or nothing here could reach it again.
    if (voice_ != kNoVoice) backend.stop(voice_);
    voice_ = backend.play(clip.asset, loop, volume_);
    // Playing ends a pause for the whole source: one-shots held by it must resume too, or they
    // would stay silent while isPaused() says false.
    if (paused_) {
        paused_ = false;
        for (const OneShot& s : oneShots_) backend.resume(s.voice);
    }
}

void AudioSource::stop() {
    if (AudioBackend* backend = runningBackend()) forEachVoice([&](VoiceId voice, float) { backend->stop(voice); });
    voice_ = kNoVoice;
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::pause() {
    dropEnded();
    // Set even when nothing plays, so that later one-shots are held.
    paused_ = true;
    if (AudioBackend* backend = runningBackend()) forEachVoice([&](VoiceId voice, float) { backend->pause(voice); });
}

void AudioSource::resume() {
    dropEnded();
    paused_ = false;
    if (AudioBackend* backend = runningBackend()) forEachVoice([&](VoiceId voice, float) { backend->resume(voice); });
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    AudioBackend& backend = AudioService::current().backend();
    dropEnded();
    // A negative or NaN scale becomes 0, as both fail the comparison.
    const float scale = volumeScale > 0 ? volumeScale : 0;
    const VoiceId voice = backend.play(std::move(oneShot), false, volume_ * scale);
    if (voice == kNoVoice) return;
    if (paused_) backend.pause(voice); // a paused source stays silent until resume()
    oneShots_.push_back({voice, scale});
}

bool AudioSource::isPlaying() const {
    const AudioBackend* backend = runningBackend();
    bool playing = false;
    if (backend) forEachVoice([&](VoiceId voice, float) { playing = playing || backend->isPlaying(voice); });
    return playing;
}

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stop(); }

// After onDisable() this finds no voices left and changes nothing.
void AudioSource::onDestroy() { stop(); }

} // namespace bt
