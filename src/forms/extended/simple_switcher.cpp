#include "forms/extended/simple_switcher.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Extended {

void SimpleSwitcher::set_currentState(bool value) {
    if (_currentState == value) return;
    _currentState = value;
    const Engine::Ref<SimpleSwitcher> self(this);
    OnDataChanged();
    if (self) stateChanged.Invoke();
}

void SimpleSwitcher::ResetState() {
    _currentState.reset();
    OnDataChanged();
}

void SimpleSwitcher::DescribeType(Engine::Reflect::Module& module) {
    using T = SimpleSwitcher;
    Engine::ComponentClass<T>(module, "Corvel.Extended.SimpleSwitcher")
        .Base<Binding::DataSource>()
        .Event("stateChanged", &T::stateChanged)
        .Field("defaultState", &T::defaultState)
        .Property("currentState", &T::currentState, &T::set_currentState)
        .Property("hasState", &T::hasState)
        .Method("Switch", &T::Switch)
        .Method("Activate", &T::Activate)
        .Method("Deactivate", &T::Deactivate)
        .Method("ResetState", &T::ResetState);
}

}  // namespace Corvel::Extended
