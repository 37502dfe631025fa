/*
 * Clones each flow item's template and keeps a table from item to the clone's root step. Awake
 * registers the manager in the static `_instance` and then fills the table; OnDestroy takes the
 * registration back. FindAction goes by that static handle, while GetAction and StartAction work
 * on the manager at hand. A lookup that finds nothing gives an empty handle, so callers test the
 * result.
 */
#include "screens/flow/app_actions_manager.h"

#include <algorithm>
#include <vector>

#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/member_flags.h"
#include "engine/reflect/module.h"
#include "screens/app_action.h"

namespace Corvel::Brolt {

Engine::Ref<AppActionRoot> AppActionsManager::GetAction(const AppActionInfo* info) const {
    if (info == nullptr) return {};
    Engine::Ref<AppActionRoot> root;
    // The keys are non-const handles, so the const is cast away only to build one.
    _actions.TryGetValue(Engine::Ref<AppActionInfo>(const_cast<AppActionInfo*>(info)), root);
    return root;
}

void AppActionsManager::StartAction(const AppActionInfo* info, bool silent) {
    if (const Engine::Ref<AppActionRoot> root = GetAction(info)) root->StartAction(silent);
}

Engine::Ref<AppActionRoot> AppActionsManager::FindAction(const AppActionInfo* info) {
    const AppActionsManager* manager = _instance.get();
    return manager != nullptr ? manager->GetAction(info) : Engine::Ref<AppActionRoot>();
}

void AppActionsManager::Awake() {
    // The first live manager keeps the place; a second still builds its own flows, but FindAction
    // does not reach them. Registering before the cloning lets a step created there find the
    // manager, though only with the roots entered so far.
    if (!_instance) _instance = Engine::Ref<AppActionsManager>(this);
    CreateActions();
}

void AppActionsManager::OnDestroy() {
    if (_instance.get() == this) _instance = {};
}

void AppActionsManager::CreateActions() {
    std::vector<Engine::Ref<AppActionInfo>> items = DB::DBList::GetItems<AppActionInfo>();
    // Stable, so that every run builds the flows in the same order.
    std::stable_sort(items.begin(), items.end(),
                     [](const Engine::Ref<AppActionInfo>& a, const Engine::Ref<AppActionInfo>& b) {
                         return a->priority < b->priority;
                     });
    const Engine::Ref<AppActionsManager> self(this);
    std::vector<AppAction*> steps;
    for (const Engine::Ref<AppActionInfo>& item : items) {
        if (!item) continue;
        const Engine::Ref<Engine::SceneNode> clone = DB::DBUtils::InstantiateTemplate(item.get(), &transform());
        // Cloning can run code that destroys this manager, and `_actions` must not be touched
        // after that.
        if (!self) return;
        if (!clone) continue;
        clone->GetComponentsInChildren<AppAction>(true, steps);
        // Handles: a step's initialisation may destroy another.
        std::vector<Engine::Ref<AppAction>> handles(steps.begin(), steps.end());
        for (const Engine::Ref<AppAction>& step : handles) {
            if (AppAction* live = step.get()) live->SetDebug(this);
        }
        if (!self || !clone) return;
        // A clone without a root step on its top node gets no entry, so GetAction gives none for
        // its item.
        if (AppActionRoot* root = clone->GetComponent<AppActionRoot>()) {
            _actions.Set(item, Engine::Ref<AppActionRoot>(root));
        }
    }
}

void AppActionsManager::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionsManager>(module, "Corvel.Brolt.AppActionsManager")
        .Base<Engine::Behaviour>()
        .Interface<IDebuggable>()
        .Field("_debugSettings", &AppActionsManager::_debugSettings,
               Engine::Reflect::Private | Engine::Reflect::Stored);
}

}  // namespace Corvel::Brolt
