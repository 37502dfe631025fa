#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "binding/delegates/message_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/gui_form.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {

// A form without a layer: it shows and hides its views when asked.
class GUICustomForm : public Forms::BaseGUIForm {
public:
    // Every view of the form, in view order.
    void Show();
    void Hide();

    static void DescribeType(Engine::Reflect::Module& module);
};

// A bindable on/off state: the state set last, or `defaultState` while none is set. Every
// set raises its event, also when the value does not change.
class GUIViewBoolState : public Forms::Binding::GUIViewDataSource {
public:
    Engine::Event<> activated;
    Engine::Event<> deactivated;
    // Set from scene data.
    bool defaultState = false;
    std::optional<bool> _curentState;

    bool state() const { return _curentState.value_or(defaultState); }
    void set_state(bool value);
    bool hasState() const { return _curentState.has_value(); }
    // Back to the default, telling the receivers but raising no event.
    void Clear();
    void Inverse() { set_state(!state()); }
    void Activate() { set_state(true); }
    void Deacivate() { set_state(false); }

    static void DescribeType(Engine::Reflect::Module& module);
};

// Every registered data item of a type, sorted by name (ordinally; equal names keep the
// registry's order). The list is built at the first show; every show tells the receivers.
class GUIViewDBItems : public Forms::Binding::GUIViewDataSource {
public:
    // Set from scene data: the stored name of the item type.
    std::string _itemTypeName;
    std::vector<Engine::Ref<DB::IDBItem>> _items;

    const std::vector<Engine::Ref<DB::IDBItem>>& items() const { return _items; }
    Engine::Ref<DB::IDBItem> firstItem() const { return _items.empty() ? nullptr : _items.front(); }
    Engine::Ref<DB::IDBItem> lastItem() const { return _items.empty() ? nullptr : _items.back(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnShow() override;

private:
    bool _built = false;
};

// Opens its address with the platform's URL opener, which refuses all but http, https and
// mailto.
class GUIButtonUrl : public Engine::Behaviour {
public:
    // Set from scene data.
    std::string url;

    void OnClick();

    static void DescribeType(Engine::Reflect::Module& module);
};

// Sends messages when its node is enabled or disabled. The enable that comes before the
// first frame is not sent: the first frame sends it, once.
class GUIEnableMessage : public Engine::Behaviour {
public:
    // Set from scene data.
    std::vector<Delegates::MessageDelegate> _enableMessages;
    std::vector<Delegates::MessageDelegate> _disableMessages;
    bool _started = false;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Corvel
