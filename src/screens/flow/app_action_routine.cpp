/*
 * Runs a subclass's body as a routine and keeps _executing in line with it. The flag is set and
 * cleared inside the wrapping routine, so whoever stops that routine must clear the flag as well.
 */
#include "screens/flow/app_action_routine.h"

#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/yield.h"
#include "engine/reflect/member_flags.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt::Actions {

void AppActionRoutine::OnStartAction() {
    // A stopped body never reaches the line that clears the flag, hence the reset on the next
    // line.
    StopAllRoutines();
    _executing = false;
    if (!sceneNode().activeInHierarchy()) {
        LogStep(Engine::LogType::Warning, "Action {0}/{1} is not active in the hierarchy");
        return;
    }
    StartRoutine(C_RunAction());
}

Engine::Routine AppActionRoutine::C_RunAction() {
    _executing = true;
    co_yield C_Action();
    LogStep(Engine::LogType::Log, "End action {0}/{1}");
    _executing = false;
}

void AppActionRoutine::OnDisable() {
    // An idle step has nothing to stop and logs no "Stop action".
    if (!_executing) return;
    StopAllRoutines();
    _executing = false;
    LogStep(Engine::LogType::Log, "Stop action {0}/{1}");
}

void AppActionRoutine::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionRoutine>(module, "Corvel.Brolt.Actions.AppActionRoutine")
        .Base<AppAction>()
        .Field("_executing", &AppActionRoutine::_executing, Engine::Reflect::Private);
}

}  // namespace Corvel::Brolt::Actions
