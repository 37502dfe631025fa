#pragma once

#include <optional>

#include "binding/data_source.h"
#include "engine/lang/event.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Extended {

// A two-state switch for screens: without a value of its own it reads as its default.
class SimpleSwitcher : public Binding::DataSource {
public:
    // Raised after the state was written with a new value.
    Engine::Event<> stateChanged;
    // Set from scene data.
    bool defaultState = false;

    bool currentState() const { return _currentState.value_or(defaultState); }
    // Nothing when it holds that value already; otherwise stores it, notifies the
    // receivers and raises stateChanged.
    void set_currentState(bool value);
    bool hasState() const { return _currentState.has_value(); }
    void Switch() { set_currentState(!currentState()); }
    void Activate() { set_currentState(true); }
    void Deactivate() { set_currentState(false); }
    // Back to the default, with the receivers told but without stateChanged.
    void ResetState();

    static void DescribeType(Engine::Reflect::Module& module);

private:
    std::optional<bool> _currentState;
};

}  // namespace Corvel::Extended
