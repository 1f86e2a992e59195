/*
 * Gives render tests an OpenGL 3.3 core context on a hidden window, and a way to draw a small
 * scene and read back its pixels. SetUp() gets the one context the program shares before it makes
 * the Renderer. A test then adds a camera and meshes to the scene, calls draw(), which renders
 * into an off-screen target, and compares colours with colorNear().
 */
#include "tests/engine/render/RenderFixture.h"

#include <cmath>

#include "tests/engine/render/GlDriverLeaks.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraTypes.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiTypes.h"

namespace bt::test {

GlTestContext* GlTestContext::get(std::string& error) {
    static GlTestContext context;
    static std::string failure;
    static bool tried = false;
    // Tried once a program: a failure is remembered, so later calls report the same reason without
    // starting SDL again.
    if (!tried) {
        tried = true;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            failure = std::string("SDL cannot start video: ") + SDL_GetError();
        } else {
            // SDL reads these attributes when it makes the window and the context, so they must be
            // set before both.
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
            context.window_ = SDL_CreateWindow("render test", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            if (!context.window_) failure = std::string("no window for a GL context: ") + SDL_GetError();
            else if (!(context.context_ = SDL_GL_CreateContext(context.window_)))
                failure = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        }
    }
    if (!failure.empty()) {
        // The driver name is null when video never started, and a null pointer can't be added to a
        // string.
        error = failure + " (video driver: " + (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none") +
                "; run under xvfb-run with Mesa's software GL)";
        return nullptr;
    }
    // Done on every successful call, since another context may have become current since the last
    // one.
    SDL_GL_MakeCurrent(context.window_, context.context_);
    return &context;
}

void RenderFixture::SetUp() {
    EngineFixture::SetUp();
    registerCameraTypes();
    registerUiTypes();
    registerRenderTypes();
    std::string error;
    // A failed ASSERT leaves SetUp() here with no renderer; the test body is then skipped, but
    // TearDown() still runs.
    ASSERT_NE(GlTestContext::get(error), nullptr) << "render tests need an OpenGL context: " << error;
    renderer = std::make_unique<Renderer>();
}

void RenderFixture::TearDown() {
    // Goes before the engine's own teardown, the reverse of SetUp(). On a renderer that was never
    // made, reset() does nothing.
    renderer.reset();
    EngineFixture::TearDown();
}

PixelImage RenderFixture::draw(int width, int height) {
    // The engine gets the same size as the target, so what is laid out by screen size fits the
    // picture.
    engine->setScreenSize(width, height);
    RenderTarget target(width, height);
    target.bind();
    renderer->render(*engine, width, height);
    // Read while the target is still bound; the default framebuffer is back before the target is
    // destroyed on return.
    PixelImage image = target.read();
    RenderTarget::bindDefault();
    return image;
}

Camera& RenderFixture::addCamera(const Vec3& position) {
    SceneObject* o = scene().createObject("Camera");
    o->transform().setPosition(position);
    auto* camera = o->addComponent<Camera>();
    camera->clearColor = Color::black();
    return *camera;
}

MeshRenderer& RenderFixture::addMesh(const std::string& mesh, const Color& color, const Vec3& position, bool lit,
                                     bool transparent, SceneObject* parent) {
    SceneObject* o = scene().createObject(mesh, parent);
    o->transform().setPosition(position);
    auto* r = o->addComponent<MeshRenderer>();
    r->setMesh(mesh);
    // A material of its own for each mesh, so changing one leaves the others alone.
    auto material = std::make_shared<Material>();
    material->color = color;
    material->lit = lit;
    material->transparent = transparent;
    r->setMaterial(material);
    return *r;
}

::testing::AssertionResult colorNear(const Color& a, const Color& e, float tolerance) {
    // Each channel is compared by itself, alpha too: with a tolerance of 0.02, one channel off by
    // 0.03 fails even if the rest match.
    const bool near = std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance && std::abs(a.b - e.b) <= tolerance &&
                      std::abs(a.a - e.a) <= tolerance;
    if (near) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour (" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") is not near ("
                                         << e.r << ", " << e.g << ", " << e.b << ", " << e.a << ")";
}

} // namespace bt::test
