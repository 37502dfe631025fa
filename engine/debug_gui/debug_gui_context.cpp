/*
 * Holds one player's pass state and owns the backend that the facade's calls end up in. BeginPass
 * resets tint, scale and pivot, opens the backend's pass and raises inPass_, which Admit() and
 * set_backend() test until EndPass lowers it. The pivot stays here: backends get only the scale,
 * and ToScreen works the pivot into each rectangle.
 */
#include "engine/debug_gui/debug_gui_context.h"

#include "engine/core/frame_time.h"
#include "engine/core/log.h"
#include "engine/core/player_context.h"
#include "engine/debug_gui/recording_debug_gui.h"
#include "engine/device/device_info.h"
#include "engine/device/device_services.h"
#include "engine/lang/errors.h"

namespace Engine {

DebugGuiContext::DebugGuiContext(PlayerContext& context) : context_(context) { set_backend(nullptr); }

DebugGuiContext::~DebugGuiContext() = default;

void DebugGuiContext::set_backend(std::unique_ptr<DebugGuiBackend> backend) {
    // The backend in use may be deep in a call (a window's content) during the pass.
    if (inPass_) throw InvalidOperationException("The debug GUI's backend cannot change during the GUI pass");
    if (backend) {
        // Cleared because the recorder it may point to is destroyed by the assignment below.
        recording_ = nullptr;
        backend_ = std::move(backend);
        return;
    }
    auto recording = std::make_unique<RecordingDebugGui>();
    // Taken before the move; the object itself stays put, so the pointer holds.
    recording_ = recording.get();
    backend_ = std::move(recording);
}

void DebugGuiContext::BeginPass() {
    if (!enabled_) return;
    color_ = Color(1.0f, 1.0f, 1.0f, 1.0f);
    scale_ = Vector2(1.0f, 1.0f);
    pivot_ = Vector2();
    const DeviceInfo& info = context_.device().info();
    DebugGuiFrame frame;
    frame.screenWidth = info.screenWidth;
    frame.screenHeight = info.screenHeight;
    frame.input = &context_.input();
    // Unscaled time, so the game's time scale does not affect the GUI.
    frame.deltaTime = static_cast<float>(context_.time().unscaledDeltaTime());
    backend_->BeginPass(frame);
    backend_->set_color(color_);
    backend_->set_scale(scale_);
    inPass_ = true;
}

void DebugGuiContext::EndPass() {
    // Tests inPass_ and not enabled_, so a pass already begun is still closed if the GUI is
    // switched off during it.
    if (!inPass_) return;
    inPass_ = false;
    backend_->EndPass();
}

bool DebugGuiContext::Admit() {
    if (!enabled_) return false;
    if (inPass_) return true;
    const int32_t frame = context_.time().frameCount();
    if (frame != warnedFrame_) {
        warnedFrame_ = frame;
        Log::Warning("DebugGui: called outside the GUI pass; the call does nothing");
    }
    return false;
}

void DebugGuiContext::set_color(const Color& value) {
    color_ = value;
    backend_->set_color(value);
}

void DebugGuiContext::SetScale(const Vector2& scale, const Vector2& pivot) {
    scale_ = scale;
    pivot_ = pivot;
    backend_->set_scale(scale);
}

Rect DebugGuiContext::ToScreen(const Rect& rect) const {
    // With pivot x 100 and scale 2, x = 110 maps to 120 and a width of 30 to 60.
    return {pivot_.x + (rect.x - pivot_.x) * scale_.x, pivot_.y + (rect.y - pivot_.y) * scale_.y, rect.width * scale_.x,
            rect.height * scale_.y};
}

Rect DebugGuiContext::FromScreen(const Rect& rect) const {
    return {pivot_.x + (rect.x - pivot_.x) / scale_.x, pivot_.y + (rect.y - pivot_.y) / scale_.y, rect.width / scale_.x,
            rect.height / scale_.y};
}

}  // namespace Engine
