#pragma once
// Fullscreen for game code, without the window's headers. The window run installs the one
// control while it runs; headless runs and screenshots have none, so available() is false
// and a request does nothing.
namespace bt {

class DisplayControl {
public:
    virtual ~DisplayControl() = default;
    virtual bool fullscreen() const = 0;
    // May take effect after the frame that asked (the window applies it between frames).
    virtual void setFullscreen(bool on) = 0;
};

namespace display {
// Installs `control` (null removes it). The caller keeps it alive while it is installed.
void install(DisplayControl* control);
bool available();
bool fullscreen();
void setFullscreen(bool on);
} // namespace display

} // namespace bt
