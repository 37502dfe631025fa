#pragma once

#include "binding/data_receiver.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/ref.h"

namespace Engine {
class Widget;
class WidgetSprite;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Brolt {

// Colours the widget on its node from a bound colour on every update.
class DateReceiverUIWidgetColor : public Corvel::Binding::DataReceiver {
public:
    // Set from scene data.
    Delegates::PropertyDelegate colorProperty;

    Engine::Ref<Engine::Widget> widget;

    bool isEnabledInEditor() const override { return true; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // Needs a widget on the node and a colour property.
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void OnUpdateReceiver() override;
};

// Switches on the gradient of the sprite on its node and sets its top and bottom colours
// from two bound colours on every update.
class DateReceiverUIWidgetGradient : public Corvel::Binding::DataReceiver {
public:
    // Set from scene data.
    Delegates::PropertyDelegate topColorProperty;
    Delegates::PropertyDelegate bottomColorProperty;

    Engine::Ref<Engine::WidgetSprite> sprite;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // Needs a sprite on the node and both colour properties.
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void OnUpdateReceiver() override;
};

// The registration block of the progress and colour components (a second call does nothing).
void RegisterEconomyBindingTypes();

}  // namespace Corvel::Brolt
