/*
 * Owns the process's one SDL window and its OpenGL context, from the checks before opening to the
 * teardown. Create claims a process-wide flag, starts the video subsystem, makes the window and
 * context and verifies the version; a failure at any step unwinds what was already made.
 * Afterwards PumpWindowEvents is what keeps the state current: it updates focus and minimised
 * flags and rereads the drawable's size, which the accessors then return from memory. Input events
 * share SDL's queue but are left there or discarded separately.
 */
#include "engine/window/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "engine/lang/format.h"

namespace Engine {

namespace {

// One window per process: SDL's video subsystem and the GL context are process-wide.
std::atomic<bool> windowOpen{false};

// SDL keeps only its latest error message, so this is called right after the failing call; the
// text is copied before any cleanup can replace it.
std::string SdlError(const char* what) {
    const char* reason = SDL_GetError();
    return Format("{0}: {1}", what, reason != nullptr && reason[0] != '\0' ? reason : "no reason given");
}

}  // namespace

// Filled step by step in Create. Each member's default means "not made yet", so an early return
// frees exactly the parts that exist.
struct Window::Handles {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;

    // The order is the reverse of creation: the context needs its window, and both need the video
    // subsystem.
    ~Handles() {
        if (context != nullptr) SDL_GL_DeleteContext(context);
        if (window != nullptr) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

bool Window::VideoAvailable(std::string& reason) {
    // Video that is already running answers the question, and the probe below is skipped.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
    // SDL would fall back to drawing off screen; a window is only for a display that answers
    // (or a video driver someone chose).
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
        std::getenv("SDL_VIDEODRIVER") == nullptr) {
        reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reason = SDL_GetError();
        return false;
    }
    // SDL counts starts per subsystem, so this undoes only the probe's own start. Create starts
    // video again for itself.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string& error) {
    // Test and claim are one atomic step, so of two threads calling at once only one gets past
    // here.
    if (windowOpen.exchange(true)) {
        error = "a window is already open (there is one per process)";
        return nullptr;
    }
    // Gives the claim back on every early return. It is declared before the handles, so they are
    // destroyed first and the flag clears only once SDL's parts are gone.
    struct Release {
        bool keep = false;
        ~Release() {
            if (!keep) windowOpen = false;
        }
    } release;
    if (std::string reason; !VideoAvailable(reason)) {
        error = "SDL's video did not start: " + reason;
        return nullptr;
    }
    auto handles = std::make_unique<Handles>();
    // A window that loses the focus stays as it is (frames go on), and the screen saver
    // keeps the system's setting until the game asks to keep the screen awake.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // SDL reads this hint while video starts, so it has to be set before SDL_InitSubSystem.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SdlError("SDL's video did not start");
        return nullptr;
    }
    handles->videoStarted = true;
    // SDL uses these attributes when it makes the window and context; set later, they would not
    // affect this window.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
#ifndef NDEBUG
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
#endif
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    handles->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       options.width, options.height, flags);
    if (handles->window == nullptr) {
        error = SdlError("the window could not be made");
        return nullptr;
    }
    handles->context = SDL_GL_CreateContext(handles->window);
    if (handles->context == nullptr) {
        error = SdlError("OpenGL 3.3 core is not available");
        return nullptr;
    }
    // Needs the context that SDL_GL_CreateContext has just made current. The result is major times
    // ten plus minor, so 3.3 gives 33.
    const int version = epoxy_gl_version();
    GLint profile = 0;
    // The profile query exists only from OpenGL 3.2. A 3.1 context gives 31, skips the query and
    // is refused below; a 4.6 core context gives 46 with the core bit and passes.
    if (version >= 32) glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    if (version < 33 || (profile & GL_CONTEXT_CORE_PROFILE_BIT) == 0) {
        const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        error = Format("OpenGL 3.3 core is not available: {0}", text != nullptr ? text : "no version");
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window(std::move(handles)));
    // A refusal is not an error: the window opens anyway and swapIntervalSet() reports false.
    window->vsync_ = SDL_GL_SetSwapInterval(1) == 0;
    // Typing is off until a text field asks for it (no input-method window meanwhile).
    SDL_StopTextInput();
    // From here the window's destructor clears the flag instead.
    release.keep = true;
    return window;
}

// The size is read at once, so the accessors can be used before the first pump.
Window::Window(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) { ReadDrawableSize(); }

Window::~Window() {
    // Reset by hand because members are otherwise destroyed after this body, when the flag would
    // already let another Create begin.
    handles_.reset();
    windowOpen = false;
}

void Window::ReadDrawableSize() {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(handles_->window, &width, &height);
    int pointsWide = 0;
    int pointsHigh = 0;
    SDL_GetWindowSize(handles_->window, &pointsWide, &pointsHigh);
    // A minimised window may report nothing: the last real size stays the screen.
    if (width <= 0 || height <= 0) return;
    drawableWidth_ = width;
    drawableHeight_ = height;
    // Taken from the widths alone and used for both axes: 2560 pixels over 1280 points gives 2.
    // With no width in points the previous ratio stays.
    if (pointsWide > 0) pixelRatio_ = static_cast<float>(width) / static_cast<float>(pointsWide);
}

float Window::dpi() const {
    float diagonal = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(handles_->window);
    // Written as "not greater than zero" so that a NaN also falls back to 96.
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0 || !(diagonal > 0.0f)) {
        return 96.0f;
    }
    return diagonal;
}

std::string Window::glVersion() const {
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return text != nullptr ? text : "";
}

std::string Window::glRenderer() const {
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return text != nullptr ? text : "";
}

Window::Events Window::PumpWindowEvents() {
    Events events;
    SDL_PumpEvents();
    SDL_Event event;
    // The application and window events only (they sort before the input events); input
    // stays queued for the input backend.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_SYSWMEVENT) > 0) {
        if (event.type == SDL_QUIT) {
            events.closeRequested = true;
            continue;
        }
        // Other events in the range have already left the queue and are dropped here.
        if (event.type != SDL_WINDOWEVENT) continue;
        switch (event.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                events.closeRequested = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                active_ = false;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                active_ = true;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                minimized_ = true;
                active_ = false;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                minimized_ = false;
                active_ = true;
                break;
            default:
                break;
        }
    }
    // Asked for after the queue is empty, not taken from resize events, so a burst of resizes
    // costs one read and the newest size counts.
    ReadDrawableSize();
    return events;
}

void Window::DiscardInputEvents() {
    SDL_PumpEvents();
    // The same range that SdlInputBackend::Pump takes, so close and focus events survive. Pumping
    // first also catches input the system had not yet handed to SDL.
    SDL_FlushEvents(SDL_KEYDOWN, SDL_LASTEVENT);
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(handles_->window); }

void Window::SetSize(int32_t width, int32_t height) { SDL_SetWindowSize(handles_->window, width, height); }
void Window::Minimize() { SDL_MinimizeWindow(handles_->window); }
void Window::Restore() { SDL_RestoreWindow(handles_->window); }

// A switch, not a count: one false undoes any number of earlier trues.
void Window::KeepScreenAwake(bool awake) {
    if (awake) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

}  // namespace Engine
