#pragma once

#include <cstdint>
#include <memory>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"

namespace Engine {

class DebugGuiBackend;
class PlayerContext;
class RecordingDebugGui;

// One player's debug GUI: whether it is switched on, the backend that draws or records it,
// and the state of the pass (the tint and the scale, both reset as each pass begins). Off
// by default; nothing of it runs, draws or allocates while off.
class DebugGuiContext {
public:
    explicit DebugGuiContext(PlayerContext& context);
    ~DebugGuiContext();
    DebugGuiContext(const DebugGuiContext&) = delete;
    DebugGuiContext& operator=(const DebugGuiContext&) = delete;

    bool enabled() const { return enabled_; }
    void set_enabled(bool value) { enabled_ = value; }

    // The backend; a RecordingDebugGui until another is set (null sets it back).
    // InvalidOperationException during the GUI pass.
    DebugGuiBackend& backend() { return *backend_; }
    void set_backend(std::unique_ptr<DebugGuiBackend> backend);
    // The recording backend while it is the one in use, else null.
    RecordingDebugGui* recording() { return recording_; }

    // The GUI pass: the frame loop calls them around OnGUI.
    void BeginPass();
    void EndPass();
    bool inPass() const { return inPass_; }

    // Whether a call may go on to the backend: on, and inside the pass. A call outside the
    // pass warns, once per frame.
    bool Admit();

    const Color& color() const { return color_; }
    void set_color(const Color& value);
    void SetScale(const Vector2& scale, const Vector2& pivot);
    const Vector2& scale() const { return scale_; }
    // Rectangles between the caller's space and the screen's, about the pivot (FromScreen
    // needs a scale without a zero).
    Rect ToScreen(const Rect& rect) const;
    Rect FromScreen(const Rect& rect) const;

private:
    PlayerContext& context_;
    std::unique_ptr<DebugGuiBackend> backend_;
    RecordingDebugGui* recording_ = nullptr;
    Color color_ = Color(1.0f, 1.0f, 1.0f, 1.0f);
    Vector2 scale_ = Vector2(1.0f, 1.0f);
    Vector2 pivot_;
    int32_t warnedFrame_ = -1;
    bool enabled_ = false;
    bool inPass_ = false;
};

}  // namespace Engine
