#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioService.h"

namespace bt {

void AudioSource::setVolume(float volume) {
    volume_ = clampVolume(volume);
    AudioService* audio = AudioService::find();
    if (!audio) return;
    audio->backend().setVolume(voice_, volume_);
    for (const OneShot& s : oneShots_) audio->backend().setVolume(s.voice, volume_ * s.scale);
}

void AudioSource::setClip(std::shared_ptr<AudioClip> newClip) {
    clip.path = newClip ? newClip->path() : std::string();
    clip.asset = std::move(newClip);
}

void AudioSource::dropEnded() {
    AudioService* audio = AudioService::find();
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
    if (voice_ != kNoVoice) backend.stop(voice_);
    voice_ = backend.play(clip.asset, loop, volume_);
    if (paused_) {
        paused_ = false;
        for (const OneShot& s : oneShots_) backend.resume(s.voice);
    }
}

void AudioSource::stop() {
    if (AudioService* audio = AudioService::find()) {
        audio->backend().stop(voice_);
        for (const OneShot& s : oneShots_) audio->backend().stop(s.voice);
    }
    voice_ = kNoVoice;
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::pause() {
    dropEnded();
    paused_ = true;
    AudioService* audio = AudioService::find();
    if (!audio) return;
    audio->backend().pause(voice_);
    for (const OneShot& s : oneShots_) audio->backend().pause(s.voice);
}

void AudioSource::resume() {
    dropEnded();
    paused_ = false;
    AudioService* audio = AudioService::find();
    if (!audio) return;
    audio->backend().resume(voice_);
    for (const OneShot& s : oneShots_) audio->backend().resume(s.voice);
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    AudioBackend& backend = AudioService::current().backend();
    dropEnded();
    const float scale = volumeScale > 0 ? volumeScale : 0;
    const VoiceId voice = backend.play(std::move(oneShot), false, volume_ * scale);
    if (voice == kNoVoice) return;
    if (paused_) backend.pause(voice); // a paused source stays silent until resume()
    oneShots_.push_back({voice, scale});
}

bool AudioSource::isPlaying() const {
    const AudioService* audio = AudioService::find();
    if (!audio) return false;
    const AudioBackend& backend = audio->backend();
    if (backend.isPlaying(voice_)) return true;
    for (const OneShot& s : oneShots_)
        if (backend.isPlaying(s.voice)) return true;
    return false;
}

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { stop(); }

} // namespace bt
