#pragma once
// The functions of SDL2_mixer that the sound uses, reached through one table. On the desktop the
// library is opened when sound first starts, not when the program starts: it and what only it
// links (FluidSynth with glib, JACK, libmodplug, opusfile...) are 15 libraries and some 6 ms
// before the program's first line, for sound that starts after the first frame. In the browser
// the library is linked in.
#include <SDL_mixer.h>

#include <optional>
#include <string>

namespace bt {

struct MixerLibrary {
    decltype(&Mix_Init) init;
    decltype(&Mix_Quit) quit;
    decltype(&Mix_OpenAudio) openAudio;
    decltype(&Mix_CloseAudio) closeAudio;
    decltype(&Mix_AllocateChannels) allocateChannels;
    decltype(&Mix_LoadWAV_RW) loadWavRw;
    decltype(&Mix_FreeChunk) freeChunk;
    decltype(&Mix_PlayChannelTimed) playChannelTimed;
    decltype(&Mix_HaltChannel) haltChannel;
    decltype(&Mix_Volume) volume;
    decltype(&Mix_Pause) pause;
    decltype(&Mix_Resume) resume;
};

// The table, opening SDL2_mixer on the first call; null with `failure` saying why, on this call
// and every later one. Its errors are SDL's (SDL_GetError), as Mix_GetError says.
const MixerLibrary* mixerLibrary(std::string& failure);

#ifndef __EMSCRIPTEN__
// Opens `file` through SDL, as SDL opens its own libraries, and finds every function of the
// table in it; nothing (and the library closed again) with `failure` saying why when it cannot
// be loaded or lacks one. An opened library stays open.
std::optional<MixerLibrary> openMixerLibrary(const char* file, std::string& failure);
#endif

} // namespace bt
