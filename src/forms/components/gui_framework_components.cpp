/*
 * Small scene components for forms: a form that shows its views on request, an on/off state, a
 * list of data items, a link button and a sender of enable and disable messages. The two data
 * sources update their own values before calling the base class, so receivers read the new ones.
 * Each component registers its members for lookup by name in its DescribeType.
 */
#include "forms/components/gui_framework_components.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/instance.h"
#include "engine/reflect/module.h"
#include "engine/reflect/type.h"
#include "forms/binding/gui_view_events.h"
#include "forms/gui_form_utils.h"
#include "utility/reflection/reflection_utils.h"

namespace Corvel {

namespace Reflect = Engine::Reflect;

void GUICustomForm::Show() { Forms::GUIFormUtils::ShowViews(*this); }

void GUICustomForm::Hide() { Forms::GUIFormUtils::HideViews(*this); }

void GUIViewBoolState::set_state(bool value) {
    _curentState = value;
    // Receivers run inside OnDataChanged and may destroy this component, so the events are reached
    // only if it still lives.
    const Engine::Ref<GUIViewBoolState> self(this);
    OnDataChanged();
    if (!self) return;
    // Goes by the argument, not the current state. If a receiver answers set_state(true) by
    // setting false, deactivated is raised first and activated after it.
    if (value) {
        activated.Invoke();
    } else {
        deactivated.Invoke();
    }
}

void GUIViewBoolState::Clear() {
    // Emptied, not set to false: state() falls back to defaultState, and hasState() turns false.
    _curentState.reset();
    OnDataChanged();
}

void GUIViewDBItems::OnShow() {
    if (!_built) {
        // Set before the gathering and never cleared, so a type name that does not resolve leaves
        // the list empty for later shows too.
        _built = true;
        _items.clear();
        if (const Reflect::Type* wanted = Reflection::ReflectionUtils::DeserializeType(_itemTypeName)) {
            for (const Engine::Ref<DB::IDBItem>& item : DB::DBList::GetItems()) {
                DB::IDBItem* live = item.get();
                // Dead references are left out, which lets the sort below dereference every
                // element without a check.
                if (live == nullptr) continue;
                const Reflect::Type* type = Reflect::Instance::Of(live).GetType();
                // Items of types derived from the wanted one are accepted as well.
                if (type != nullptr && wanted->IsAssignableFrom(type)) _items.push_back(item);
            }
        }
        std::stable_sort(
            _items.begin(), _items.end(),
            [](const Engine::Ref<DB::IDBItem>& a, const Engine::Ref<DB::IDBItem>& b) { return a->name() < b->name(); });
    }
    // Comes last so that receivers told by the base class find the list filled and sorted.
    GUIViewDataSource::OnShow();
}

void GUIButtonUrl::OnClick() { Engine::Application::OpenURL(url); }

void GUIEnableMessage::Start() {
    _started = true;
    // OnEnable stayed silent before this point, so the first messages go out here, unless the
    // component has been disabled in the meantime. The flag is already set, so any later enable is
    // sent by OnEnable.
    if (enabled()) Forms::Binding::InvokeMessages(*this, _enableMessages);
}

void GUIEnableMessage::OnEnable() {
    if (_started) Forms::Binding::InvokeMessages(*this, _enableMessages);
}

// Does not look at _started, so a disable that comes before Start sends its messages too.
void GUIEnableMessage::OnDisable() { Forms::Binding::InvokeMessages(*this, _disableMessages); }

void GUICustomForm::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUICustomForm>(module, "Corvel.GUICustomForm")
        .Base<Forms::BaseGUIForm>()
        .Method("Show", &GUICustomForm::Show)
        .Method("Hide", &GUICustomForm::Hide);
}

void GUIViewBoolState::DescribeType(Reflect::Module& module) {
    using T = GUIViewBoolState;
    // Callers by name must use the strings registered here exactly as spelled, "Deacivate"
    // included.
    Engine::ComponentClass<T>(module, "Corvel.GUIViewBoolState")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Event("activated", &T::activated)
        .Event("deactivated", &T::deactivated)
        .Field("defaultState", &T::defaultState)
        .Property("state", &T::state, &T::set_state)
        .Property("hasState", &T::hasState)
        .Method("Clear", &T::Clear)
        .Method("Inverse", &T::Inverse)
        .Method("Activate", &T::Activate)
        .Method("Deacivate", &T::Deacivate);
}

void GUIViewDBItems::DescribeType(Reflect::Module& module) {
    using T = GUIViewDBItems;
    Engine::ComponentClass<T>(module, "Corvel.GUIViewDBItems")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("_itemTypeName", &T::_itemTypeName, Reflect::Private | Reflect::Stored)
        .Property("items", &T::items)
        .Property("firstItem", &T::firstItem)
        .Property("lastItem", &T::lastItem);
}

void GUIButtonUrl::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIButtonUrl>(module, "Corvel.GUIButtonUrl")
        .Base<Engine::Behaviour>()
        .Field("url", &GUIButtonUrl::url)
        .Method("OnClick", &GUIButtonUrl::OnClick);
}

void GUIEnableMessage::DescribeType(Reflect::Module& module) {
    using T = GUIEnableMessage;
    constexpr auto stored = Reflect::Private | Reflect::Stored;
    Engine::ComponentClass<T>(module, "Corvel.GUIEnableMessage")
        .Base<Engine::Behaviour>()
        .Field("_enableMessages", &T::_enableMessages, stored)
        .Field("_disableMessages", &T::_disableMessages, stored);
}

}  // namespace Corvel
