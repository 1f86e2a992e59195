#pragma once
// The few things the executable sets up differently on the desktop and in the browser; the
// game's code never asks which it runs on.
#include <memory>

namespace bt {

class Host;

// Once, before the data folder is first used. In the browser every durable write then ends by
// copying the data folder to IndexedDB; the desktop needs nothing.
void startPlatform();

// The host of a windowed run: the stand-alone desktop host, or in a browser the same with the
// phone's vibration; `adPlaceholders` as DesktopHost takes it.
std::unique_ptr<Host> makeWindowHost(bool adPlaceholders);

} // namespace bt
