#pragma once
// The window's OpenGL libraries loaded on a helper thread while the game starts. With Mesa most
// of making a window is the dynamic loader mapping and relocating the driver and the LLVM it
// links (30-40 ms on a quiet machine, twice that on a busy one); loaded ahead, that runs beside
// SDL's video start and the game's set-up instead of after them.
//
// The helper opens the libraries the window would open, in the way their own loaders open
// them, so that when those loaders come to them they find them loaded and change nothing:
// - SDL's GL library, libGL.so.1, with RTLD_NOW | RTLD_LOCAL, as SDL does;
// - Mesa's GLX library, libGLX_mesa.so.0, with RTLD_LAZY | RTLD_LOCAL, as libglvnd does;
// - Mesa's DRI driver from the dri folder beside it, with RTLD_NOW | RTLD_GLOBAL, as Mesa's
//   loader does. Every driver of Mesa is one file under many names (swrast, iris, radeonsi...),
//   and the dynamic loader knows a file it has loaded by its identity, whichever name it is
//   asked for.
// A library that is not there is skipped, and the window succeeds or fails as it would have,
// with its own message. Nothing is loaded where the machine chose its GL libraries itself
// (SDL_OPENGL_LIBRARY, LIBGL_DRIVERS_PATH or __GLX_VENDOR_LIBRARY_NAME set) or where another
// vendor's GLX library is installed (an NVIDIA driver: Mesa's would most likely go unused), nor
// in the browser, which has neither threads nor these libraries.
//
// Only the main thread calls these. The dynamic loader takes one lock for every load and symbol
// look-up, so the helper is started once SDL's own look-ups at its first subsystem start are
// done (whyNoWindow), and the window waits for it before SDL loads GL.
namespace bt::glpreload {

// Starts loading on a helper thread (once; later calls do nothing).
void start();
// Waits until the helper has finished (at once when none was started).
void wait();
// Waits, then lets go of what the helper loaded: called once the window's own loading holds
// the libraries (or failed), so each stays loaded exactly as long as its real users keep it.
void release();

} // namespace bt::glpreload
