/*
 * Keeps one unowned control pointer, tested before each use, so fullscreen() reads false while
 * none is installed.
 */
#include "engine/platform/Display.h"

namespace bt::display {

namespace {
DisplayControl* installed = nullptr;
}

void install(DisplayControl* control) { installed = control; }
bool available() { return installed != nullptr; }
bool fullscreen() { return installed && installed->fullscreen(); }
void setFullscreen(bool on) {
    if (installed) installed->setFullscreen(on);
}

} // namespace bt::display
