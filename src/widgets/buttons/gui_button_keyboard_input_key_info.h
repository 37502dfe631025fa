#pragma once

#include "binding/data_receiver.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/ref.h"
#include "race/input/ride_input_key_info.h"
#include "widgets/buttons/gui_button_input_key.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A key button driven by a keyboard-key item of the race input.
class GUIButtonKeyboardInputKeyInfo : public Widgets::GUIButtonInputKeyBase {
public:
    // Set from scene data or a binding.
    Engine::Ref<KeyboardInputKeyInfo> keyInfo;

    // False without keyInfo; with anyKey, any key down in this frame; otherwise one of its
    // keys down in this frame.
    bool CheckInput() override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Sets the keyboard key button on its node to the bound keyboard-key item.
class GUIButtonInputKeySettings : public Corvel::Binding::DataReceiver {
public:
    // Set from scene data.
    Delegates::PropertyDelegate keyCodeProperety;
    Engine::Ref<GUIButtonKeyboardInputKeyInfo> _input;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // Fails without a keyboard key button on the node.
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void OnUpdateReceiver() override;
};

}  // namespace Corvel::Brolt
