#pragma once

#include "binding/data_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/widgets/widget_input.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Widgets {

// Exposes whether the button on its node is held down, for bindings to read as `pressed`.
class GUIHoldButton : public Corvel::Binding::DataSource {
public:
    bool _pressed = false;

    bool pressed() const { return _pressed; }
    // The press message: the flag, then the receivers hear of it.
    void OnPress(bool isPressed);
    // Not pressed, then the receivers hear of it.
    void ForceClear();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnDisable() override { ForceClear(); }
};

// Gives its text input the keyboard focus at a click.
class WidgetButtonSelectInput : public Engine::Behaviour {
public:
    // Set from scene data.
    Engine::Ref<Engine::WidgetInput> input;

    void OnClick();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Widgets
