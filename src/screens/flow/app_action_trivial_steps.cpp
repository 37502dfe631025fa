/*
 * Holds small ready-made steps: a timed wait, a step that adds nothing to its registered base, and
 * one that clears the settings on request of the server profile. The wait keeps its routine handle
 * and a flag, which a restart or a disable must reset together.
 */
#include "screens/flow/app_action_trivial_steps.h"

#include "app/app.h"
#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/yield.h"
#include "engine/reflect/member_flags.h"
#include "engine/reflect/module.h"
#include "server/server_profile.h"

namespace Corvel::Brolt {

void AppActionDelay::OnStartAction() {
    // An earlier wait left running would clear the flag while the new one is still going.
    StopRoutine(_wait);
    _executed = false;
    // A node off in the hierarchy cannot run the wait: the step stays idle.
    if (!sceneNode().activeInHierarchy()) {
        LogStep(Engine::LogType::Warning, "Action {0}/{1} is not active in the hierarchy");
        return;
    }
    _wait = StartRoutine(C_Wait());
}

Engine::Routine AppActionDelay::C_Wait() {
    _executed = true;
    // A delay of 0.5 waits half a second; zero or a negative value still waits for the end of the
    // frame.
    if (delay > 0.0f) {
        co_yield Engine::WaitForSeconds(delay);
    } else {
        co_yield Engine::WaitForEndOfFrame();
    }
    _executed = false;
}

void AppActionDelay::OnDisable() {
    StopRoutine(_wait);
    _executed = false;
}

void AppActionDelay::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionDelay>(module, "Corvel.Brolt.AppActionDelay")
        .Base<AppAction>()
        .Field("delay", &AppActionDelay::delay)
        .Field("_executed", &AppActionDelay::_executed, Engine::Reflect::Private);
}

void EmptyAction::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<EmptyAction>(module, "Corvel.Brolt.EmptyAction").Base<AppAction>();
}

void AppActionClearPrefs::OnStartAction() {
    const ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
    // Without a profile, or with its flag off, the step finishes and leaves the settings alone.
    if (profile == nullptr || !profile->needClearPrefs) return;
    if (App* app = App::instance()) app->ClearSettings();
}

void AppActionClearPrefs::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionClearPrefs>(module, "Corvel.Brolt.AppActionClearPrefs").Base<AppAction>();
}

}  // namespace Corvel::Brolt
