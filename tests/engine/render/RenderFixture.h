#pragma once
// Render tests: a headless engine with the render, camera and UI types registered, and an
// OpenGL context on a hidden window (a virtual display, or SDL's offscreen driver). A machine
// where no context can be made fails these tests with the reason, never skips them.
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/render/PixelImage.h"
#include "engine/render/Renderer.h"
#include "tests/support/EngineFixture.h"

namespace bt {
class Camera;
class MeshRenderer;
class SceneObject;
} // namespace bt

namespace bt::test {

// One hidden window and context for the whole test program.
class GlTestContext {
public:
    // The context, made current; null with `error` set when none can be made.
    static GlTestContext* get(std::string& error);

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

class RenderFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets the screen to width x height, draws the current state offscreen and reads it back.
    PixelImage draw(int width = 64, int height = 64);

    // A main camera at `position` looking along +z (or at `target`).
    Camera& addCamera(const Vec3& position = {0, 0, -5});
    // A mesh renderer with an unlit material of `color` on a new object.
    MeshRenderer& addMesh(const std::string& mesh, const Color& color, const Vec3& position, bool lit = false,
                          bool transparent = false, SceneObject* parent = nullptr);

    std::unique_ptr<Renderer> renderer;
};

// Colours close enough for rendered pixels (8-bit rounding, dithering-free software GL).
::testing::AssertionResult colorNear(const Color& actual, const Color& expected, float tolerance = 0.02f);

} // namespace bt::test
