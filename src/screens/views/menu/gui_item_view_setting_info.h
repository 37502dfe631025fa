#pragma once

#include <cstdint>
#include <string>

#include "app/db/db_item.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class SettingInfo;

// One setting as a toggle, a text or a chosen item. Every write goes to the device at once
// (the whole store of the setting is saved), since a settings screen may be the last thing
// the player touches before the game is killed. While enabled, a change of this setting from
// anywhere redraws the view and raises `changed`.
class GUIItemViewSettingInfo : public GUIItemView {
public:
    // Raised after the view's receivers were told of a change of its setting.
    Engine::Event<> changed;

    // None for an empty view or an item that is no setting.
    Engine::Ref<SettingInfo> info() const;
    bool boolValue() const;
    void set_boolValue(bool value);
    std::string textValue() const;
    float singleValue() const;
    int32_t int32Value() const;
    Engine::Ref<DB::DBItem> itemValue() const;
    void set_itemValue(const Engine::Ref<DB::DBItem>& value);

    // The toggle's button.
    void G_ChangeBool() { set_boolValue(!boolValue()); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSettingChanged(SettingInfo* setting);
};

}  // namespace Corvel::Brolt
