#include "engine/platform/GlPreload.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>
#endif

namespace bt::glpreload {

#ifdef __EMSCRIPTEN__

void start() {}
void wait() {}
void release() {}

#else

namespace {

namespace fs = std::filesystem;

// The folder a loaded library was found in (empty when the loader does not say).
fs::path folderOf(void* library) {
    link_map* map = nullptr;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name || !*map->l_name) return {};
    return fs::path(map->l_name).parent_path();
}

bool isThere(const fs::path& file) {
    std::error_code error;
    return fs::exists(file, error);
}

// Runs on the helper thread; returns the handles of what it opened, in order.
std::vector<void*> load() {
    std::vector<void*> loaded;
    void* gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!gl) return loaded; // no GL at all: the window will say so
    loaded.push_back(gl);
    const fs::path folder = folderOf(gl);
    if (folder.empty() || isThere(folder / "libGLX_nvidia.so.0")) return loaded;
    void* glx = dlopen("libGLX_mesa.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (!glx) return loaded;
    loaded.push_back(glx);
    const fs::path driver = folderOf(glx) / "dri" / "swrast_dri.so";
    if (!isThere(driver)) return loaded;
    if (void* dri = dlopen(driver.c_str(), RTLD_NOW | RTLD_GLOBAL)) loaded.push_back(dri);
    return loaded;
}

// Set where the machine picks its own GL libraries: the usual loaders are left to it.
bool chosenByTheMachine() {
    for (const char* name : {"SDL_OPENGL_LIBRARY", "LIBGL_DRIVERS_PATH", "__GLX_VENDOR_LIBRARY_NAME"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

struct Preload {
    bool started = false;
    std::thread helper;
    std::vector<void*> loaded; // written by the helper, read after joining it
    // A run that ends before it makes its window still lets the helper finish first.
    ~Preload() {
        if (helper.joinable()) helper.join();
    }
};

Preload preload;

} // namespace

void start() {
    if (preload.started) return;
    preload.started = true;
    if (chosenByTheMachine()) return;
    try {
        preload.helper = std::thread([] { preload.loaded = load(); });
    } catch (const std::system_error&) {
        // No thread: the window loads everything itself, as without the helper.
    }
}

void wait() {
    if (preload.helper.joinable()) preload.helper.join();
}

void release() {
    wait();
    for (auto it = preload.loaded.rbegin(); it != preload.loaded.rend(); ++it) dlclose(*it);
    preload.loaded.clear();
}

#endif

} // namespace bt::glpreload
