/*
 * Works out the effective alpha and switches of a node on each call by walking from it up to the
 * root, with nothing cached, so a changed group or parent counts at the next query.
 */
#include "engine/canvas/canvas_group.h"

#include <algorithm>

#include "engine/core/scene_node.h"

namespace Engine {

namespace {

// Visits the node's own groups first, then each ancestor's; disabled groups are left out.
template <typename F>
void ForEachGroup(const SceneNode& node, F&& f) {
    for (const SceneNode* n = &node; n != nullptr; n = n->parentNode()) {
        for (int32_t i = 0; i < n->componentCount(); ++i) {
            if (auto* g = dynamic_cast<const CanvasGroup*>(&n->GetComponentAtIndex(i)); g != nullptr && g->enabled()) {
                f(*g);
            }
        }
    }
}

}  // namespace

void CanvasGroup::set_alpha(float value) { alpha_ = std::clamp(value, 0.0f, 1.0f); }

// Groups of 0.5 and 0.4 on the way up give 0.2.
float CanvasGroup::GroupAlpha(const SceneNode& node) {
    float alpha = 1.0f;
    ForEachGroup(node, [&](const CanvasGroup& g) { alpha *= g.alpha_; });
    return alpha;
}

bool CanvasGroup::GroupsInteractable(const SceneNode& node) {
    bool result = true;
    ForEachGroup(node, [&](const CanvasGroup& g) { result = result && g.interactable_; });
    return result;
}

bool CanvasGroup::GroupsBlockRaycasts(const SceneNode& node) {
    bool result = true;
    ForEachGroup(node, [&](const CanvasGroup& g) { result = result && g.blocksRaycasts_; });
    return result;
}

}  // namespace Engine
