/*
 * Answers the base key button's key test from a KeyboardInputKeyInfo item and lets a binding
 * choose that item. GUIButtonInputKeySettings finds the button on its node in Init, and
 * OnUpdateReceiver then writes the bound item into the button's keyInfo. CheckInput reads keyInfo
 * afresh at each call, so a new item counts from the next test.
 */
#include "widgets/buttons/gui_button_keyboard_input_key_info.h"

#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/input.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

bool GUIButtonKeyboardInputKeyInfo::CheckInput() {
    const KeyboardInputKeyInfo* info = keyInfo.get();
    if (info == nullptr) return false;
    // anyKey takes precedence: the key list is not looked at, and may be empty.
    if (info->anyKey) return Engine::Input::anyKeyDown();
    for (const Engine::KeyCode key : info->keys) {
        if (Engine::Input::GetKeyDown(key)) return true;
    }
    return false;
}

bool GUIButtonInputKeySettings::Init() {
    _input = Engine::Ref<GUIButtonKeyboardInputKeyInfo>(GetComponent<GUIButtonKeyboardInputKeyInfo>());
    if (!_input) return false;
    return keyCodeProperety.Initialize<Engine::Ref<KeyboardInputKeyInfo>>();
}

void GUIButtonInputKeySettings::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(keyCodeProperety.GetTarget());
}

void GUIButtonInputKeySettings::OnUpdateReceiver() {
    Engine::Ref<KeyboardInputKeyInfo> value =
        Delegates::PropertyDelegateUtils::Get<Engine::Ref<KeyboardInputKeyInfo>>(keyCodeProperety);
    // The button can be destroyed after Init, and the value is then dropped. An empty value is
    // written too, which makes CheckInput answer false until an item is bound again.
    if (GUIButtonKeyboardInputKeyInfo* input = _input.get()) input->keyInfo = std::move(value);
}

void GUIButtonKeyboardInputKeyInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GUIButtonKeyboardInputKeyInfo>(module, "Corvel.Brolt.GUIButtonKeyboardInputKeyInfo")
        .Base<Widgets::GUIButtonInputKeyBase>()
        .Field("keyInfo", &GUIButtonKeyboardInputKeyInfo::keyInfo);
}

void GUIButtonInputKeySettings::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIButtonInputKeySettings;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIButtonInputKeySettings")
        .Base<Corvel::Binding::DataReceiver>()
        .Field("keyCodeProperety", &T::keyCodeProperety)
        .Field("_input", &T::_input, Engine::Reflect::Private);
}

}  // namespace Corvel::Brolt
