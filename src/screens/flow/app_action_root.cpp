/*
 * Ties a flow's item to the step on its root node and forwards starts and queries to that step.
 * Both references are taken on waking; without a step the queries and StartAction answer false.
 */
#include "screens/flow/app_action_root.h"

#include "app/db/db_resources.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"
#include "screens/app_action.h"
#include "screens/flow/app_action_info.h"

namespace Corvel::Brolt {

bool AppActionRoot::executing() const {
    const AppAction* action = _action.get();
    return action != nullptr && action->executing();
}

// Asks the step's own condition alone: actionPreStart is not raised, and a switched-off node or a
// running step is not considered.
bool AppActionRoot::canStart() const {
    const AppAction* action = _action.get();
    return action != nullptr && action->canStart();
}

bool AppActionRoot::StartAction(bool silent) {
    AppAction* action = _action.get();
    if (action == nullptr) return false;
    // CheckStart runs handlers that may destroy the step, so it is tested again before the raw
    // pointer is used.
    const Engine::Ref<AppAction> step(action);
    if (!action->CheckStart(!silent) || !step) return false;
    action->ForseStart();
    return true;
}

void AppActionRoot::Awake() {
    info = DB::DBUtils::GetDBItem<AppActionInfo>(this);
    _action = Engine::Ref<AppAction>(sceneNode().GetComponent<AppAction>());
}

void AppActionRoot::Start() {
    const AppActionInfo* item = info.get();
    // A root without an item is switched off just like a disabled one.
    sceneNode().SetActive(item != nullptr && item->enabled);
}

void AppActionRoot::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionRoot>(module, "Corvel.Brolt.AppActionRoot")
        .Base<Engine::Behaviour>()
        .Property("executing", &AppActionRoot::executing)
        .Property("canStart", &AppActionRoot::canStart)
        .Method("StartAction", &AppActionRoot::StartAction)
        .Method("SimpleStart", &AppActionRoot::SimpleStart);
}

}  // namespace Corvel::Brolt
