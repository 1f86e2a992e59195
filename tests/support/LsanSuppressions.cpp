// Leaks that belong to system libraries the window, the GL driver and the sound device bring in
// (SDL's D-Bus connection keeps a buffer until the process ends; Mesa keeps its own), not to us.
// Linked into every test program, and into bluetide itself in sanitizer builds, since tests
// start it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libGL.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libEGL.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libgallium\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libX11.so\n"
           "leak:libxcb\n"
           "leak:libasound.so\n"
           "leak:libpulse\n";
}
