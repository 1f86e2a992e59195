// The renderer's CPU cost for a crowd: 2,000 fighters of four parts each (body, head, two arms),
// half blue, half red, marching on a track seen from the game's camera. BM_RenderSubmit times
// culling, batching and submission of a frame on the game thread (the GL calls included, the
// GPU's work not: the frame is finished outside the timed part) and reports the draw calls per
// frame. Run it on a virtual display:
//   xvfb-run -a build/default/bench/bluetide_bench --benchmark_filter=Render
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <epoxy/gl.h>
#include <memory>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraTypes.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/SceneTypes.h"

namespace {

constexpr int kFighters = 2000;
constexpr int kWidth = 540;
constexpr int kHeight = 960;

struct CrowdScene {
    std::unique_ptr<bt::Engine> engine;
    std::vector<bt::SceneObject*> fighters;
    bt::Camera* camera = nullptr;

    CrowdScene() {
        bt::log::setConsoleLevel(bt::log::Level::Error);
        bt::EngineOptions options;
        options.resourceRoots = {BLUETIDE_ASSETS_DIR};
        options.screenWidth = kWidth;
        options.screenHeight = kHeight;
        engine = std::make_unique<bt::Engine>(options);
        bt::registerSceneTypes();
        bt::registerCameraTypes();
        bt::registerRenderTypes();
        bt::Scene& scene = engine->scene();

        bt::SceneObject* cam = scene.createObject("Camera");
        cam->transform().setPosition({0, 12, -14});
        cam->transform().setEulerAngles({32, 0, 0});
        camera = cam->addComponent<bt::Camera>();
        camera->useGradient = true;
        scene.createObject("Sun")->addComponent<bt::Light>()->transform().setEulerAngles({50, -30, 0});
        auto* settings = scene.createObject("Settings")->addComponent<bt::RenderSettings>();
        settings->fog = true;

        auto& resources = engine->resources();
        const auto blue = resources.load<bt::Material>("materials/Blue");
        const auto red = resources.load<bt::Material>("materials/Red");
        auto ground = scene.createObject("Ground")->addComponent<bt::MeshRenderer>();
        ground->setMesh("Plane");
        ground->transform().setLocalScale({1.2f, 1, 20});
        ground->transform().setPosition({0, 0, 90});

        // Two crowds of 1,000 in blocks of 25 x 40, the red one further down the track.
        for (int i = 0; i < kFighters; ++i) {
            const bool isRed = i >= kFighters / 2;
            const int k = i % (kFighters / 2);
            bt::SceneObject* f = scene.createObject("Fighter");
            f->transform().setPosition({static_cast<float>(k % 25) * 0.45f - 5.4f, 0, static_cast<float>(k / 25) * 0.45f + (isRed ? 30.0f : 0.0f)});
            struct Part {
                const char* mesh;
                bt::Vec3 at, scale;
                bool shadow;
            };
            const Part parts[] = {
                {"Capsule", {0, 0.55f, 0}, {0.36f, 0.28f, 0.3f}, true},
                {"Sphere", {0, 1.02f, 0}, {0.3f, 0.3f, 0.3f}, false},
                {"Cube", {0.22f, 0.55f, 0}, {0.08f, 0.36f, 0.08f}, false},
                {"Cube", {-0.22f, 0.55f, 0}, {0.08f, 0.36f, 0.08f}, false},
            };
            for (const Part& p : parts) {
                bt::SceneObject* o = scene.createObject(p.mesh, f);
                o->transform().setLocalPosition(p.at);
                o->transform().setLocalScale(p.scale);
                auto* r = o->addComponent<bt::MeshRenderer>();
                r->setMesh(p.mesh);
                r->setMaterial(isRed ? red : blue);
                r->setCastShadow(p.shadow);
            }
            fighters.push_back(f);
        }
    }

    // The crowd marches one fixed step, so every world matrix is out of date, as in a game frame.
    // With `worldReady` the parts' world matrices are worked out again before the draw, as a
    // pose pass that places each figure's parts from its root does; else the renderer's reading
    // works them out.
    void march(int frame, bool worldReady = false) {
        const float step = frame % 2 ? 0.05f : -0.05f;
        for (bt::SceneObject* f : fighters) f->transform().translate({0, 0, step}, bt::Space::World);
        if (!worldReady) return;
        for (bt::SceneObject* f : fighters)
            for (std::size_t i = 0; i < f->childCount(); ++i) benchmark::DoNotOptimize(f->child(i)->transform().localToWorld());
    }
};

struct GlSurface {
    std::unique_ptr<bt::Window> window;
    std::unique_ptr<bt::RenderTarget> target;
    std::unique_ptr<bt::Renderer> renderer;
    std::string error;

    GlSurface() {
        // Mesa's software GL runs every vertex shader inside the draw call, on the calling
        // thread; its GL thread moves the driver's work off the game thread, as a GPU takes it
        // off a hardware driver, so the timed part is what the game thread spends. (Set before
        // the context is made; other drivers ignore it.)
        setenv("mesa_glthread", "true", 0);
        bt::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        window = bt::Window::open(options, true, error);
        if (!window) return;
        target = std::make_unique<bt::RenderTarget>(kWidth, kHeight);
        renderer = std::make_unique<bt::Renderer>();
    }
};

// Drivers compile shaders at their first draw, and buffers grow to size in the first frames.
void warmUp(CrowdScene& scene, GlSurface& gl) {
    for (int i = 0; i < 3; ++i) {
        scene.march(i);
        gl.renderer->render(*scene.engine, kWidth, kHeight);
        glFinish();
    }
}

void BM_RenderSubmit(benchmark::State& state) {
    CrowdScene scene;
    GlSurface gl;
    if (!gl.window) {
        state.SkipWithError(("no OpenGL context (run under xvfb-run): " + gl.error).c_str());
        return;
    }
    gl.target->bind();
    warmUp(scene, gl);
    int frame = 0;
    const bool worldReady = state.range(0) != 0;
    for (auto _ : state) {
        scene.march(frame++, worldReady);
        const auto start = std::chrono::steady_clock::now();
        gl.renderer->render(*scene.engine, kWidth, kHeight);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        glFinish(); // the software rasteriser's work stays out of the measured part
    }
    const bt::RenderStats& stats = gl.renderer->stats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["meshInstances"] = static_cast<double>(stats.meshInstances);
    state.counters["culled"] = static_cast<double>(stats.culled);
    state.counters["shadows"] = static_cast<double>(stats.shadows);
}
// A second of game frames: each is finished by the software rasteriser outside the timed part,
// which takes far longer than the part timed. Argument 0: the renderer works out the world
// matrices the march left out of date; 1: they were worked out before the draw.
BENCHMARK(BM_RenderSubmit)->Arg(0)->Arg(1)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// The same frame with the GPU's work included, on whatever GL the machine has (Mesa's software
// rasteriser on a virtual display), at render quality High (0) and Fast (1): their ratio in one
// run is what Fast saves a software rasteriser.
void BM_RenderFrameFinished(benchmark::State& state) {
    CrowdScene scene;
    GlSurface gl;
    if (!gl.window) {
        state.SkipWithError(("no OpenGL context (run under xvfb-run): " + gl.error).c_str());
        return;
    }
    gl.renderer->setQuality(bt::RenderQuality::of(state.range(0) ? bt::RenderLevel::Fast : bt::RenderLevel::High));
    gl.target->bind();
    warmUp(scene, gl);
    int frame = 0;
    for (auto _ : state) {
        scene.march(frame++);
        gl.renderer->render(*scene.engine, kWidth, kHeight);
        glFinish();
    }
    state.counters["drawCalls"] = gl.renderer->stats().drawCalls;
}
BENCHMARK(BM_RenderFrameFinished)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

// Culling and batching alone, without any GL.
void BM_RenderQueueBuild(benchmark::State& state) {
    CrowdScene scene;
    bt::RenderQueue queue;
    bt::RenderView view;
    view.view = scene.camera->viewMatrix();
    view.projection = scene.camera->projectionMatrix();
    view.eye = scene.camera->transform().position();
    view.forward = scene.camera->transform().forward();
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.march(frame++);
        state.ResumeTiming();
        queue.build(bt::RenderScene::current().buckets(), view, {});
        benchmark::DoNotOptimize(queue.instances().data());
    }
    state.counters["batches"] = static_cast<double>(queue.opaque().size() + queue.transparent().size());
    state.counters["visible"] = static_cast<double>(queue.visibleCount());
}
BENCHMARK(BM_RenderQueueBuild)->Unit(benchmark::kMillisecond);

} // namespace
