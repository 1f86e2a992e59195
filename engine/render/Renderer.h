#pragma once
// Draws an engine's frame with OpenGL: the main camera's clear colour or gradient, the mesh
// renderers lit by the scene's light and fogged by its settings, the particles, then the UI on
// top, and last the meshes seen by overlay cameras in their rectangles (3D previews on panels). Needs a current OpenGL 3.3 core (or ES 3.0) context for its whole life; the window
// owns the context and the renderer, and renders once per display frame.
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/PixelImage.h"
#include "engine/render/RenderQuality.h"

namespace bt {

class Engine;
class RenderScene;

// A rectangle of the framebuffer in pixels, origin bottom-left.
struct ViewArea {
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;
};

struct RenderStats {
    int drawCalls = 0;
    std::size_t meshInstances = 0; // drawn mesh renderers
    std::size_t culled = 0;        // mesh renderers outside the view
    std::size_t shadows = 0;
    std::size_t particles = 0;
    int uiDrawCalls = 0;
};

class Renderer {
public:
    // Compiles no shaders yet: each pass compiles its own when a frame first draws with it, so
    // render() (or prepare()) throws std::runtime_error naming the shader when one fails.
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the engine's current state into the bound framebuffer, `width` x `height` pixels.
    void render(Engine& engine, int width, int height);
    // The same into the part `area` of a `width` x `height` framebuffer (the game's column in a
    // window of another shape); the rest is cleared to `bars`. The engine's screen size should
    // be the area's size, since the camera and the UI lay out for it.
    void render(Engine& engine, int width, int height, const ViewArea& area, const Color& bars);
    // Compiles the shaders of every pass not made yet (the window does it once its first frame
    // is shown, so that no later frame waits for one).
    void prepare();
    const RenderStats& stats() const { return stats_; }
    // Read by every render() from then on.
    void setQuality(const RenderQuality& quality) { quality_ = quality; }
    const RenderQuality& quality() const { return quality_; }

    // Reads the bound framebuffer back (top row first).
    static PixelImage readPixels(int width, int height);

private:
    // The overlay cameras' views, over the UI (Camera::overlayCameras); the draw calls made.
    int drawOverlays(RenderScene& scene, const ViewArea& area);

    struct Passes;
    std::unique_ptr<Passes> passes_;
    RenderStats stats_;
    RenderQuality quality_;
};

// An offscreen framebuffer of a fixed size (colour and depth), for screenshots and tests.
class RenderTarget {
public:
    RenderTarget(int width, int height); // throws std::runtime_error when incomplete
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;
    void bind() const;
    static void bindDefault();
    int width() const { return width_; }
    int height() const { return height_; }
    PixelImage read() const;
    // Stretches the whole colour image over `area` of the framebuffer bound for drawing,
    // smoothly; leaves that framebuffer bound.
    void blitTo(unsigned drawFramebuffer, const ViewArea& area) const;

private:
    struct Objects;
    std::unique_ptr<Objects> objects_;
    int width_;
    int height_;
};

} // namespace bt
