/*
 * Chooses at compile time what the program gets: under Emscripten a sync hook for durable files
 * and a BrowserHost, elsewhere no start-up work and a DesktopHost.
 */
#include "engine/platform/Platform.h"

#ifdef __EMSCRIPTEN__
#include "engine/platform/browser/BrowserHost.h"
#include "engine/platform/browser/BrowserPage.h"
#include "engine/storage/DurableFile.h"
#else
#include "engine/platform/HostDesktop.h"
#endif

namespace bt {

#ifdef __EMSCRIPTEN__
void startPlatform() { setDurableSyncHook(&browser::syncDataFolder); }
std::unique_ptr<Host> makeWindowHost(bool adPlaceholders) { return std::make_unique<BrowserHost>(adPlaceholders); }
#else
void startPlatform() {}
std::unique_ptr<Host> makeWindowHost(bool adPlaceholders) { return std::make_unique<DesktopHost>(adPlaceholders); }
#endif

} // namespace bt
