#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/math/vector2.h"
#include "forms/reference/gui_form_reference_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms::CanvasUI::Reference {

// Fits each nested form instance into its host by setting the chosen axes of the
// instance's rectangle (anchors, position, size and pivot) to this component's values.
class FormReferenceAnchor : public Engine::Behaviour, public FormReference::IFormReferenceInitializer {
public:
    // Bit 1 the horizontal axis, bit 2 the vertical one.
    enum class Mode : int32_t { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

    // A rectangle's five placement values.
    struct RectTransformAnchors {
        Engine::Vector2 anchorMin;
        Engine::Vector2 anchorMax;
        Engine::Vector2 anchoredPosition;
        Engine::Vector2 sizeDelta;
        Engine::Vector2 pivot;

        RectTransformAnchors() = default;
        explicit RectTransformAnchors(const Engine::RectTransform& rect);
        // Writes the five values, in that order.
        void ApplyTo(Engine::RectTransform& rect) const;
    };

    Mode _mode = Mode::Both;
    Engine::Vector2 _anchorMin{0.0f, 0.0f};
    Engine::Vector2 _anchorMax{1.0f, 1.0f};
    Engine::Vector2 _pivot{0.5f, 0.5f};
    Engine::Vector2 _anchoredPosition{0.0f, 0.0f};
    Engine::Vector2 _sizeDelta{0.0f, 0.0f};

    // On the instance's rectangle transform; nothing for a plain transform.
    void InitForm(Engine::SceneNode& instance) override;
    void Handle(Engine::RectTransform& rect) const;
    // Copies the x parts (axis 0) or the y parts (axis 1) of this component's five values;
    // ArgumentOutOfRangeException for any other axis.
    void Handle(RectTransformAnchors& anchors, int32_t axis) const;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Stretches each nested form instance over its host on the chosen axes.
class FormReferenceStretch : public Engine::Behaviour, public FormReference::IFormReferenceInitializer {
public:
    bool x = true;
    bool y = true;

    void InitForm(Engine::SceneNode& instance) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Forms::CanvasUI::Reference
