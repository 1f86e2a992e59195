#pragma once
// The host of the game in a browser: adverts, the rewarded-video stand-in and analytics as the
// desktop host has them, vibration through navigator.vibrate where the phone has it.
#include "engine/platform/HostDesktop.h"

namespace bt {

class BrowserHost : public DesktopHost {
public:
    using DesktopHost::DesktopHost;
    void vibrate() override;

protected:
    void rumble(std::int64_t milliseconds) override;
};

} // namespace bt
