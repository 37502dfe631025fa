#pragma once

#include <span>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "forms/gui_form_info.h"

namespace Corvel::Pooling {
class SceneNodePoolManager;
namespace Private {
class SceneNodePool;
}
}  // namespace Corvel::Pooling

namespace Corvel::Forms::Lists {

class GUIListItemForm;

// Turns a form info's template into pooled list item forms: one prototype per form info
// and pool manager, made fit for lists, kept in a pool under the list.
class GUIListUtils {
public:
    GUIListUtils() = delete;

    struct PrototypeSettings {
        Engine::Ref<IGUIFormInfo> formInfo;
        std::string argName;
    };

    // A clone of the form info's template whose form component is a GUIListItemForm, named
    // "<info>@ListItem", with a ListItemArgs for the argument name and a DBResource naming
    // the form info (added when the template has none, so its pool is found again). None
    // when the form info has no template.
    static Engine::Ref<Engine::SceneNode> CreateListItemPrototype(const PrototypeSettings& settings);
    // The first pool of the manager, in its order, whose prototype is a list item of the info.
    static Pooling::Private::SceneNodePool* FindPoolForDynamicListItem(Pooling::SceneNodePoolManager& poolManager,
                                                                       const IGUIFormInfo* formInfo);
    static bool IsPoolForDynamicListItem(const Pooling::Private::SceneNodePool& pool, const IGUIFormInfo* formInfo);
    // The node carries a DBResource whose item is that very form info.
    static bool IsDynamicListItem(const Engine::SceneNode& node, const IGUIFormInfo* formInfo);
    // The pool found, else a new inactive one under the pool root holding a new prototype.
    // None when no prototype can be made.
    static Pooling::Private::SceneNodePool* GetOrCreatePoolForDynamicListItem(
        Pooling::SceneNodePoolManager& poolManager, const PrototypeSettings& settings);
    // The first free form of that form info, unchanged; else an active instance popped
    // from the info's pool under the pool root.
    static Engine::Ref<GUIListItemForm> GetDynamicListItem(Pooling::SceneNodePoolManager& poolManager,
                                                           std::span<const Engine::Ref<GUIListItemForm>> freeForms,
                                                           const PrototypeSettings& settings);
};

}  // namespace Corvel::Forms::Lists
