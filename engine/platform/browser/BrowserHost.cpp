/*
 * Passes vibration requests to the browser page and logs the length asked for when the page
 * reports that it cannot vibrate.
 */
#include "engine/platform/browser/BrowserHost.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/browser/BrowserPage.h"

namespace bt {

void BrowserHost::rumble(std::int64_t milliseconds) {
    if (!browser::vibrate(milliseconds)) log::info("vibration: " + std::to_string(milliseconds) + " ms (this browser cannot vibrate)");
}

void BrowserHost::vibrate() { rumble(kShortVibrationMs); }

} // namespace bt
