#pragma once

#include <string>
#include <string_view>

#include "core/debug_settings.h"
#include "core/i_debuggable.h"
#include "engine/core/behaviour.h"
#include "engine/core/log_entry.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"

namespace Corvel::Brolt {

class AppActionInfo;
class AppActionRoot;

// A step of the application flow. The contract every step keeps:
//   StartAction   the checked start: CheckStart(true), then ForseStart when it passed;
//   CheckStart    refuses a step whose own node is switched off, a running step that cannot
//                 restart, and one whose canStart is false (actionPreStart is raised before
//                 canStart is read);
//   ForseStart    "Start action", actionStart, then the step's own work (OnStartAction);
//   executing     true while the step runs; a step whose executing stays false, as in this
//                 base, has finished by the time its start returns.
// The step's messages go through its gate (`debug`): the flows' manager sets itself for every
// step it clones; until a gate is set nothing of the contract is logged. The step's own
// switches (`_debugSettings`) answer for the step as a logging service while it has no gate.
class AppAction : public Engine::Behaviour, public IDebuggable {
public:
    Engine::Event<> actionPreStart;
    Engine::Event<> actionStart;

    virtual bool executing() const { return false; }
    virtual bool canRestart() const { return false; }
    virtual bool canStart() const { return true; }
    // Called once, by the first initialisation that finds a root.
    virtual void Init() {}

    // False when the check refused the start.
    bool StartAction();
    bool CheckStart(bool log);
    void ForseStart();
    // The gate may be a component; once it is destroyed the step has no gate.
    void SetDebug(IDebuggable* debug);
    // Only the first call does the work; a step without root reports "No root" once, the
    // first time it has a gate.
    void CheckInitialization();

    IDebuggable* debug() const;
    const Engine::Ref<AppActionRoot>& root() const { return _root; }
    const std::string& path() const { return _path; }
    Engine::Ref<AppActionInfo> info() const;

    DebugSettings _debugSettings = DebugSettings::CreateDefault();
    // The gate's switches when the step has one, else its own.
    DebugSettings debugSettings() const override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // Created: the initialisation runs (the gate is usually unset yet).
    void Awake() override { CheckInitialization(); }
    // The step's own start work.
    virtual void OnStartAction() = 0;

    // A contract message through the gate: {0} the flow item's name, {1} the step's path.
    void LogStep(Engine::LogType type, std::string_view format) const;

    bool _initialized = false;

private:
    IDebuggable* _debug = nullptr;
    // Set when the gate is an engine object: its liveness.
    Engine::Ref<Engine::Object> _debugObject;
    bool _debugIsObject = false;
    Engine::Ref<AppActionRoot> _root;
    std::string _path;
    bool _noRootReported = false;
};

}  // namespace Corvel::Brolt
