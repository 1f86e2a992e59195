#pragma once
// The functions of SDL2_mixer that the sound uses, reached through one table. On the desktop the
// library is opened when sound first starts, not when the program starts: it and what only it
// links (FluidSynth with glib, JACK, libmodplug, opusfile...) are 15 libraries and some 6 ms
// before the program's first line, for sound that starts after the first frame. In the browser
// the library is linked in.
#include <SDL_mixer.h>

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

// The table, opening the library on the first call; null with `failure` saying why (no such
// library, another major version than the one built against, a function missing), on this
// call and every later one. Its errors are SDL's (SDL_GetError), as Mix_GetError says.
const MixerLibrary* mixerLibrary(std::string& failure);

} // namespace bt
