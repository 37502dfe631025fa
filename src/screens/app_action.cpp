#include "screens/app_action.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/member_flags.h"

namespace Corvel::Brolt {

bool AppAction::StartAction() {
    if (!CanStartAction()) return false;
    OnStartAction();
    return true;
}

void AppAction::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppAction>(module, "Corvel.Brolt.AppAction")
        .Base<Engine::Behaviour>()
        .Interface<IDebuggable>()
        .Field("_debugSettings", &AppAction::_debugSettings, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Property("executing", &AppAction::executing);
}

}  // namespace Corvel::Brolt
