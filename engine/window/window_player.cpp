/*
 * Drives the player's frames: each call to Frame paces itself, carries window state into the
 * context, feeds input, runs the game and presents the picture. The context takes over the render
 * and debug GUI backends, while this class keeps plain pointers to them and withdraws both on
 * destruction. Pause and sleep settings are compared with the last value seen, so only changes are
 * passed on. The clock and the input source can be replaced.
 */
#include "engine/window/window_player.h"

#include <chrono>
#include <thread>

#include "engine/core/application_state.h"
#include "engine/core/player_context.h"
#include "engine/debug_gui/debug_gui_context.h"
#include "engine/debug_gui/imgui_debug_gui_backend.h"
#include "engine/device/device_services.h"
#include "engine/device/preference_store.h"
#include "engine/render/gl/gl_debug_gui_renderer.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/render_world.h"
#include "engine/window/frame_pacer.h"
#include "engine/window/sdl_input_backend.h"
#include "engine/window/window.h"

namespace Engine {

namespace {

// Counted from the steady clock's own arbitrary start, so only differences mean anything; it never
// runs backwards.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A time already past returns at once, so a late frame starts without delay.
void SleepUntil(double seconds) {
    const double wait = seconds - SteadySeconds();
    if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

}  // namespace

WindowPlayer::WindowPlayer(Window& window, PlayerContext& context)
    : window_(window),
      context_(context),
      windowInput_(std::make_shared<SdlInputBackend>(window)),
      input_(windowInput_),
      now_(&SteadySeconds),
      waitUntil_(&SleepUntil),
      sleepTimeout_(DeviceServices::kSystemSetting) {
    // The plain pointer is taken before the move, since the unique_ptr is empty afterwards.
    auto backend = std::make_unique<GlRenderBackend>();
    backend_ = backend.get();
    context_.render().set_backend(std::move(backend));
    auto debugGui = std::make_unique<ImGuiDebugGuiBackend>();
    debugGui_ = debugGui.get();
    context_.debugGui().set_backend(std::move(debugGui));
    // The debug GUI's renderer (its shaders) is made when the GUI first has something to show.
    backend_->set_overlay([this] {
        if (!context_.debugGui().enabled() || debugGui_->drawList().batches.empty()) return false;
        if (!debugGuiRenderer_) debugGuiRenderer_ = std::make_unique<GlDebugGuiRenderer>();
        debugGuiRenderer_->Draw(debugGui_->drawList(), window_.drawableWidth(), window_.drawableHeight());
        return true;
    });
}

WindowPlayer::~WindowPlayer() {
    window_.KeepScreenAwake(false);
    // The overlay captures this object, so it is detached first, while backend_ is still
    // installed. After the two calls below the plain pointers must not be used.
    backend_->set_overlay(nullptr);
    context_.debugGui().set_backend(nullptr);
    context_.render().set_backend(nullptr);
}

void WindowPlayer::set_inputBackend(std::shared_ptr<InputBackend> backend) {
    // The window's own backend is kept while another one feeds, so its touch and text-input state
    // is still there on return.
    input_ = backend ? std::move(backend) : windowInput_;
}

// The two belong together: a start time worked out from the first is handed to the second. Frame
// calls both without a check, so neither may be empty.
void WindowPlayer::set_clock(std::function<double()> now, std::function<void(double)> waitUntil) {
    now_ = std::move(now);
    waitUntil_ = std::move(waitUntil);
}

void WindowPlayer::UpdatePause() {
    const bool paused = !window_.active();
    if (paused == paused_) return;
    paused_ = paused;
    context_.SetPaused(paused);
}

bool WindowPlayer::Frame() {
    if (quit_) return false;
    // The first frame has no earlier start to pace from, so it runs at once.
    if (frames_ > 0) {
        const double start = FramePacer::NextFrameStart(lastBegan_, now_(), context_.application().targetFrameRate(),
                                                        window_.minimized());
        waitUntil_(start);
    }
    // Read again after the wait, so the next frame is paced from the real start and not the
    // planned one.
    lastBegan_ = now_();

    // Comes before the input pump, which converts positions with the size refreshed here.
    const Window::Events events = window_.PumpWindowEvents();
    if (events.closeRequested) context_.application().RequestQuit();
    UpdatePause();
    // The drawable is the screen; a minimised window keeps the last size it had.
    DeviceInfo& info = context_.device().info();
    info.screenWidth = window_.drawableWidth();
    info.screenHeight = window_.drawableHeight();
    info.screenDpi = window_.dpi();
    backend_->set_screenSize(info.screenWidth, info.screenHeight);
    const int32_t sleepTimeout = context_.device().sleepTimeout();
    if (sleepTimeout != sleepTimeout_) {
        sleepTimeout_ = sleepTimeout;
        window_.KeepScreenAwake(sleepTimeout == DeviceServices::kNeverSleep);
    }

    // Without this, the window's input would pile up during a script and all arrive when its own
    // backend returns.
    if (input_ != windowInput_) window_.DiscardInputEvents();
    input_->Pump(context_.input());
    // A close request seen above skips the frame entirely. The second check below also catches a
    // quit asked for inside RunFrame, after that frame has been shown.
    if (!context_.application().quitRequested()) {
        context_.RunFrame();
        backend_->DrawOverlay();
        window_.SwapBuffers();
        ++frames_;
    }
    if (context_.application().quitRequested()) {
        // Set before the callbacks go out; later calls return at the top, so they are sent once.
        quit_ = true;
        context_.SendQuit();
        context_.device().preferences().Save();
        return false;
    }
    return true;
}

}  // namespace Engine
