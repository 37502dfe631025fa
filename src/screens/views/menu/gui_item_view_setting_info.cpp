/*
 * Presents the setting held by the view's item as typed values for binding. The readers go through
 * info() and fall back to false, empty text, zero or none without a setting; the writers change
 * the setting and then force its save. Between OnEnable and OnDisable the view listens to the
 * static SettingInfo::settingChanged, ignores other settings and marks itself as changed before it
 * raises `changed`.
 */
#include "screens/views/menu/gui_item_view_setting_info.h"

#include "app/settings/setting_info.h"
#include "app/stores/db_store.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

Engine::Ref<SettingInfo> GUIItemViewSettingInfo::info() const {
    Engine::Ref<DB::IDBItem> held;
    if (!item().TryGet(held) || !held) return {};
    // The cast gives null for an item of another class, so callers need one check for both an
    // empty view and a foreign item.
    return Engine::Ref<SettingInfo>(dynamic_cast<SettingInfo*>(held.get()));
}

bool GUIItemViewSettingInfo::boolValue() const {
    const Engine::Ref<SettingInfo> setting = info();
    return setting && setting->boolean();
}

void GUIItemViewSettingInfo::set_boolValue(bool value) {
    const Engine::Ref<SettingInfo> setting = info();
    if (!setting) return;
    // The value is set before the save, so that what is saved holds the new one. It is not
    // compared with the old value: setting an equal value saves too.
    setting->set_boolean(value);
    DB::DBSettingsUtils::ForceSaveSettings(setting.get());
}

std::string GUIItemViewSettingInfo::textValue() const {
    const Engine::Ref<SettingInfo> setting = info();
    return setting ? setting->text() : std::string();
}

float GUIItemViewSettingInfo::singleValue() const {
    const Engine::Ref<SettingInfo> setting = info();
    return setting ? setting->single() : 0.0f;
}

int32_t GUIItemViewSettingInfo::int32Value() const {
    const Engine::Ref<SettingInfo> setting = info();
    return setting ? setting->int32() : 0;
}

Engine::Ref<DB::DBItem> GUIItemViewSettingInfo::itemValue() const {
    const Engine::Ref<SettingInfo> setting = info();
    return setting ? setting->item() : Engine::Ref<DB::DBItem>();
}

void GUIItemViewSettingInfo::set_itemValue(const Engine::Ref<DB::DBItem>& value) {
    const Engine::Ref<SettingInfo> setting = info();
    if (!setting) return;
    // A none `value` is passed on as it is; only a missing setting stops the write.
    setting->set_item(value);
    DB::DBSettingsUtils::ForceSaveSettings(setting.get());
}

void GUIItemViewSettingInfo::OnEnable() {
    GUIItemView::OnEnable();
    SettingInfo::settingChanged.Add(this, &GUIItemViewSettingInfo::OnSettingChanged);
}

void GUIItemViewSettingInfo::OnDisable() {
    // Takes off the same object and method pair that OnEnable added; otherwise the static event
    // would go on calling a disabled view.
    SettingInfo::settingChanged.Remove(this, &GUIItemViewSettingInfo::OnSettingChanged);
    GUIItemView::OnDisable();
}

void GUIItemViewSettingInfo::OnSettingChanged(SettingInfo* setting) {
    // The event is shared by the settings, so the sender is compared by address with the one
    // shown. The null test is needed as well: info() of an empty view is null too and would match
    // a null sender.
    if (setting == nullptr || setting != info().get()) return;
    // A receiver may destroy this view: raise `changed` only while it lives.
    const Engine::Ref<GUIItemViewSettingInfo> self(this);
    MarkAsChanged();
    if (self.get() != nullptr) changed.Invoke();
}

void GUIItemViewSettingInfo::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewSettingInfo;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewSettingInfo")
        .Base<GUIItemView>()
        .Property("info", &T::info)
        .Property("boolValue", &T::boolValue, &T::set_boolValue)
        .Property("textValue", &T::textValue)
        .Property("singleValue", &T::singleValue)
        .Property("int32Value", &T::int32Value)
        .Property("itemValue", &T::itemValue, &T::set_itemValue)
        // The setter as a one-argument method too: a chooser row's button cannot pass its
        // item, so the row's message sender (`MessageWithParams`) hands it to this method.
        .Method("set_itemValue", &T::set_itemValue)
        .Method("G_ChangeBool", &T::G_ChangeBool)
        .Event("changed", &T::changed);
}

}  // namespace Corvel::Brolt
