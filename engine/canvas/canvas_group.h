#pragma once

#include "engine/canvas/canvas_behaviour.h"

namespace Engine {

class SceneNode;

// Fades and locks the subtree of its node. The effective values combine through every
// enabled group on the node and above it: alphas multiply, the two switches combine with
// "and". Changing them costs no mesh rebuild: the alpha is applied as the frame's lists
// are filled.
class CanvasGroup final : public CanvasBehaviour {
public:
    CanvasGroup() : CanvasBehaviour(Kind::Group) {}

    float alpha() const { return alpha_; }
    void set_alpha(float value);
    bool interactable() const { return interactable_; }
    void set_interactable(bool value) { interactable_ = value; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void set_blocksRaycasts(bool value) { blocksRaycasts_ = value; }

    // The effective values at `node` (1 and true when no group is above it).
    static float GroupAlpha(const SceneNode& node);
    static bool GroupsInteractable(const SceneNode& node);
    static bool GroupsBlockRaycasts(const SceneNode& node);

    static void DescribeType(Reflect::Module& module);

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace Engine
