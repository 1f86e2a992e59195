/*
 * Draws a whole frame in a fixed order: background, meshes, particles, UI, then overlay cameras on
 * top. One RenderQueue serves the main camera and each overlay in turn, so a view's batches must
 * be uploaded and drawn before the next build(). At a reduced render scale the background and the
 * 3D view go to an offscreen target that is stretched over the view area before the UI is drawn at
 * full size. GL state such as viewport, scissor and framebuffer carries over between the steps,
 * and each step relies on what the one before left bound.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/particles/ParticleService.h"
#include "engine/render/Gl.h"
#include "engine/render/Light.h"
#include "engine/render/MeshPass.h"
#include "engine/render/ParticlePass.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shaders.h"
#include "engine/render/TextureCache.h"
#include "engine/render/UiPass.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiSystem.h"

namespace bt {

namespace {
Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }
// Lit surfaces in a scene without a light still read as solid shapes.
const Vec3 kDefaultLightDirection = glm::normalize(Vec3(0.3f, -1.0f, 0.6f));

// The camera's vertical gradient behind everything.
struct GradientPass {
    // Must stay the first member: the uniform lookups below run in declaration order and need the
    // linked program.
    gl::Program program{"background", shaders::kBackgroundVertex, shaders::kBackgroundFragment};
    GLint top = program.uniform("u_top");
    GLint bottom = program.uniform("u_bottom");
    // A core profile context refuses to draw without a bound vertex array, even when no attributes
    // are read from it.
    gl::VertexArray emptyVao = gl::makeVertexArray();

    void draw(const Camera& camera) const {
        glClear(GL_DEPTH_BUFFER_BIT);
        // With the depth test off nothing is written to depth either, so the values just cleared
        // stay for the meshes.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        program.use();
        const Color& t = camera.gradientTop;
        const Color& b = camera.gradientBottom;
        glUniform4f(top, t.r, t.g, t.b, t.a);
        glUniform4f(bottom, b.r, b.g, b.b, b.a);
        glBindVertexArray(emptyVao.id());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
    }
};

// Made the first time it is asked for.
template <class Pass>
Pass& made(std::optional<Pass>& pass) {
    if (!pass) pass.emplace();
    return *pass;
}

} // namespace

// The passes that compile shaders are made when a frame first draws with them, or all at once
// by prepare(): the first frame draws only its background, and the window shows it sooner.
struct Renderer::Passes {
    TextureCache textures;
    RenderQueue queue;
    std::optional<GradientPass> gradient;
    std::optional<MeshPass> mesh;
    std::optional<ParticlePass> particles;
    std::optional<UiPass> ui;
    // Counts finished frames; every 120th one triggers the clean-up of textures and of an idle
    // scaled target.
    std::int64_t frames = 0;
    // The 3D view below full scale is drawn here, then stretched over its area.
    std::unique_ptr<RenderTarget> scaled;
};

Renderer::Renderer() : passes_(std::make_unique<Passes>()) {}
// Defined here because destroying the unique_ptr needs the complete Passes type.
Renderer::~Renderer() = default;

// Compiles shaders, so a GL context must be current. Passes that already exist are kept, which
// makes repeated calls cheap.
void Renderer::prepare() {
    Passes& p = *passes_;
    made(p.gradient);
    made(p.mesh);
    made(p.particles);
    made(p.ui);
}

namespace {

// Only the gradient counts as a draw call; a plain clear does not. Without a camera the area is
// cleared to black.
void drawBackground(const Camera* camera, std::optional<GradientPass>& gradient, int& drawCalls) {
    if (camera && camera->useGradient) {
        made(gradient).draw(*camera);
        ++drawCalls;
    } else {
        const Color c = camera ? camera->clearColor : Color::black();
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

RenderView viewOf(const Camera& camera) {
    const Transform& eye = camera.transform();
    RenderView view;
    view.view = camera.viewMatrix();
    view.projection = camera.projectionMatrix();
    view.eye = eye.position();
    view.forward = eye.forward();
    return view;
}

// Also fills `shadows`, which keeps the caller's values when the scene has no settings. In the
// same way, fields of the frame that no branch sets, such as the fog without settings or with fog
// off, stay at the defaults of FrameUniforms.
FrameUniforms frameUniforms(const RenderView& view, const Transform& eye, const RenderScene& scene, ShadowSettings& shadows) {
    FrameUniforms frame;
    frame.viewProjection = view.projection * view.view;
    frame.eye = view.eye;
    frame.cameraRight = eye.right();
    frame.cameraUp = eye.up();
    if (const Light* light = scene.light()) {
        frame.lightDirection = light->direction();
        // Intensity scales only the direct light; the ambient colour is passed on as it is.
        frame.lightColor = rgb(light->color) * light->intensity;
        frame.ambient = rgb(light->ambientColor);
    } else {
        frame.lightDirection = kDefaultLightDirection;
    }
    if (const RenderSettings* s = scene.settings()) {
        if (s->fog) {
            frame.fogColor = Vec4(rgb(s->fogColor), 1.0f);
            frame.fogRange = Vec2(s->fogStart, s->fogEnd);
        }
        shadows.ground = s->shadowGround;
        shadows.color = s->shadowColor;
    }
    return frame;
}

} // namespace

void Renderer::render(Engine& engine, int width, int height) {
    render(engine, width, height, ViewArea{0, 0, width, height}, Color::black());
}

// Draws into whichever framebuffer is bound on entry. The area is where the picture goes, and the
// rest of the frame is filled with the `bars` colour.
void Renderer::render(Engine& engine, int frameWidth, int frameHeight, const ViewArea& area, const Color& bars) {
    Passes& p = *passes_;
    stats_ = {};
    // Clears obey the depth mask and the scissor, so a state left over from earlier drawing would
    // leave old depth or uncleared strips.
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    const bool full = area.x == 0 && area.y == 0 && area.width == frameWidth && area.height == frameHeight;
    if (!full) {
        glViewport(0, 0, frameWidth, frameHeight);
        glClearColor(bars.r, bars.g, bars.b, bars.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Clears below stay inside the area.
        glEnable(GL_SCISSOR_TEST);
        glScissor(area.x, area.y, area.width, area.height);
    }
    glViewport(area.x, area.y, area.width, area.height);
    const int width = area.width;
    const int height = area.height;

    // The frame's instances are gathered and sent before anything is cleared or drawn.
    Camera* camera = Camera::mainCamera();
    const float scale = std::clamp(quality_.renderScale, 0.25f, 1.0f);
    RenderScene* scene = engine.findService<RenderScene>();
    // A camera without a RenderScene still gives its background, but no meshes or particles.
    const bool draws3d = camera && scene;
    FrameUniforms frame;
    if (draws3d) {
        const RenderView view = viewOf(*camera);
        ShadowSettings shadows;
        frame = frameUniforms(view, camera->transform(), *scene, shadows);
        p.queue.build(scene->buckets(), view, shadows, quality_.detailDistance);
        // An empty queue skips the upload, so a scene without meshes does not make the mesh pass
        // compile its shaders.
        if (!p.queue.instances().empty()) made(p.mesh).upload(p.queue);
        // Taken now because the overlays rebuild the same queue later; these counts describe the
        // main camera only.
        stats_.meshInstances = p.queue.visibleCount();
        stats_.culled = p.queue.culledCount();
        stats_.shadows = p.queue.shadows().count;
    }

    // Below full scale the background and the 3D view go to a smaller image first.
    GLint target = 0;
    const bool scaled = draws3d && scale < 1.0f;
    if (scaled) {
        // Must be asked before a RenderTarget is made, because its constructor leaves framebuffer
        // 0 bound. The frame itself may be going to another offscreen target.
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
        // Rounded to the nearest pixel and never 0: a width of 1281 at scale 0.5 is 640.5 and
        // becomes 641, and a width of 1 stays 1.
        const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
        const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
        // The image is kept from frame to frame and made anew only when its size changes.
        if (!p.scaled || p.scaled->width() != w || p.scaled->height() != h) p.scaled = std::make_unique<RenderTarget>(w, h);
        p.scaled->bind();
        // The scissor box is in the full frame's coordinates and would cut into the smaller image,
        // whose origin is 0, 0.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, w, h);
    } else if (p.scaled && p.frames % 120 == 0) {
        p.scaled.reset(); // back at full scale for a while: the image is not needed
    }

    drawBackground(camera, p.gradient, stats_.drawCalls);

    if (draws3d) {
        // The pass is sure to exist here, since the same test led to the upload above.
        if (!p.queue.instances().empty()) stats_.drawCalls += p.mesh->draw(p.queue, frame, p.textures);
        const ParticleService* particles = engine.findService<ParticleService>();
        // The pass is first made when a particle is alive; from then on it is called even with
        // none left.
        if (particles && (p.particles || particles->liveParticleCount() > 0))
            stats_.drawCalls += made(p.particles).draw(*particles, frame, stats_.particles);
    }

    if (scaled) {
        // Blits obey the scissor too. The box set earlier still matches the area, so enabling it
        // again confines both the blit and what follows.
        if (!full) glEnable(GL_SCISSOR_TEST);
        p.scaled->blitTo(static_cast<GLuint>(target), area);
        glViewport(area.x, area.y, area.width, area.height);
    }

    // Layout is brought up to date before the draw list is taken. The UI is given the area's full
    // size, whatever the render scale.
    if (UiSystem* ui = engine.findService<UiSystem>()) {
        ui->updateLayout();
        const std::vector<Graphic*> graphics = ui->drawList();
        if (p.ui || !graphics.empty()) stats_.uiDrawCalls = made(p.ui).draw(graphics, width, height, p.textures);
        stats_.drawCalls += stats_.uiDrawCalls;
    }

    if (scene) stats_.drawCalls += drawOverlays(*scene, area);

    glDisable(GL_SCISSOR_TEST);
    // Counting happens at the end, so the scaled target's test earlier in the frame sees the
    // number of frames finished before it.
    if (++p.frames % 120 == 0) p.textures.prune();
}

// Draws the scene again for each overlay camera, within its own rectangle, and returns the draw
// calls made. Background, particles and UI are not part of it.
int Renderer::drawOverlays(RenderScene& scene, const ViewArea& area) {
    Passes& p = *passes_;
    int calls = 0;
    for (Camera* overlay : Camera::overlayCameras()) {
        // The camera's rectangle within the area, in whole pixels.
        const Vec4& r = overlay->overlayRect;
        // Rounds outwards so that partly covered pixels are included, then clips to the area: x =
        // 10.4 with width 20.2 spans 10.4 to 30.6 and becomes pixels 10 to 31.
        const int x0 = std::max(0, static_cast<int>(std::floor(r.x))), y0 = std::max(0, static_cast<int>(std::floor(r.y)));
        const int x1 = std::min(area.width, static_cast<int>(std::ceil(r.x + r.z)));
        const int y1 = std::min(area.height, static_cast<int>(std::ceil(r.y + r.w)));
        // A rectangle with no size, or wholly outside the area, leaves nothing to draw.
        if (x1 <= x0 || y1 <= y0) continue;
        const RenderView view = viewOf(*overlay);
        ShadowSettings shadows;
        const FrameUniforms frame = frameUniforms(view, overlay->transform(), scene, shadows);
        // Without a detail distance the default of 0 applies, so overlays show round parts in full
        // detail.
        p.queue.build(scene.buckets(), view, shadows);
        if (p.queue.instances().empty()) continue;
        MeshPass& mesh = made(p.mesh);
        mesh.upload(p.queue);
        glViewport(area.x + x0, area.y + y0, x1 - x0, y1 - y0);
        glEnable(GL_SCISSOR_TEST);
        // The viewport alone does not limit glClear; the scissor keeps the depth clear inside this
        // rectangle.
        glScissor(area.x + x0, area.y + y0, x1 - x0, y1 - y0);
        // Has to be on again for each overlay, as glClear leaves depth alone while depth writes
        // are off.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT); // over the UI: only depth starts afresh
        calls += mesh.draw(p.queue, frame, p.textures);
    }
    // Only the viewport is put back; render() turns the scissor off after this call.
    glViewport(area.x, area.y, area.width, area.height);
    return calls;
}

// Reads from the framebuffer bound for reading, starting at its lower left corner. GL delivers the
// bottom row first, so the rows are copied in reverse: with a height of 4, row 0 of the image
// comes from row 3 of the buffer.
PixelImage Renderer::readPixels(int width, int height) {
    PixelImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    std::vector<std::uint8_t> bottomUp(image.rgba.size());
    // Rows are stored without padding, which the row length of width * 4 below depends on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * row, row, image.rgba.data() + static_cast<std::size_t>(y) * row);
    return image;
}

struct RenderTarget::Objects {
    gl::Framebuffer framebuffer;
    gl::Renderbuffer color;
    gl::Renderbuffer depth;
};

// Throws when the driver cannot provide a complete framebuffer of this size. Framebuffer 0 is
// bound afterwards either way, so a caller that was drawing elsewhere must bind its target again.
RenderTarget::RenderTarget(int width, int height) : objects_(std::make_unique<Objects>()), width_(width), height_(height) {
    GLuint ids[2] = {0, 0};
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    glGenRenderbuffers(2, ids);
    objects_->framebuffer = gl::Framebuffer(fb);
    objects_->color = gl::Renderbuffer(ids[0]);
    objects_->depth = gl::Renderbuffer(ids[1]);
    glBindRenderbuffer(GL_RENDERBUFFER, ids[0]);
    // Renderbuffers cannot be sampled by a shader; the picture leaves this target through blitTo()
    // or read().
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, ids[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, ids[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, ids[1]);
    // The check looks at the bound framebuffer, so it has to run before the unbind that follows.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("offscreen framebuffer of " + std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels is incomplete (status " + std::to_string(status) + ")");
}

RenderTarget::~RenderTarget() = default;

// GL_FRAMEBUFFER sets both the draw and the read binding, which is what lets read() use it before
// reading pixels.
void RenderTarget::bind() const { glBindFramebuffer(GL_FRAMEBUFFER, objects_->framebuffer.id()); }

// Stretches the whole image over the area with linear filtering. Only colour is copied, so the
// destination's depth is untouched; GL would also reject linear filtering for depth.
void RenderTarget::blitTo(unsigned drawFramebuffer, const ViewArea& area) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, objects_->framebuffer.id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer);
    glBlitFramebuffer(0, 0, width_, height_, area.x, area.y, area.x + area.width, area.y + area.height, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    // Ends with the destination bound for reading as well as drawing, so later passes and
    // readPixels() see the finished frame.
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer);
}
void RenderTarget::bindDefault() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

// Leaves this target bound, so drawing that follows goes here until another one is bound.
PixelImage RenderTarget::read() const {
    bind();
    return Renderer::readPixels(width_, height_);
}

} // namespace bt
