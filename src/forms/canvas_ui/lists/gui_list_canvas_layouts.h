#pragma once

#include <span>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "forms/lists/gui_list.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms::CanvasUI::Lists {

// Leaves placement to the canvas layout group on the list's node: the elements move to
// the end of the node's children, in list order, and the layout is marked for rebuild.
class GUIListUILayoutGroup : public Forms::Lists::GUIList {
public:
    using GUIList::UpdateElementsPosition;
    static void DescribeType(Engine::Reflect::Module& module);

    void UpdateElementsPosition(std::span<Engine::Transform* const> transforms) override;
};

// Puts element i into slot i (stretched over it with `_stretch`); an element beyond the
// last slot is deactivated, with an error.
class GUIListUISlots : public Forms::Lists::GUIList {
public:
    bool _stretch = false;
    std::vector<Engine::Ref<Engine::Transform>> _slots;

    using GUIList::UpdateElementsPosition;
    static void DescribeType(Engine::Reflect::Module& module);

    void UpdateElementsPosition(std::span<Engine::Transform* const> transforms) override;
};

}  // namespace Corvel::Forms::CanvasUI::Lists
