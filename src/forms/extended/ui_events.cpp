#include "forms/extended/ui_events.h"

#include "binding/delegates/message_delegate_utils.h"
#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/ref.h"
#include "engine/reflect/module.h"

namespace Corvel::Extended::Buttons {

namespace {

// The listeners of `key` at `node` and above, nearest first, as handles: telling one may
// destroy others.
template <typename Listener>
std::vector<Engine::Ref<Listener>> ListenersOf(const Engine::SceneNode& node, const std::string& key,
                                               bool includeInactive) {
    std::vector<Engine::Ref<Listener>> result;
    for (Listener* listener : node.GetComponentsInParent<Listener>(includeInactive)) {
        if (listener->key == key) result.emplace_back(listener);
    }
    return result;
}

}  // namespace

void UIEventArgListener::SetValue(const Engine::Any& value) {
    value_ = value;
    hasValue_ = true;
    OnDataChanged();
}

void UIEventArgListener::Clear() {
    hasValue_ = false;
    value_.Reset();
    OnDataChanged();
}

void UIEventArgListener::DescribeType(Engine::Reflect::Module& module) {
    using T = UIEventArgListener;
    Engine::ComponentClass<T>(module, "Corvel.Extended.Buttons.UIEventArgListener")
        .Base<Binding::DataSource>()
        .Field("key", &T::key)
        .Property("sourceEnabled", &T::sourceEnabled)
        .Property("value", &T::value)
        .Property("hasValue", &T::hasValue)
        .Method("SetValue", &T::SetValue)
        .Method("Clear", &T::Clear);
}

void UIEventArgSource::Send() {
    const Engine::Any value = Delegates::PropertyDelegateUtils::Get<Engine::Any>(property);
    for (const auto& listener : ListenersOf<UIEventArgListener>(sceneNode(), key, false)) {
        if (UIEventArgListener* live = listener.get()) live->SetValue(value);
    }
}

void UIEventArgSource::DescribeType(Engine::Reflect::Module& module) {
    using T = UIEventArgSource;
    Engine::ComponentClass<T>(module, "Corvel.Extended.Buttons.UIEventArgSource")
        .Base<Engine::Behaviour>()
        .Field("key", &T::key)
        .Field("property", &T::property)
        .Method("Send", &T::Send);
}

void UIEventListener::Send() { Delegates::MessageDelegateUtils::Invoke(callback); }

void UIEventListener::DescribeType(Engine::Reflect::Module& module) {
    using T = UIEventListener;
    Engine::ComponentClass<T>(module, "Corvel.Extended.Buttons.UIEventListener")
        .Base<Engine::Behaviour>()
        .Field("key", &T::key)
        .Field("callback", &T::callback)
        .Method("Send", &T::Send);
}

void UIEventSource::Send() {
    for (const auto& listener : ListenersOf<UIEventListener>(sceneNode(), key, true)) {
        if (UIEventListener* live = listener.get()) live->Send();
    }
}

void UIEventSource::DescribeType(Engine::Reflect::Module& module) {
    using T = UIEventSource;
    Engine::ComponentClass<T>(module, "Corvel.Extended.Buttons.UIEventSource")
        .Base<Engine::Behaviour>()
        .Field("key", &T::key)
        .Method("Send", &T::Send);
}

}  // namespace Corvel::Extended::Buttons
