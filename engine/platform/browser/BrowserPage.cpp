#include "engine/platform/browser/BrowserPage.h"

#include <emscripten.h>

// The page's script (web/page.js) defines window.blueTide; each call is a no-op without it, so
// the module also runs in a bare page.
// clang-format off
EM_JS(void, bt_page_sync, (), {
    if (typeof blueTide !== "undefined" && blueTide.syncDataFolder) blueTide.syncDataFolder();
});
EM_JS(int, bt_page_vibrate, (double ms), {
    if (typeof navigator === "undefined" || typeof navigator.vibrate !== "function") return 0;
    return navigator.vibrate(ms) ? 1 : 0;
});
EM_JS(void, bt_page_stopped, (int code), {
    if (typeof blueTide !== "undefined" && blueTide.gameStopped) blueTide.gameStopped(code);
});
// clang-format on

namespace bt::browser {

void syncDataFolder() { bt_page_sync(); }

bool vibrate(std::int64_t milliseconds) { return bt_page_vibrate(static_cast<double>(milliseconds)) != 0; }

void gameStopped(int exitCode) { bt_page_stopped(exitCode); }

} // namespace bt::browser
