#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine {

class Canvas;
class RectTransform;

// The base of the canvas UI's behaviours. It keeps the canvas above its node (the nearest
// enabled one, itself included) and tells a subclass when that changes: a canvas above
// was enabled, disabled or added, or the node moved under another canvas.
//
// A subclass that overrides OnEnable, OnDisable or OnTransformParentChanged calls the
// base's first.
class CanvasBehaviour : public Behaviour {
public:
    // Enabled and on a node active in the hierarchy.
    bool IsActive() const;
    // The canvas above the node as last seen (null when none).
    Canvas* canvas() const { return canvas_.get(); }
    // The node's RectTransform; InvalidOperationException on a plain node.
    RectTransform& rectTransform() const;

protected:
    // What the frame's walk looks for, told apart without a cast per component.
    enum class Kind : uint8_t { Other, Graphic, Group, Mask };

    CanvasBehaviour() = default;
    explicit CanvasBehaviour(Kind kind) : kind_(kind) {}

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    // The canvas above this node changed (see the class comment).
    virtual void OnCanvasHierarchyChanged() {}

private:
    friend class Canvas;
    friend class CanvasWorld;
    // Looks the canvas above up again; sends OnCanvasHierarchyChanged when it differs.
    void RefreshCanvas();

    Ref<Canvas> canvas_;
    Kind kind_ = Kind::Other;
};

}  // namespace Engine
