#pragma once

#include "engine/canvas/canvas_behaviour.h"
#include "engine/canvas/canvas_pointer_event.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "engine/math/color.h"

namespace Engine {

class CanvasGraphic;

struct CanvasColorBlock {
    Color normal = Color::white;
    Color highlighted{0.95f, 0.95f, 0.95f, 1.0f};
    Color pressed{0.8f, 0.8f, 0.8f, 1.0f};
    Color disabled{0.8f, 0.8f, 0.8f, 0.5f};
    float fadeDuration = 0.1f;  // seconds of unscaled time
};

// A button: a click (down and up on it without a drag between) raises onClick while it is
// interactable and every group above allows interaction. Its state's colour goes to the
// target graphic's tint through CrossFadeColor, never to the graphic's own colour.
class CanvasButton final : public CanvasBehaviour,
                           public ICanvasPointerEnterHandler,
                           public ICanvasPointerExitHandler,
                           public ICanvasPointerDownHandler,
                           public ICanvasPointerUpHandler,
                           public ICanvasPointerClickHandler {
public:
    Event<> onClick;

    bool interactable() const { return interactable_; }
    void set_interactable(bool value);
    CanvasGraphic* targetGraphic() const { return targetGraphic_.get(); }
    void set_targetGraphic(CanvasGraphic* value);
    const CanvasColorBlock& colors() const { return colors_; }
    void set_colors(const CanvasColorBlock& value);
    // Interactable here and in every group above.
    bool IsInteractable() const;

    void OnPointerEnter(CanvasPointerEvent& event) override;
    void OnPointerExit(CanvasPointerEvent& event) override;
    void OnPointerDown(CanvasPointerEvent& event) override;
    void OnPointerUp(CanvasPointerEvent& event) override;
    void OnPointerClick(CanvasPointerEvent& event) override;

    static void DescribeType(Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    bool RequiresRectTransform() const override { return true; }

private:
    void Apply(bool instant);

    bool interactable_ = true;
    Ref<CanvasGraphic> targetGraphic_;
    CanvasColorBlock colors_;
    bool hovered_ = false;
    bool pressed_ = false;
};

}  // namespace Engine
