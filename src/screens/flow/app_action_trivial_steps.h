#pragma once

#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "screens/app_action.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Running for `delay` seconds of scaled game time, or until the end of the frame for 0 or
// less; a paused game (time scale 0) holds it.
class AppActionDelay : public AppAction {
public:
    float delay = 0.0f;
    bool _executed = false;

    bool executing() const override { return _executed; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnStartAction() override;
    // Switched off or destroyed mid-wait: idle, so the composite above goes on.
    void OnDisable() override;

private:
    Engine::Routine C_Wait();
    Engine::RoutineHandle _wait;
};

// A placeholder node in a flow: finished at once.
class EmptyAction : public AppAction {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnStartAction() override {}
};

// Wipes the local settings and stores when the last login's result asked for it.
class AppActionClearPrefs : public AppAction {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnStartAction() override;
};

}  // namespace Corvel::Brolt
