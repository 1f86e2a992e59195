/*
 * Plays clips on SDL2_mixer channels while the timeline decides when a voice exists and ends.
 * play() starts a voice in the timeline and then, if the clip decodes and a channel is free, ties
 * it to that channel; stop, pause, resume and volume calls change the timeline first and the
 * channel second. channels_ maps voice to channel and channelOwner_ maps back, and a tie counts
 * only when both agree. advance() ends voices and releases their channels.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cmath>

#include "engine/audio/MixerLibrary.h"
#include "engine/core/Log.h"

namespace bt {

namespace {
constexpr int kFrequency = 44100;
constexpr int kBufferFrames = 1024; // about 23 ms of latency
constexpr int kInitialChannels = 16;

// Maps a gain to the mixer's 0 to 128 scale, so 0.5 becomes 64. The clamp matters because
// Mix_Volume takes a negative value as a query and changes nothing.
int mixerVolume(float volume) { return static_cast<int>(std::lround(clampVolume(volume) * MIX_MAX_VOLUME)); }
} // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open(std::string& failure) {
    const MixerLibrary* mix = mixerLibrary(failure);
    if (!mix) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failure = SDL_GetError();
        return nullptr;
    }
    mix->init(MIX_INIT_OGG);
    if (mix->openAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
        // Read before the cleanup calls, which could replace the error.
        failure = Mix_GetError();
        mix->quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend(*mix));
    backend->channelOwner_.assign(static_cast<std::size_t>(mix->allocateChannels(kInitialChannels)), kNoVoice);
    if (const char* driver = SDL_GetCurrentAudioDriver()) backend->name_ = std::string("SDL2_mixer (") + driver + ")";
    return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
    // Channels fall silent before their chunks are freed, and chunks are freed while the mixer is
    // still open.
    mix_.haltChannel(-1);
    for (auto& [key, d] : decoded_) mix_.freeChunk(d.chunk);
    mix_.closeAudio();
    mix_.quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::chunkFor(const std::shared_ptr<const AudioClip>& clip) {
    // Chunks of clips nobody holds any more are freed here, on the main thread.
    for (auto it = decoded_.begin(); it != decoded_.end();) {
        // The map is keyed by the clip's address, which a new clip may reuse once the old one is
        // gone, so expired entries must go before the lookup. Voices in the timeline hold their
        // clips, so their chunks survive this sweep.
        if (it->second.clip.expired()) {
            mix_.freeChunk(it->second.chunk);
            it = decoded_.erase(it);
        } else {
            ++it;
        }
    }
    if (auto it = decoded_.find(clip.get()); it != decoded_.end()) return it->second.chunk;
    SDL_RWops* rw = SDL_RWFromConstMem(clip->bytes().data(), static_cast<int>(clip->bytes().size()));
    Mix_Chunk* chunk = rw ? mix_.loadWavRw(rw, 1) : nullptr;
    if (!chunk) log::warning("cannot decode audio clip \"" + clip->path() + "\" for playback: " + Mix_GetError());
    // A failed decode is stored as null too, so the clip is not tried or warned about again while
    // it lives.
    decoded_[clip.get()] = Decoded{clip, chunk};
    return chunk;
}

// Say voice 3 ran out on channel 0 before the timeline ended it, and voice 4 started there:
// channelOwner_[0] is 4, so voice 3 gets -1 and stopping it leaves voice 4 playing.
int MixerAudioBackend::channelOf(VoiceId voice) const {
    auto it = channels_.find(voice);
    if (it == channels_.end()) return -1;
    // A channel whose sound ran out may have been given to a newer voice since.
    const auto channel = static_cast<std::size_t>(it->second);
    return channel < channelOwner_.size() && channelOwner_[channel] == voice ? it->second : -1;
}

VoiceId MixerAudioBackend::play(std::shared_ptr<const AudioClip> clip, bool loop, float volume) {
    const VoiceId voice = timeline_.start(clip, loop, volume);
    if (voice == kNoVoice) return voice;
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return voice; // kept in game time, heard as silence
    int channel = mix_.playChannelTimed(-1, chunk, loop ? -1 : 0, -1);
    if (channel < 0) {
        // With no free channel the pool doubles, at first from 16 to 32, and the sound is tried
        // once more.
        channelOwner_.resize(static_cast<std::size_t>(mix_.allocateChannels(static_cast<int>(channelOwner_.size()) * 2)),
                             kNoVoice);
        channel = mix_.playChannelTimed(-1, chunk, loop ? -1 : 0, -1);
    }
    if (channel < 0) {
        log::warning("no mixer channel for audio clip \"" + clip->path() + "\": " + Mix_GetError());
        return voice;
    }
    // A channel keeps the volume of its previous sound, so each start sets it.
    mix_.volume(channel, mixerVolume(volume));
    if (suspended_) mix_.pause(channel);
    channelOwner_[static_cast<std::size_t>(channel)] = voice;
    channels_[voice] = channel;
    return voice;
}

void MixerAudioBackend::haltVoice(VoiceId voice) {
    const int channel = channelOf(voice);
    if (channel >= 0) {
        mix_.haltChannel(channel);
        channelOwner_[static_cast<std::size_t>(channel)] = kNoVoice;
    }
    channels_.erase(voice);
}

void MixerAudioBackend::stop(VoiceId voice) {
    timeline_.stop(voice);
    haltVoice(voice);
}

void MixerAudioBackend::pause(VoiceId voice) {
    timeline_.setPaused(voice, true);
    if (const int channel = channelOf(voice); channel >= 0) mix_.pause(channel);
}

void MixerAudioBackend::resume(VoiceId voice) {
    timeline_.setPaused(voice, false);
    // While output is suspended only the timeline changes; suspendOutput(false) then starts the
    // channel, as the voice no longer counts as paused.
    if (const int channel = channelOf(voice); channel >= 0 && !suspended_) mix_.resume(channel);
}

void MixerAudioBackend::setVolume(VoiceId voice, float volume) {
    timeline_.setVolume(voice, volume);
    if (const int channel = channelOf(voice); channel >= 0) mix_.volume(channel, mixerVolume(volume));
}

void MixerAudioBackend::advance(double seconds) {
    for (VoiceId ended : timeline_.advance(seconds)) haltVoice(ended);
}

void MixerAudioBackend::suspendOutput(bool suspended) {
    if (suspended == suspended_) return;
    suspended_ = suspended;
    for (const auto& [voice, v] : timeline_.voices()) {
        const int channel = channelOf(voice);
        // Voices paused on their own are skipped, so lifting the suspension does not start them.
        if (channel < 0 || v.paused) continue;
        if (suspended) mix_.pause(channel);
        else mix_.resume(channel);
    }
}

} // namespace bt
