/*
 * Turns press messages into a flag that bindings can read, and a click into the selection of a
 * text input.
 */
#include "widgets/buttons/gui_hold_button.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Widgets {

void GUIHoldButton::OnPress(bool isPressed) {
    _pressed = isPressed;
    // The flag is set before this call, so a receiver that reads `pressed` in response gets the
    // new state.
    OnDataChanged();
}

// OnDisable ends here as well, so a button disabled while held does not stay pressed for its
// receivers.
void GUIHoldButton::ForceClear() {
    _pressed = false;
    OnDataChanged();
}

void WidgetButtonSelectInput::OnClick() {
    // With the input unset or destroyed, the click does nothing.
    if (Engine::WidgetInput* live = input.get()) live->set_isSelected(true);
}

void GUIHoldButton::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIHoldButton;
    Engine::ComponentClass<T>(module, "Corvel.Widgets.GUIHoldButton")
        .Base<Corvel::Binding::DataSource>()
        .Field("_pressed", &T::_pressed, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Property("pressed", &T::pressed)
        .Method("OnPress", &T::OnPress)
        .Method("ForceClear", &T::ForceClear);
}

void WidgetButtonSelectInput::DescribeType(Engine::Reflect::Module& module) {
    using T = WidgetButtonSelectInput;
    Engine::ComponentClass<T>(module, "Corvel.Widgets.WidgetButtonSelectInput")
        .Base<Engine::Behaviour>()
        .Field("input", &T::input)
        .Method("OnClick", &T::OnClick);
}

}  // namespace Corvel::Widgets
