/*
 * Fills the table of SDL2_mixer functions through which the mixer is called. The browser build
 * takes their addresses from the linked library; elsewhere a shared library is opened and searched
 * by name. mixerLibrary() does this once and gives later callers the same table or the same
 * failure.
 */
#include "engine/audio/MixerLibrary.h"

#include <SDL.h>

#include <optional>
#include <type_traits>

namespace bt {

#ifdef __EMSCRIPTEN__

const MixerLibrary* mixerLibrary(std::string&) {
    // The initialisers are positional and must follow the field order of MixerLibrary.
    static const MixerLibrary linked{&Mix_Init,     &Mix_Quit,      &Mix_OpenAudio,         &Mix_CloseAudio,
                                     &Mix_AllocateChannels, &Mix_LoadWAV_RW, &Mix_FreeChunk, &Mix_PlayChannelTimed,
                                     &Mix_HaltChannel, &Mix_Volume,  &Mix_Pause,             &Mix_Resume};
    return &linked;
}

#else

namespace {

// The soname of SDL2_mixer 2.x, the major version the headers describe.
constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";

} // namespace

std::optional<MixerLibrary> openMixerLibrary(const char* file, std::string& failure) {
    void* library = SDL_LoadObject(file);
    if (!library) {
        failure = std::string("cannot load SDL2_mixer: ") + SDL_GetError();
        return std::nullopt;
    }
    MixerLibrary table{};
    bool complete = true;
    auto find = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(SDL_LoadFunction(library, name));
        // Only the first missing name is reported, though the search goes on through the rest.
        if (!function && complete) {
            complete = false;
            failure = std::string(file) + " has no " + name;
        }
    };
    find(table.init, "Mix_Init");
    find(table.quit, "Mix_Quit");
    find(table.openAudio, "Mix_OpenAudio");
    find(table.closeAudio, "Mix_CloseAudio");
    find(table.allocateChannels, "Mix_AllocateChannels");
    find(table.loadWavRw, "Mix_LoadWAV_RW");
    find(table.freeChunk, "Mix_FreeChunk");
    find(table.playChannelTimed, "Mix_PlayChannelTimed");
    find(table.haltChannel, "Mix_HaltChannel");
    find(table.volume, "Mix_Volume");
    find(table.pause, "Mix_Pause");
    find(table.resume, "Mix_Resume");
    if (!complete) {
        SDL_UnloadObject(library);
        return std::nullopt;
    }
    // The library handle is let go without being closed, because the table's pointers lead into
    // its code.
    return table;
}

const MixerLibrary* mixerLibrary(std::string& failure) {
    // The opening runs once, so its reason is kept here for later calls to copy. It stands before
    // opened, whose initialiser writes to it.
    static std::string why;
    static const std::optional<MixerLibrary> opened = openMixerLibrary(kLibrary, why);
    if (!opened) failure = why;
    return opened ? &*opened : nullptr;
}

#endif

} // namespace bt
