#pragma once

#include "core/debug_settings.h"
#include "core/i_debuggable.h"
#include "engine/core/behaviour.h"

namespace Corvel::Brolt {

// A step of the application flow. StartAction is the checked start: when the step's check
// passes, its own work (OnStartAction) runs. A step whose `executing` stays false, as in
// this base, counts as finished at once. Each step has its own log gate (off by default).
class AppAction : public Engine::Behaviour, public IDebuggable {
public:
    virtual bool executing() const { return false; }
    // False when the check refused the start.
    bool StartAction();

    DebugSettings _debugSettings = DebugSettings::CreateDefault();
    DebugSettings debugSettings() const override { return _debugSettings; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    virtual bool CanStartAction() const { return true; }
    virtual void OnStartAction() {}
};

}  // namespace Corvel::Brolt
