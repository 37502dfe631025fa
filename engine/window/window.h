#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

struct WindowOptions {
    std::string title = "Corvel";
    // In the window's points; the drawable may have more pixels on a high-DPI screen.
    int32_t width = 1280;
    int32_t height = 720;
    // Tests draw into a window nobody sees.
    bool hidden = false;
};

// The desktop's window: SDL's video subsystem, one resizable, high-DPI aware window and
// one OpenGL 3.3 core context (24-bit depth, 8-bit stencil, double-buffered), current on
// the thread that made it. There is one per process. Game code never sees it; the window
// player drives frames from it.
class Window {
public:
    // None, with `error` set (SDL's reason, or the context's version when it is older than
    // 3.3 core), when no window can be had; nothing is left open then.
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string& error);
    // Whether SDL's video starts here: DISPLAY or WAYLAND_DISPLAY is set (or SDL_VIDEODRIVER
    // names a driver) and SDL's video starts; `reason` when not. It starts and stops the
    // subsystem unless a window holds it.
    static bool VideoAvailable(std::string& reason);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The drawable's size in pixels: the screen's size. While minimised, the last size
    // that was not zero.
    int32_t drawableWidth() const { return drawableWidth_; }
    int32_t drawableHeight() const { return drawableHeight_; }
    // Drawable pixels per window point (2 on a doubled high-DPI screen, else 1).
    float pixelRatio() const { return pixelRatio_; }
    // The display's dots per inch (96 when the display does not say).
    float dpi() const;
    std::string glVersion() const;
    std::string glRenderer() const;
    bool swapIntervalSet() const { return vsync_; }

    struct Events {
        bool closeRequested = false;
    };
    // Takes the window's own events from SDL's queue (close, focus, minimise, size), leaving
    // input events for the input backend. Minimised and focused follow.
    Events PumpWindowEvents();
    // Drops the input events waiting in SDL's queue (when a script plays the input).
    void DiscardInputEvents();
    bool minimized() const { return minimized_; }
    // False from losing the focus or being minimised until the focus comes back or the
    // window is restored, whichever comes first.
    bool active() const { return active_; }

    void SwapBuffers();
    // For tests: the window's size in points, minimise and restore. The new state shows
    // once the events are pumped.
    void SetSize(int32_t width, int32_t height);
    void Minimize();
    void Restore();
    // While true, the screen saver stays off.
    void KeepScreenAwake(bool awake);

private:
    struct Handles;
    explicit Window(std::unique_ptr<Handles> handles);
    void ReadDrawableSize();

    std::unique_ptr<Handles> handles_;
    int32_t drawableWidth_ = 0;
    int32_t drawableHeight_ = 0;
    float pixelRatio_ = 1.0f;
    bool minimized_ = false;
    bool active_ = true;
    bool vsync_ = false;
};

}  // namespace Engine
