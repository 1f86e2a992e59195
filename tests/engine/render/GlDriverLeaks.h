#pragma once
// For test programs that make GL contexts: the leak checker of sanitizer builds is told about
// the GL driver's and the desktop bus's own allocations that they never free. SDL unloads the
// driver when video stops, which leaves those reports without a library name to match, so the
// driver libraries are kept loaded until exit. Include this in exactly one file of a program.
#include <dlfcn.h>

#if defined(__x86_64__)
#define BT_MULTIARCH "x86_64-linux-gnu"
#elif defined(__aarch64__)
#define BT_MULTIARCH "aarch64-linux-gnu"
#else
#define BT_MULTIARCH ""
#endif

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGL.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libEGL.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libgallium\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libX11.so\n"
           "leak:libxcb\n"
           "leak:libdbus-1.so\n";
}

namespace bt::test {
inline const bool kGlDriverKeptLoaded = [] {
    for (const char* library : {"libGL.so.1", "libGLX_mesa.so.0", "libEGL.so.1", "libEGL_mesa.so.0",
                                "/usr/lib/" BT_MULTIARCH "/dri/swrast_dri.so"})
        dlopen(library, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    return true;
}();
} // namespace bt::test
