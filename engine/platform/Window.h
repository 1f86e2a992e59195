#pragma once
// The game's window: a resizable, high-DPI aware window titled "Blue Tide" (portrait 540 x 960
// by default, scaled to the display's DPI) with an OpenGL 3.3 core context, falling back to
// OpenGL ES 3.0. Whatever its shape, the game is drawn in its 9:16 column (PlayColumn.h). F11 toggles
// fullscreen, and game code can ask for it through Display.h while the window runs; closing
// the window quits at once; Esc goes to the game like any key (its pause menu); the game
// stops running frames while the window is minimised or has lost the focus.
//
// runWindowed() is the windowed run: the game advances exactly 60 frames per second of wall
// time (engine.runFrame(1/60) per step, whatever the display's refresh) and is drawn once per
// display frame. With a screenshot file it instead runs frames as fast as it can, writes frame
// N as PNG and returns (Screenshot.h).
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace bt {

class Engine;

struct WindowOptions {
    std::string title = "Blue Tide";
    // The window's size in screen coordinates (pixels on a normal display); a screenshot has
    // exactly this many pixels.
    int width = 540;
    int height = 960;
    // Scale the window by the display's DPI (a 192 DPI display gets twice the size) where the
    // system does not scale windows itself, and shrink it to fit a smaller screen; off for a
    // size asked for exactly.
    bool scaleToDisplay = true;
    bool fullscreen = false;
    // The window's icon as a PNG file's bytes (none: the system's default icon).
    std::span<const std::uint8_t> iconPng;
    // Stop after the engine has run this many frames (0: run until the game or the player quits).
    std::int64_t maxFrames = 0;
    // When set: write frame `screenshotFrame` (1 or more) as PNG to this file and return.
    std::filesystem::path screenshot;
    std::int64_t screenshotFrame = 60;
};

class Window {
public:
    // Opens the window and makes its GL context current; null with `error` saying why.
    static std::unique_ptr<Window> open(const WindowOptions& options, bool hidden, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    // Screen coordinates (mouse positions) and pixels (what GL draws); kept up to date by
    // refreshSize().
    int windowWidth() const { return windowWidth_; }
    int windowHeight() const { return windowHeight_; }
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    void refreshSize();

    void toggleFullscreen();
    void setFullscreen(bool on);
    bool fullscreen() const;
    void swap();
    // Starts SDL's game controllers, which steer too (their devices arrive as events); once.
    void startControllers();
    // True when swaps wait for the display (else the loop paces itself).
    bool vsync() const { return vsync_; }
    void setVsyncWorks(bool works) { vsync_ = works; }

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool videoStarted_ = false;
    bool controllersStarted_ = false;
    bool vsync_ = false;
    int windowWidth_ = 1, windowHeight_ = 1, drawableWidth_ = 1, drawableHeight_ = 1;
};

// Runs the engine in a window until the game or the player quits. Returns the process exit
// code: 0, or 1 when no window or GL context could be made (the reason is in the log).
int runWindowed(Engine& engine, const WindowOptions& options);

// Why a window a player asked for cannot be shown (noDisplayMessage), or nothing when it can:
// SDL starts no video driver at all, or falls back on one that shows nothing (with
// WAYLAND_DISPLAY set and no compositor it picks "offscreen", and the game would run unseen).
// A usable video system stays started for the next Window::open, and the window's GL libraries
// start loading beside what comes before it (GlPreload.h).
std::optional<std::string> whyNoWindow();

// The video drivers of SDL that show nothing ("offscreen", "dummy"): fine for a screenshot,
// never for a window a player asked for.
bool showsNothing(std::string_view videoDriver);
// Why no window can open, with the advice to run headless; the command line says the same.
std::string noDisplayMessage(std::string_view reason);

#ifdef __EMSCRIPTEN__
// The browser's windowed run: opens the page's canvas, hands the frames to the browser and
// returns at once (a page cannot wait for the game to end). `ended(exitCode)` is called when
// the game quits or the canvas cannot be made; the engine and `options` must live until then.
void startWindowedInPage(Engine& engine, const WindowOptions& options, std::function<void(int)> ended);
#endif

} // namespace bt
