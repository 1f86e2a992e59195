/*
 * Steps the engine by its fixed frame time until the frame counter reaches the requested frame,
 * then draws into an offscreen target and writes the pixels as PNG. The hidden window comes first,
 * because the renderer and the target need its GL context, and it is declared outside the try
 * block so that it outlives the renderer.
 */
#include "engine/platform/Screenshot.h"

#include <exception>
#include <iostream>

#include "engine/core/Log.h"
#include "engine/platform/PlayColumn.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"

namespace bt {

namespace {
// Hands the code back so that a caller can report and return in one statement.
int fail(int code, const std::string& message) {
    log::error("screenshot: " + message);
    std::cerr << "bluetide: screenshot: " << message << "\n";
    return code;
}
} // namespace

PixelImage captureFrame(Renderer& renderer, Engine& engine, int width, int height) {
    RenderTarget target(width, height);
    target.bind();
    const PlayColumn column(width, height);
    // A picture shows the level the game asked for; under Auto the high one, the same on
    // every machine.
    const RenderScene* scene = engine.findService<RenderScene>();
    const bool fast = scene && scene->qualityChoice() == RenderChoice::Fast;
    renderer.setQuality(RenderQuality::of(fast ? RenderLevel::Fast : RenderLevel::High));
    renderer.render(engine, width, height, ViewArea{column.x, column.y, column.width, column.height}, kColumnBars);
    PixelImage image = target.read();
    // The pixels are read while the target is still bound; the default one is then restored before
    // the target goes out of scope.
    RenderTarget::bindDefault();
    return image;
}

int runScreenshot(Engine& engine, const WindowOptions& options) {
    if (options.screenshotFrame < 1)
        return fail(2, "the frame to capture must be 1 or later, not " + std::to_string(options.screenshotFrame));
    std::string error;
    auto window = Window::open(options, true, error);
    if (!window) return fail(1, error);
    try {
        Renderer renderer;
        const PlayColumn column(options.width, options.height);
        // The game gets the column as its screen, not the whole picture: 1280 x 720 gives a column
        // of 405 x 720.
        engine.setScreenSize(column.width, column.height);
        const float step = engine.clock().fixedFrameTime();
        while (engine.clock().frameCount() < options.screenshotFrame) {
            // Checked before each step, so a game that asks to quit during the last step still
            // gets its picture.
            if (engine.quitRequested())
                return fail(1, "the game quit at frame " + std::to_string(engine.clock().frameCount()) + ", before frame " +
                                   std::to_string(options.screenshotFrame));
            engine.runFrame(step);
        }
        const PixelImage image = captureFrame(renderer, engine, options.width, options.height);
        if (!writePng(options.screenshot, image, error)) return fail(1, error);
    } catch (const std::exception& e) {
        return fail(1, std::string("the renderer failed: ") + e.what());
    }
    log::info("screenshot of frame " + std::to_string(options.screenshotFrame) + " written to " + options.screenshot.string());
    return 0;
}

} // namespace bt
