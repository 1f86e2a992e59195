#include "engine/platform/Window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <functional>
#include <iostream>
#include <optional>
#include <stb_image.h>

#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "engine/platform/Display.h"
#include "engine/platform/FramePacing.h"
#include "engine/platform/FrameStepper.h"
#include "engine/platform/GlPreload.h"
#include "engine/platform/PlayColumn.h"
#include "engine/platform/QualityGovernor.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/WindowInput.h"
#include "engine/render/Gl.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Engine.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/platform/browser/BrowserPage.h"
#endif

namespace bt {

namespace {

void requestContext(bool es) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

#ifndef __EMSCRIPTEN__ // a page's canvas is sized by the page
// The factor a window's size is multiplied by on this display: its DPI over the 96 of a normal
// one, in steps of a quarter, never below 1.
double displayScale() {
    float diagonal = 0, horizontal = 0, vertical = 0;
    if (SDL_GetDisplayDPI(0, &diagonal, &horizontal, &vertical) != 0 || horizontal <= 0) return 1.0;
    return std::max(1.0, std::round(horizontal / 96.0 * 4.0) / 4.0);
}

// A portrait window taller than the screen shrinks to fit, keeping its shape.
void fitToDisplay(int& width, int& height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0 || usable.w <= 0) return;
    const double limit = std::min(usable.h * 0.92 / height, usable.w * 0.92 / width);
    if (limit >= 1.0) return;
    width = std::max(1, static_cast<int>(std::lround(width * limit)));
    height = std::max(1, static_cast<int>(std::lround(height * limit)));
}
#endif

// The icon the window manager shows (_NET_WM_ICON on X11); a PNG that does not decode leaves
// the default icon, with a warning.
void setIcon(SDL_Window* window, std::span<const std::uint8_t> png) {
    if (png.empty()) return;
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels, 4);
    if (!pixels) {
        log::warning(std::string("the window icon is no PNG image: ") + stbi_failure_reason());
        return;
    }
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    } else {
        log::warning(std::string("cannot set the window icon: ") + SDL_GetError());
    }
    stbi_image_free(pixels);
}

} // namespace

bool showsNothing(std::string_view videoDriver) { return videoDriver == "offscreen" || videoDriver == "dummy"; }

std::string noDisplayMessage(std::string_view reason) {
    return "no display (" + std::string(reason) +
           "), so no window can open; run headless instead, e.g. bluetide --headless --frames 600 --report report.json";
}

namespace {
// The video system whyNoWindow() found usable stays started for the window that follows:
// starting it again costs the start-up tens of milliseconds (the display's connection, its
// input method and keyboard tables).
bool videoKeptForWindow = false;
} // namespace

std::optional<std::string> whyNoWindow() {
    if (videoKeptForWindow) return std::nullopt;
    // SDL's first subsystem start connects to the session bus, looking its functions up through
    // the dynamic loader; done first, it does not wait for the GL libraries, which load beside
    // the rest of the video start.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return noDisplayMessage(std::string("SDL: ") + SDL_GetError());
    glpreload::start();
    auto refuse = [](const std::string& why) {
        glpreload::release();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        return noDisplayMessage(why);
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return refuse(std::string("SDL: ") + SDL_GetError());
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (showsNothing(name)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return refuse("SDL's video driver is \"" + name + "\", which shows nothing");
    }
    videoKeptForWindow = true;
    return std::nullopt;
}

std::unique_ptr<Window> Window::open(const WindowOptions& options, bool hidden, std::string& error) {
    if (options.width <= 0 || options.height <= 0) {
        error = "the window needs a positive size, not " + std::to_string(options.width) + " x " + std::to_string(options.height);
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"); // touches arrive once, as touches
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    std::unique_ptr<Window> w(new Window());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    w->videoStarted_ = true;
    if (videoKeptForWindow) {
        // The window holds its own start now; the one kept was only a bridge to it.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        videoKeptForWindow = false;
    }

    int width = options.width;
    int height = options.height;
    // Where the system scales windows itself (the drawable is then larger than the window) the
    // factor is undone once the window is there.
#ifdef __EMSCRIPTEN__
    // The page sizes the canvas (it fills the screen at the screen's pixel ratio); the window
    // follows it.
    const double scale = 1.0;
#else
    const double scale = hidden || !options.scaleToDisplay ? 1.0 : displayScale();
    width = static_cast<int>(std::lround(width * scale));
    height = static_cast<int>(std::lround(height * scale));
    // A size asked for exactly is kept; the default one shrinks to fit a small screen.
    if (!hidden && options.scaleToDisplay) fitToDisplay(width, height);
#endif
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
    if (options.fullscreen && !hidden) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    std::string failures;
    glpreload::wait(); // SDL loads the GL library as it makes the window
    for (bool es : {false, true}) {
        requestContext(es);
        w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (!w->window_) {
            failures += std::string(failures.empty() ? "" : "; ") + (es ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " window: " + SDL_GetError();
            continue;
        }
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) break;
        failures += std::string(failures.empty() ? "" : "; ") + (es ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context: " + SDL_GetError();
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    glpreload::release();
    if (!w->context_) {
        error = "cannot make an OpenGL context (" + failures + ")";
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    setIcon(w->window_, options.iconPng);
#ifdef __EMSCRIPTEN__
    w->vsync_ = true; // the browser's animation frames pace the page
#else
    // Adaptive sync where the driver has it, else plain vsync.
    w->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
#endif
    w->refreshSize();
    if (scale > 1.0 && w->drawableWidth_ > w->windowWidth_) {
        SDL_SetWindowSize(w->window_, std::max(1, static_cast<int>(std::lround(width / scale))),
                          std::max(1, static_cast<int>(std::lround(height / scale))));
        w->refreshSize();
    }
    log::info("window " + std::to_string(w->drawableWidth_) + " x " + std::to_string(w->drawableHeight_) + " pixels, " +
              gl::describeContext());
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); // closes the controllers opened
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::refreshSize() {
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    windowWidth_ = std::max(windowWidth_, 1);
    windowHeight_ = std::max(windowHeight_, 1);
    drawableWidth_ = std::max(drawableWidth_, 1);
    drawableHeight_ = std::max(drawableHeight_, 1);
}

bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::toggleFullscreen() { setFullscreen(!fullscreen()); }

void Window::setFullscreen(bool on) {
    if (on == fullscreen()) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        log::warning(std::string("cannot switch fullscreen: ") + SDL_GetError());
    refreshSize();
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

void Window::startControllers() {
    if (controllersStarted_) return;
    // Without the subsystem the game simply has none.
    controllersStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

namespace {

// Made while the program loads, before main: the start the first presented frame is timed from.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

class WindowedRun : public DisplayControl {
public:
    WindowedRun(Engine& engine, const WindowOptions& options, Window& window, Renderer& renderer)
        : engine_(engine), options_(options), window_(window), renderer_(renderer), stepper_(engine.clock().targetFrameRate()) {
        display::install(this);
    }
    ~WindowedRun() override { display::install(nullptr); }

    // Game code asks during a frame; the switch happens between frames, where a new size is safe.
    bool fullscreen() const override { return wantFullscreen_.value_or(window_.fullscreen()); }
    void setFullscreen(bool on) override { wantFullscreen_ = on; }

    // Starts the run: the first tick measures its time from here.
    void begin() {
        resized();
        last_ = SDL_GetPerformanceCounter();
    }

    // One display frame: takes the events, runs the game steps due by wall time, draws and
    // swaps. False once the run is over (the game or the player quit).
    bool tick() {
        pollEvents();
        if (quit_) return false;
        const Uint64 now = SDL_GetPerformanceCounter();
        elapsed_ = static_cast<double>(now - last_) / static_cast<double>(SDL_GetPerformanceFrequency());
        last_ = now;
        if (paused()) {
            stepper_.reset();
            pacing_.pause();
            governor_.reset();
            if (!minimised_) draw();
            return true;
        }
        stepper_.setRate(engine_.clock().targetFrameRate());
        const int steps = stepper_.advance(elapsed_);
        const auto step = static_cast<float>(stepper_.stepSeconds());
        for (int i = 0; i < steps && !quit_; ++i) {
            engine_.runFrame(step);
            if (engine_.quitRequested()) quit_ = true;
            if (options_.maxFrames > 0 && engine_.clock().frameCount() >= options_.maxFrames) quit_ = true;
        }
        if (wantFullscreen_) {
            window_.setFullscreen(*wantFullscreen_);
            wantFullscreen_.reset();
            resized();
        }
        draw();
        pacing_.frame(elapsed_, steps, stepper_.stepSeconds());
        governor_.frame(elapsed_);
        return !quit_;
    }

    // After the last tick: the log says how the frames went.
    void end() { log::info("window: " + pacing_.summary()); }

    // Between ticks on the desktop: waits for an event while paused instead of spinning, and
    // sleeps until the next step is due when a swap does not wait for the display (no vsync,
    // virtual displays). The browser paces its frames itself.
    void pace() {
        if (paused()) {
            SDL_WaitEventTimeout(nullptr, 100);
            return;
        }
        if (measuredFrames_ < 30) {
            measuredSeconds_ += elapsed_;
            if (++measuredFrames_ == 30 && measuredSeconds_ / 30 < 0.004) window_.setVsyncWorks(false);
        }
        if (!window_.vsync()) {
            // The tick's own steps and drawing took part of the wait already.
            const double sinceTick =
                static_cast<double>(SDL_GetPerformanceCounter() - last_) / static_cast<double>(SDL_GetPerformanceFrequency());
            const double wait = stepper_.untilNextStep(sinceTick);
            // Whole milliseconds up, so the next tick has its step (one woken early draws the
            // same frame again).
            if (wait > 0) SDL_Delay(static_cast<Uint32>(std::ceil(wait * 1000)));
        }
    }

private:
    bool paused() const { return minimised_ || !focused_; }

    // The game sees its 9:16 column as the screen: the camera, the UI and pointer positions.
    void resized() {
        window_.refreshSize();
        input_.setSizes(window_.windowWidth(), window_.windowHeight(), window_.drawableWidth(), window_.drawableHeight());
        column_ = PlayColumn(window_.drawableWidth(), window_.drawableHeight());
        engine_.setScreenSize(column_.width, column_.height);
    }

    // The level the game asked for, or under Auto the governor's; the game can read it back.
    void applyQuality() {
        RenderScene* scene = engine_.findService<RenderScene>();
        const RenderChoice choice = scene ? scene->qualityChoice() : RenderChoice::Auto;
        const RenderLevel level = choice == RenderChoice::High   ? RenderLevel::High
                                  : choice == RenderChoice::Fast ? RenderLevel::Fast
                                                                 : governor_.level();
        if (scene) scene->setLevelInUse(level);
        renderer_.setQuality(RenderQuality::of(level));
    }

    void draw() {
        applyQuality();
        renderer_.render(engine_, window_.drawableWidth(), window_.drawableHeight(),
                         ViewArea{column_.x, column_.y, column_.width, column_.height}, kColumnBars);
        window_.swap();
        if (!presented_) {
            presented_ = true;
            const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProgramStart).count();
            log::info("window: first frame presented " + std::to_string(std::lround(ms)) + " ms after the program started");
            // What the first frame did not need: the other shaders, and the controllers, whose
            // start looks for devices (the ones plugged in arrive as events).
            renderer_.prepare();
            window_.startControllers();
        }
    }

    void setPaused(bool minimised, bool focused) {
        const bool was = paused();
        minimised_ = minimised;
        focused_ = focused;
        if (!was && paused()) {
            // A press in progress cannot be finished while away.
            if (auto up = input_.cancel()) engine_.input().push(*up);
            // No frames run while away, so the sound falls silent too.
            if (auto* audio = engine_.findService<AudioService>()) audio->setSuspended(true);
            log::info("paused: the window is " + std::string(minimised_ ? "minimised" : "not focused"));
        } else if (was && !paused()) {
            stepper_.reset();
            // A hidden page gets no frames at all: the time away is not the next frame's.
            last_ = SDL_GetPerformanceCounter();
            if (auto* audio = engine_.findService<AudioService>()) audio->setSuspended(false);
            log::info("resumed");
        }
    }

    void pollEvents() {
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) handle(e);
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT: quit_ = true; return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED: resized(); break;
            case SDL_WINDOWEVENT_MINIMIZED: setPaused(true, focused_); break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN: setPaused(false, focused_); break;
#ifdef __EMSCRIPTEN__
            // A page pauses when it is hidden (another tab, the phone's home screen); a page
            // that merely lost the focus to the address bar plays on.
            case SDL_WINDOWEVENT_HIDDEN: setPaused(true, focused_); break;
#else
            case SDL_WINDOWEVENT_FOCUS_LOST: setPaused(minimised_, false); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: setPaused(minimised_, true); break;
#endif
            default: break;
            }
            return;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11) {
                if (!e.key.repeat) {
                    window_.toggleFullscreen();
                    resized();
                }
                return;
            }
            break;
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_F11) return;
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_IsGameController(e.cdevice.which)) SDL_GameControllerOpen(e.cdevice.which);
            return;
        default: break;
        }
        if (paused()) return;
        if (auto event = input_.translate(e)) engine_.input().push(std::move(*event));
    }

    Engine& engine_;
    const WindowOptions& options_;
    Window& window_;
    Renderer& renderer_;
    FrameStepper stepper_;
    FramePacing pacing_;
    QualityGovernor governor_;
    bool presented_ = false;
    WindowInput input_;
    PlayColumn column_;
    bool quit_ = false;
    Uint64 last_ = 0;
    double elapsed_ = 0; // wall time of the last tick, in seconds
    int measuredFrames_ = 0;
    double measuredSeconds_ = 0;
    std::optional<bool> wantFullscreen_;
    bool minimised_ = false;
    bool focused_ = true; // virtual displays without a window manager never give the focus
};

} // namespace

int runWindowed(Engine& engine, const WindowOptions& options) {
    if (!options.screenshot.empty()) return runScreenshot(engine, options);
    std::string error;
    auto window = Window::open(options, false, error);
    if (!window) {
        log::error("cannot open the game window: " + error);
        std::cerr << "bluetide: cannot open the game window: " << error << "\n";
        return 1;
    }
    int code = 0;
    try {
        Renderer renderer;
        WindowedRun run(engine, options, *window, renderer);
        run.begin();
        while (run.tick()) run.pace();
        run.end();
    } catch (const std::exception& e) {
        log::error(std::string("the renderer failed: ") + e.what());
        std::cerr << "bluetide: the renderer failed: " << e.what() << "\n";
        code = 1;
    }
    return code;
}

#ifdef __EMSCRIPTEN__
namespace {

// A windowed run in a page, kept on the heap: the browser calls tick() once per animation frame
// after startWindowedInPage() has returned.
struct PageRun {
    std::unique_ptr<Window> window;
    std::optional<Renderer> renderer;
    std::optional<WindowedRun> run;
    std::function<void(int)> ended;
};

void endPageRun(PageRun* page, int exitCode) {
    emscripten_cancel_main_loop();
    page->run->end();
    std::function<void(int)> ended = std::move(page->ended);
    delete page; // the window and renderer go before the engine, as on the desktop
    ended(exitCode);
    browser::gameStopped(exitCode);
}

void pageFrame(void* data) {
    auto* page = static_cast<PageRun*>(data);
    try {
        if (page->run->tick()) return;
    } catch (const std::exception& e) {
        log::error(std::string("the renderer failed: ") + e.what());
        endPageRun(page, 1);
        return;
    }
    endPageRun(page, 0);
}

} // namespace

void startWindowedInPage(Engine& engine, const WindowOptions& options, std::function<void(int)> ended) {
    auto page = std::make_unique<PageRun>();
    page->ended = std::move(ended);
    std::string error;
    page->window = Window::open(options, false, error);
    if (!page->window) {
        log::error("cannot open the game's canvas: " + error);
        page->ended(1);
        browser::gameStopped(1);
        return;
    }
    try {
        page->renderer.emplace();
    } catch (const std::exception& e) {
        log::error(std::string("the renderer failed: ") + e.what());
        auto endedNow = std::move(page->ended);
        page.reset();
        endedNow(1);
        browser::gameStopped(1);
        return;
    }
    page->run.emplace(engine, options, *page->window, *page->renderer);
    page->run->begin();
    // Not simulating an infinite loop: this returns, and the page's frames run the game.
    emscripten_set_main_loop_arg(&pageFrame, page.release(), 0, 0);
}
#endif

} // namespace bt
