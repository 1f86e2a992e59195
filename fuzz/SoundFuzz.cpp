// Sound files as the game meets them: the clip's headers and length read for every run, then, as
// a window run plays it, the whole file decoded by SDL2_mixer (on SDL's dummy audio driver). A
// clip is read or refused with a reason; nothing else.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <string>

#include "engine/audio/AudioClip.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool mixerOpen() {
    static const bool open = [] {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        Mix_Init(MIX_INIT_OGG);
        return Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    }();
    return open;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUp();
    std::string error;
    auto clip = bt::decodeAudioClip(std::string(fuzz::text(data, size)), "audio/fuzz", error);
    if (!clip) {
        if (error.empty()) std::abort(); // every refusal says why
        return 0;
    }
    // A WAV whose data holds no whole frame is a clip of 0 s (the game waits for it as for none).
    if (clip->sampleRate() <= 0 || clip->channels() <= 0 || clip->frames() < 0 || !(clip->length() >= 0)) std::abort();
    if (mixerOpen()) {
        SDL_RWops* rw = SDL_RWFromConstMem(clip->bytes().data(), static_cast<int>(clip->bytes().size()));
        if (Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr) Mix_FreeChunk(chunk);
    }
    return 0;
}
