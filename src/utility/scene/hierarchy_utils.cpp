/*
 * Notifies handlers in two passes: the pointers found by the search become handles before the
 * first callback, because a callback may destroy a handler later in the list.
 */
#include "utility/scene/hierarchy_utils.h"

#include "core/pooling/list_pool_utils.h"
#include "engine/core/ref.h"
#include "utility/scene/hierarchy_change_handler.h"

namespace Corvel::Utils {

void HierarchyUtils::SendHierarchyChange(Engine::SceneNode& go) {
    auto found = Pooling::ListPoolUtils::Get<IHierarchyChangeHandler*>();
    go.GetComponentsInChildren<IHierarchyChangeHandler>(true, *found);
    auto held = Pooling::ListPoolUtils::Get<Engine::Ref<IHierarchyChangeHandler>>();
    held->assign(found->begin(), found->end());
    // The raw list is finished with here, before any callback runs.
    found.Dispose();
    for (const auto& handler : *held) {
        if (IHierarchyChangeHandler* live = handler.get()) {
            live->OnHierarchyChanged();
        }
    }
}

}  // namespace Corvel::Utils
