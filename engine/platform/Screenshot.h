#pragma once
// `--screenshot FILE [--at-frame N]`: runs the game to frame N at exactly 1/60 s a frame, as
// fast as the machine allows, draws that frame offscreen at the window's size in pixels (the game
// in its 9:16 column, bars beside it) and writes it as PNG. A hidden window provides the GL context, so this works on a virtual display
// (xvfb-run) with Mesa's software renderer, and without any display through SDL's offscreen
// driver where EGL is available.
#include <filesystem>
#include <string>

#include "engine/render/PixelImage.h"

namespace bt {

class Engine;
class Renderer;
struct WindowOptions;

// Returns the exit code: 0 once the file is written; 1 (with the reason in the log and on
// stderr) when no GL context can be made, the game quits before frame N, or the file cannot be
// written; 2 for a frame number below 1.
int runScreenshot(Engine& engine, const WindowOptions& options);

// Draws the engine's current state offscreen at width x height pixels, the game in its 9:16
// column (PlayColumn.h), and reads it back. The renderer's GL context must be current.
PixelImage captureFrame(Renderer& renderer, Engine& engine, int width, int height);

} // namespace bt
