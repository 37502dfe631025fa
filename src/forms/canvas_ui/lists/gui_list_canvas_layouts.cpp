/*
 * Two ways to place the elements of a list: reorder them as children and let the canvas layout
 * position them, or put each one into the slot with its index. Both depend on the span being in
 * list order.
 */
#include "forms/canvas_ui/lists/gui_list_canvas_layouts.h"

#include "engine/canvas/canvas_layout.h"
#include "engine/core/log.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/lang/format.h"
#include "utility/scene/rect_transform_utils.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Forms::CanvasUI::Lists {

void GUIListUILayoutGroup::UpdateElementsPosition(std::span<Engine::Transform* const> transforms) {
    const int32_t count = transform().childCount();
    // With 5 children, 2 of them elements, the first is sent to index 5 and the second to 6. Both
    // are clamped to the last place, so they end up in order behind the other 3.
    for (size_t i = 0; i < transforms.size(); ++i) {
        // Clamped by the engine: each element in turn goes last.
        transforms[i]->SetSiblingIndex(count + static_cast<int32_t>(i));
    }
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(&transform())) Engine::CanvasLayout::MarkForRebuild(*rect);
}

void GUIListUISlots::UpdateElementsPosition(std::span<Engine::Transform* const> transforms) {
    for (size_t i = 0; i < transforms.size(); ++i) {
        Engine::Transform& element = *transforms[i];
        // With 3 slots and 5 elements, elements 3 and 4 are each logged and switched off. Nothing
        // in this method switches them on again.
        if (i >= _slots.size()) {
            Engine::Log::Error(Engine::Format("Not enough slots to show all items: {0}", element.name()),
                               Engine::Ref<Engine::Object>(this));
            element.sceneNode().SetActive(false);
            continue;
        }
        Engine::Transform* slot = _slots[i].get();
        // A slot that is unset or destroyed leaves its element untouched and active, and later
        // elements keep their own slot numbers.
        if (slot == nullptr) continue;
        Corvel::Utils::TransformUtils::ResetPRS(element, slot);
        if (_stretch) {
            if (auto* rect = dynamic_cast<Engine::RectTransform*>(&element)) {
                Corvel::Utils::RectTransformUtils::Stretch(*rect, true, true);
            }
        }
    }
}

}  // namespace Corvel::Forms::CanvasUI::Lists
