#pragma once
// For test programs that make GL contexts: SDL unloads the GL driver when video stops, which
// leaves the driver's own never-freed allocations without a library name in the leak report of
// sanitizer builds, so the suppressions (tests/support/LsanSuppressions.cpp) cannot match them.
// The driver libraries are kept loaded until exit instead. Include this in one file a program.
#include <dlfcn.h>
#include <initializer_list>

#if defined(__x86_64__)
#define BT_MULTIARCH "x86_64-linux-gnu"
#elif defined(__aarch64__)
#define BT_MULTIARCH "aarch64-linux-gnu"
#else
#define BT_MULTIARCH ""
#endif

namespace bt::test {
inline const bool kGlDriverKeptLoaded = [] {
    for (const char* library : {"libGL.so.1", "libGLX_mesa.so.0", "libEGL.so.1", "libEGL_mesa.so.0",
                                "/usr/lib/" BT_MULTIARCH "/dri/swrast_dri.so"})
        dlopen(library, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    return true;
}();
} // namespace bt::test
