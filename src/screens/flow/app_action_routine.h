#pragma once

#include "engine/core/routine.h"
#include "screens/app_action.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt::Actions {

// The base of the steps that run over several frames. A start stops every routine of the
// step's component and runs the body (C_Action) on it: `executing` is set before the body's
// first part runs, so it reads true when StartAction returns unless the body ended at once,
// and is cleared with "End action" when the body ends.
//
// A component that cannot run routines (its node off through a parent) runs no body: the
// step warns "Action {0}/{1} is not active in the hierarchy" and stays idle. A body stopped
// from outside (the node switched off, the component disabled or destroyed) leaves the
// step idle with "Stop action {0}/{1}", so its composite goes on and it can start again.
class AppActionRoutine : public AppAction {
public:
    bool _executing = false;

    bool executing() const override { return _executing; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // The step's body.
    virtual Engine::Routine C_Action() = 0;

    void OnStartAction() override;
    // Subclasses that override it call it.
    void OnDisable() override;

private:
    Engine::Routine C_RunAction();
};

}  // namespace Corvel::Brolt::Actions
