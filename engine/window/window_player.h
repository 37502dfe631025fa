#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace Engine {

class GlDebugGuiRenderer;
class GlRenderBackend;
class ImGuiDebugGuiBackend;
class InputBackend;
class PlayerContext;
class Window;

// Runs a player's frames from a window. Each frame: wait for its start (FramePacer, at the
// application's target frame rate, read anew every frame), take the window's events
// (close quits; losing focus or being minimised pauses, and the reverse resumes, each
// change once), let the screen follow the drawable's size, pump the input, run the frame
// (the OpenGL backend draws each camera's clear), draw the debug GUI over it when it is on,
// and swap. Frames go on while the window has no focus, so that the network and timers
// stay live.
class WindowPlayer {
public:
    // Installs an OpenGL backend in the context's render world, Dear ImGui as its debug GUI
    // and the window's input; the window and the context must outlive the player.
    WindowPlayer(Window& window, PlayerContext& context);
    ~WindowPlayer();
    WindowPlayer(const WindowPlayer&) = delete;
    WindowPlayer& operator=(const WindowPlayer&) = delete;

    // Runs one frame. False once the application has been asked to quit (the close button,
    // Application::Quit): the quit callbacks have gone out once and the preferences are
    // saved by then, and no further frame runs.
    bool Frame();

    // Another feeder instead of the window's own input (a script); null goes back to it.
    void set_inputBackend(std::shared_ptr<InputBackend> backend);
    // Seconds on a clock of the caller's, and a wait until a time on it; the machine's
    // steady clock and a sleep by default (tests pace on a manual clock).
    void set_clock(std::function<double()> now, std::function<void(double)> waitUntil);

    GlRenderBackend& backend() { return *backend_; }
    Window& window() { return window_; }
    int32_t framesRun() const { return frames_; }

private:
    void UpdatePause();

    Window& window_;
    PlayerContext& context_;
    GlRenderBackend* backend_;
    ImGuiDebugGuiBackend* debugGui_;
    std::unique_ptr<GlDebugGuiRenderer> debugGuiRenderer_;
    std::shared_ptr<InputBackend> windowInput_;
    std::shared_ptr<InputBackend> input_;
    std::function<double()> now_;
    std::function<void(double)> waitUntil_;
    double lastBegan_ = 0.0;
    int32_t frames_ = 0;
    int32_t sleepTimeout_;
    bool paused_ = false;
    bool quit_ = false;
};

}  // namespace Engine
