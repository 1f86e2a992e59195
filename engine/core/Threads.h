#pragma once
// Whether the engine may start threads of its own. The browser build has none (no shared
// memory without cross-origin isolation, which a plain static host does not give): there,
// work that could be shared out (the navigation mesh build) runs on the calling thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define BT_HAS_THREADS 0
#else
#define BT_HAS_THREADS 1
#endif
