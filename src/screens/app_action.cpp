#include "screens/app_action.h"

#include "engine/core/component_factory.h"

namespace Corvel::Brolt {

bool AppAction::StartAction() {
    if (!CanStartAction()) return false;
    OnStartAction();
    return true;
}

void AppAction::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppAction>(module, "Corvel.Brolt.AppAction")
        .Base<Engine::Behaviour>()
        .Property("executing", &AppAction::executing);
}

}  // namespace Corvel::Brolt
